#include "session/DeviceReadings.h"

const std::string EmptyIdentity;
const std::string NoTxidText = std::to_string(NoInteger);
