// The record file: a header once with the byte order mark, rows appended in
// order, the folder made when needed.
#include "window/RecordFile.h"
#include "window/RecordRow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif


namespace {

class RecordFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path() const { return dir.filePath("KW3608 Programmer/programming-record.csv"); }
    QByteArray Bytes() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(RecordFileTest, TheHeaderComesOnceWithTheMarkAndRowsFollowInOrderEndedByCrLf)
{
    {
        TRecordFile first(Path(), "h1,h2\r\n");
        first.Append("a,1\r\n");
    }
    TRecordFile again(Path(), "h1,h2\r\n");
    again.Append("b,2\r\n");
    again.Append("c,3\r\n");
    EXPECT_EQ(Bytes(), QByteArray("\xEF\xBB\xBF" "h1,h2\r\na,1\r\nb,2\r\nc,3\r\n"));
}

TEST_F(RecordFileTest, AnEmptyFileLeftBehindGetsTheHeader)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path()).absolutePath()));
    QFile empty(Path());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    TRecordFile file(Path(), "h\r\n");
    file.Append("r\r\n");
    EXPECT_EQ(Bytes(), QByteArray("\xEF\xBB\xBF" "h\r\nr\r\n"));
}

// The folder is made when the first row comes, not before: a program that
// never programs leaves no trace in the documents folder.
TEST_F(RecordFileTest, TheFolderIsMadeWithTheFirstRow)
{
    TRecordFile file(Path(), "h\r\n");
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(Path()).absolutePath()));
    file.Append("r\r\n");
    EXPECT_TRUE(QFileInfo::exists(Path()));
    EXPECT_EQ(file.PendingCount(), 0u);
    EXPECT_TRUE(file.Problem().isEmpty());
}

#ifdef _WIN32
// A spreadsheet program holding the record open denies others writing to it:
// the rows wait, and go out in order once it lets go.
TEST_F(RecordFileTest, RowsWaitWhileAProgramHoldsTheFileOpenWithWritingDenied)
{
    TRecordFile file(Path(), "number\r\n");
    file.Append("1\r\n");
    const std::wstring path = QDir::toNativeSeparators(Path()).toStdWString();
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << "could not hold the file open: error " << GetLastError();
    file.Append("2\r\n");
    file.Append("3\r\n");
    EXPECT_EQ(file.PendingCount(), 2u);
    EXPECT_FALSE(file.Problem().isEmpty());
    CloseHandle(held);

    file.Append("4\r\n");
    EXPECT_EQ(file.PendingCount(), 0u);
    EXPECT_EQ(Bytes(), QByteArray("\xEF\xBB\xBF" "number\r\n1\r\n2\r\n3\r\n4\r\n"));
}
#endif

}  // namespace
