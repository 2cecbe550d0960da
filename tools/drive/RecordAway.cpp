#include "tools/drive/RecordAway.h"

#include <QTemporaryDir>
#include <QtGlobal>

namespace drive {

void KeepRecordOutOfDocuments()
{
    if (qEnvironmentVariableIsSet("KW3608_RECORD_FOLDER"))
        return;
    static QTemporaryDir folder;
    qputenv("KW3608_RECORD_FOLDER", folder.path().toLocal8Bit());
}

}  // namespace drive
