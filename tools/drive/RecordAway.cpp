// A fresh folder for the programming record of a driven window, in memory where the system has one, removed when the process ends.
#include "tools/drive/RecordAway.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace drive {

// In memory where the system has such a folder: every row is synced to the
// disk, and the explorer ends thousands of runs.
void KeepRecordOutOfDocuments()
{
    if (qEnvironmentVariableIsSet("KW3608_RECORD_FOLDER"))
        return;
    const QString memory = "/dev/shm";
    static QTemporaryDir folder(QDir(memory).exists() ? memory + "/kw3608-record-XXXXXX"
                                                      : QDir::temp().filePath("kw3608-record-XXXXXX"));
    if (!folder.isValid())
        qFatal("no folder for the programming record: %s", qPrintable(folder.errorString()));
    qputenv("KW3608_RECORD_FOLDER", folder.path().toLocal8Bit());
}

}  // namespace drive
