// Keeps the programming record of every driven window out of the user's documents folder.
#pragma once

namespace drive {

// Points the programming record of every window this process (and every
// program it starts) makes at a fresh folder of its own, removed when the
// process ends, unless KW3608_RECORD_FOLDER already names one: a driven
// window never writes to the user's documents folder.
void KeepRecordOutOfDocuments();

}  // namespace drive
