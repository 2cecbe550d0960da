#include "window/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <utility>

namespace {

// The byte order mark tells spreadsheet programs on Windows that the file is
// UTF-8 (the degree signs of the header); CSV readers skip it.
const char Utf8Mark[] = "\xEF\xBB\xBF";

// Past the system's cache onto the disk: a row reported written survives a
// power cut.
bool SyncToDisk(QFile& file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// A write the disk takes only in part returns short without an error; the
// next write of the rest then fails and says why (no space left).
bool WriteAll(QFile& file, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 now = file.write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0)
            return false;
        written += now;
    }
    return true;
}

}  // namespace

TRecordFile::TRecordFile(QString path, std::string header) : path_(std::move(path)), header_(std::move(header)) {}

void TRecordFile::Append(std::string row)
{
    pending_.push_back(std::move(row));
    WritePending();
}

bool TRecordFile::WritePending()
{
    while (!pending_.empty()) {
        if (!WriteRow(path_, pending_.front()))
            return false;
        pending_.pop_front();
    }
    problem_.clear();
    return true;
}

// One row, with the header first when the file is new. Unbuffered, so a
// failing write reports its own error; what a failed write left is cut off.
bool TRecordFile::WriteRow(const QString& path, const std::string& row)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        problem_ = "the folder " + QDir::toNativeSeparators(folder) + " cannot be created";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        problem_ = file.errorString();
        return false;
    }
    const qint64 sizeBefore = file.size();
    QByteArray bytes;
    if (sizeBefore == 0)
        bytes.append(Utf8Mark).append(header_.data(), static_cast<qsizetype>(header_.size()));
    bytes.append(row.data(), static_cast<qsizetype>(row.size()));
    if (!WriteAll(file, bytes) || !file.flush())
        problem_ = file.errorString();
    else if (!SyncToDisk(file))
        problem_ = qt_error_string(errno);
    else
        return true;
    file.resize(sizeBefore);
    return false;
}

QString TRecordFile::WritePendingBeside(const QString& fileName)
{
    const QString beside = QFileInfo(path_).absoluteDir().filePath(fileName);
    while (!pending_.empty()) {
        if (!WriteRow(beside, pending_.front()))
            return {};
        pending_.pop_front();
    }
    return beside;
}
