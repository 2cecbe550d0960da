// The record's folder in the user's documents, or the one KW3608_RECORD_FOLDER names, and the names of its files.
#include "window/RecordPlace.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

QString RecordFolder()
{
    const QString chosen = qEnvironmentVariable("KW3608_RECORD_FOLDER");
    // A variable set to nothing counts as not set.
    if (!chosen.isEmpty())
        return QDir::cleanPath(chosen);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("KW3608 Programmer");
}

QString RecordFilePath()
{
    return QDir(RecordFolder()).filePath("programming-record.csv");
}

QString UnwrittenRecordFileName()
{
    return "programming-record-unwritten-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".csv";
}
