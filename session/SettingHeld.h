// Whether the transmitter already holds a setting the window shows: the one rule behind what a run writes, what its closing reads accept and what the window marks.
#pragma once

#include "session/DeviceReadings.h"

#include <QString>

#include <string>

class TProgrammerForm;

// The transmitter's settings as the window can show them. Register 12 has no
// control of its own: it follows the source shown.
enum class HeldSetting : int { Source, ExternEnable, HighThreshold, LowThreshold, Supervision, Measurement };

// What the window shows, in the terms each setting is compared in.
struct ShownSettings {
    int source = 0;           // the selected item of the "Temperature" group
    std::string highText;     // the high field's ValueText()
    std::string lowText;      // the low field's ValueText()
    QString supervisionText;  // the lists' texts, "01" ... "60"
    QString measurementText;
};

ShownSettings SettingsShown(const TProgrammerForm& form);

// True when what was last read or read back from the transmitter is the
// setting shown. Thresholds compare as the text of 15 significant digits both
// sides give, so a NaN read equals a NaN shown and -0 equals 0; intervals as
// whole minutes; the source by its
// item, and register 12 by the value the source shown needs. A no-value marker
// is never held. A list showing no number raises EConvertError, as writing it
// would: it shows no setting to compare.
bool Holds(const DeviceReadings& readings, HeldSetting setting, const ShownSettings& shown);
