// The record as a standard CSV reader, Python's csv module, reads it: exactly
// what was written.
#include "fixtures/CsvReadBack.h"
#include "window/RecordFile.h"
#include "window/RecordRow.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row goes through ProgrammingRecordLine and TRecordFile::Append into a file in a temporary
// folder, and Python parses that file into records of plain fields. Those are compared with fields
// spelled out by hand beside each row, so quoting, number text and the header are judged by an
// independent parser. A second test damages the file to show that the comparison can fail.
class RecordReadBackTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path() const { return dir.filePath("KW3608 Programmer/programming-record.csv"); }
};

// The fields a reader must get back for the header.
std::vector<std::string> HeaderFields()
{
    // The degree sign is its two UTF-8 bytes. The literal is split before F because F is a hex
    // digit and would otherwise be taken into the escape.
    return {"Date and time (ISO 8601 local time)",
            "Port",
            "TXID",
            "Model",
            "Source before",
            "High threshold before (\xC2\xB0" "F)",
            "Low threshold before (\xC2\xB0" "F)",
            "Supervision interval before (minutes)",
            "Measurement interval before (minutes)",
            "Source after",
            "High threshold after (\xC2\xB0" "F)",
            "Low threshold after (\xC2\xB0" "F)",
            "Supervision interval after (minutes)",
            "Measurement interval after (minutes)",
            "Outcome"};
}

struct ReadBackCase {
    ProgrammingRecordRow row;
    // What the reader returns once quoting is undone, in column order; an unknown setting is an
    // empty string, so all 15 columns are present.
    std::vector<std::string> fields;
};

std::vector<ReadBackCase> ReadBackCases()
{
    // A fixed offset of -5 hours gives "-05:00" in every expected time, whatever time zone the
    // machine is in.
    const QDateTime at(QDate(2026, 12, 16), QTime(17, 5, 9), QTimeZone(-5 * 3600));
    // The four rows cover a single changed threshold, every setting known with a fraction and a
    // negative, separators with quotes and line breaks inside fields, and a failure with nothing
    // read back. In the first, {} for the source after gives "" while 85.0f gives "85".
    return {
        {{at, "/dev/ttyUSB0", "123456", "KW3608", {0, 80.0f, 40.0f, 3, 1}, {{}, 85.0f, {}, {}, {}},
          "Transmitter programmed - Ambient"},
         {"2026-12-16T17:05:09-05:00", "/dev/ttyUSB0", "123456", "KW3608", "Ambient", "80", "40", "3", "1", "", "85",
          "", "", "", "Transmitter programmed - Ambient"}},
        {{at, "COM3", "654321", "KW3608", {1, 78.8f, -40.0f, 60, 30}, {1, 78.8f, -40.0f, 60, 30},
          "Transmitter programmed - Probe unattached"},
         {"2026-12-16T17:05:09-05:00", "COM3", "654321", "KW3608", "Honeywell T280R Probe", "78.8", "-40", "60", "30",
          "Honeywell T280R Probe", "78.8", "-40", "60", "30", "Transmitter programmed - Probe unattached"}},
        {{at, "a \"port\", odd\r\nname", "", "", {}, {}, "Line\nbreak, comma and \"quotes\" \xC2\xB0" "C"},
         {"2026-12-16T17:05:09-05:00", "a \"port\", odd\r\nname", "", "", "", "", "", "", "", "", "", "", "", "",
          "Line\nbreak, comma and \"quotes\" \xC2\xB0" "C"}},
        {{at, "/dev/pts/3", "123456", "KW3608", {0, 80.0f, 40.0f, 3, 1}, {}, "DEVICE FAILED - Please contact Elvorix "
                                                                               "Technical Services to report this "
                                                                               "incident."},
         {"2026-12-16T17:05:09-05:00", "/dev/pts/3", "123456", "KW3608", "Ambient", "80", "40", "3", "1", "", "", "",
          "", "", "DEVICE FAILED - Please contact Elvorix Technical Services to report this incident."}},
    };
}

TEST_F(RecordReadBackTest, PythonsCsvReaderReadsBackExactlyWhatWasWritten)
{
    TRecordFile file(Path(), ProgrammingRecordHeader());
    const std::vector<ReadBackCase> cases = ReadBackCases();
    for (const ReadBackCase& c : cases) {
        file.Append(ProgrammingRecordLine(c.row));
        // Stops here with the file's own reason, since a row still waiting would show up below
        // only as a wrong record count.
        ASSERT_EQ(file.PendingCount(), 0u) << file.Problem().toStdString();
    }

    const CsvRecords records = ReadWithPythonCsv(Path());
    // One more than the rows, for the header: four cases make five records, although the third row
    // alone spans several lines of text.
    ASSERT_EQ(records.size(), cases.size() + 1);
    EXPECT_EQ(records[0], HeaderFields());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(records[i + 1], cases[i].fields) << "row " << i + 1;
}

// The checker itself: a file cut in the middle of a quoted field is not read
// as the rows written.
TEST_F(RecordReadBackTest, ThePythonCheckNoticesARowCutShort)
{
    TRecordFile file(Path(), ProgrammingRecordHeader());
    file.Append(ProgrammingRecordLine(ReadBackCases()[2].row));
    QFile cut(Path());
    // ReadWrite keeps the content; opening with WriteOnly alone would empty the file before the
    // cut.
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    // The row ends in s"" °C" and CR LF, and the degree sign takes two bytes, so ten bytes reach
    // back to the s of quotes. The field's closing quote is lost and the field stays open.
    ASSERT_TRUE(cut.resize(cut.size() - 10));
    cut.close();
    CsvRecords records;
    const std::string problem = RunPythonCsv(Path(), records);
    // A reported problem, a wrong record count or a changed row each count as noticing. The order
    // matters: records[1] is looked at only once there are known to be two records.
    EXPECT_TRUE(!problem.empty() || records.size() != 2 || records[1] != ReadBackCases()[2].fields);
}

}  // namespace
