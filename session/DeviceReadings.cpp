// The no-value markers the states compare a reply's value with.

#include "session/DeviceReadings.h"

const std::string EmptyIdentity;
const std::string NoTxidText = std::to_string(NoInteger);
