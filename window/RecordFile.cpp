// Appending each row of the record file and pushing it to the disk, keeping rows that cannot be written in order until the file takes them.
#include "window/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <string>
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

// Opens the file for appending, unbuffered; empty when it is open, else why
// not. On Windows through the C runtime, so that the file has a descriptor to
// commit to the disk (a file Qt opens by its name has none there); the
// runtime shares it for reading and writing as Qt does.
QString OpenForAppend(QFile& file)
{
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
#ifdef Q_OS_WIN
    const std::wstring path = QDir::toNativeSeparators(file.fileName()).toStdWString();
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return qt_error_string(errno);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        return file.errorString();
    }
#else
    if (!file.open(mode))
        return file.errorString();
#endif
    return QString();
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
    ++taken_;
    WritePending();
}

bool TRecordFile::WritePending()
{
    while (!pending_.empty()) {
        if (!WriteRow(path_, pending_.front()))
            return false;
        pending_.pop_front();
        ++written_;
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
    const QString notOpen = OpenForAppend(file);
    if (!notOpen.isEmpty()) {
        problem_ = notOpen;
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
        ++written_;
    }
    return beside;
}
