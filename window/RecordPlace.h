// Where the programming record lives, and how the tests and tools point it somewhere else.
#pragma once

#include <QString>

// Where the programming record lives: "programming-record.csv" in the folder
// "KW3608 Programmer" of the user's documents folder (Qt's standard documents
// location). The environment variable KW3608_RECORD_FOLDER names another
// folder; the tests, the explorer and the soak run use it so that they never
// write to the real documents folder.
QString RecordFolder();
QString RecordFilePath();

// The name of the file that takes the rows still waiting when the window
// closes and the record cannot take them; it says why they are there.
QString UnwrittenRecordFileName();
