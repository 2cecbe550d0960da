// The programming record's rows as CSV text: fields, quoting, numbers, times.
#include "window/RecordRow.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the text of the record from its parts up to whole lines, without touching a file. Tables
// feed CsvField and LocalTimeText single values; for ProgrammingRecordLine each case takes the row
// from BaseRow, changes what it is about and compares the complete line, so a shifted or missing
// column fails too. The last test changes the process-wide default locale and has to put it back.
struct FieldCase {
    const char* name;
    std::string text;
    std::string field;
};

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

// A comma, a quote, a line feed or a carriage return puts the field in quotes; leading spaces and
// non-ASCII bytes do not. A lone quote becomes four: one opens, two stand for the quote itself,
// one closes.
TEST_P(CsvFieldTest, QuotesOnlyWhatMustBeQuotedAndDoublesQuotes)
{
    EXPECT_EQ(CsvField(GetParam().text), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    , CsvFieldTest,
    ::testing::Values(FieldCase{"Plain", "Transmitter programmed - Ambient", "Transmitter programmed - Ambient"},
                      FieldCase{"Empty", "", ""},
                      FieldCase{"Comma", "a,b", "\"a,b\""},
                      FieldCase{"Quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
                      FieldCase{"LineFeed", "one\ntwo", "\"one\ntwo\""},
                      FieldCase{"CarriageReturn", "one\rtwo", "\"one\rtwo\""},
                      FieldCase{"OnlyAQuote", "\"", "\"\"\"\""},
                      FieldCase{"NonAscii", "\xC2\xB0" "F", "\xC2\xB0" "F"},
                      FieldCase{"LeadingSpaceKept", " 80", " 80"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TimeCase {
    const char* name;
    // Seconds east of UTC, negative to the west: -(3 * 3600 + 1800) is -12600, written as -03:30.
    int offsetSeconds;
    std::string text;
};

class LocalTimeTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(LocalTimeTextTest, WritesTheLocalTimeWithItsOffset)
{
    // The single-digit hour, minute and second show the padding to two digits, and the 250
    // milliseconds must not appear in the text.
    const QDateTime at(QDate(2026, 12, 16), QTime(9, 5, 7, 250), QTimeZone(GetParam().offsetSeconds));
    EXPECT_EQ(LocalTimeText(at), GetParam().text);
}

// UTC is expected as +00:00, not as Z, so each time has the same form and length.
INSTANTIATE_TEST_SUITE_P(, LocalTimeTextTest,
                         ::testing::Values(TimeCase{"Utc", 0, "2026-12-16T09:05:07+00:00"},
                                           TimeCase{"East", 3600, "2026-12-16T09:05:07+01:00"},
                                           TimeCase{"WestHalfHour", -(3 * 3600 + 1800), "2026-12-16T09:05:07-03:30"},
                                           TimeCase{"FarEast", 14 * 3600, "2026-12-16T09:05:07+14:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Written out in full rather than built from the code under test, so that a renamed or reordered
// column is noticed. There are 15 columns, and a record line must have as many fields, empty ones
// included.
const std::string Header =
    "Date and time (ISO 8601 local time),Port,TXID,Model,"
    "Source before,High threshold before (\xC2\xB0" "F),Low threshold before (\xC2\xB0" "F),"
    "Supervision interval before (minutes),Measurement interval before (minutes),"
    "Source after,High threshold after (\xC2\xB0" "F),Low threshold after (\xC2\xB0" "F),"
    "Supervision interval after (minutes),Measurement interval after (minutes),Outcome\r\n";

TEST(ProgrammingRecordHeaderTest, NamesEveryColumnWithItsUnit)
{
    EXPECT_EQ(ProgrammingRecordHeader(), Header);
}

// The state before is fully known and only the high threshold is known after, which gives
// ",,85,,,," between the last field before and the outcome. Changing a value here changes the
// expected line of most cases below.
ProgrammingRecordRow BaseRow()
{
    ProgrammingRecordRow row;
    row.At = QDateTime(QDate(2026, 12, 16), QTime(17, 5, 9), QTimeZone(3600));
    row.Port = "/dev/ttyUSB0";
    row.Txid = "123456";
    row.Model = "KW3608";
    row.Before = {0, 80.0f, 40.0f, 3, 1};
    // Unknown is nullopt, not 0: a source of 0 is written as Ambient, whereas nullopt leaves the
    // field empty.
    row.After = {std::nullopt, 85.0f, std::nullopt, std::nullopt, std::nullopt};
    row.Outcome = "Transmitter programmed - Ambient";
    return row;
}

struct RowCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each works
    // only on the row it is handed.
    void (*change)(ProgrammingRecordRow&);
    std::string line;
};

class ProgrammingRecordLineTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ProgrammingRecordLineTest, WritesOneCsvRecord)
{
    // A new row for each case, so no change carries over into the next.
    ProgrammingRecordRow row = BaseRow();
    GetParam().change(row);
    EXPECT_EQ(ProgrammingRecordLine(row), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    , ProgrammingRecordLineTest,
    ::testing::Values(
        RowCase{"HighThresholdWritten", [](ProgrammingRecordRow&) {},
                "2026-12-16T17:05:09+01:00,/dev/ttyUSB0,123456,KW3608,Ambient,80,40,3,1,,85,,,,"
                "Transmitter programmed - Ambient\r\n"},
        RowCase{"EverythingReadBack",
                [](ProgrammingRecordRow& r) {
                    // Whole numbers lose their fraction and keep their sign: 100.0f is written as
                    // 100 and -20.0f as -20.
                    r.After = {1, 100.0f, -20.0f, 60, 30};
                    r.Outcome = "Transmitter programmed - Probe attached";
                },
                "2026-12-16T17:05:09+01:00,/dev/ttyUSB0,123456,KW3608,Ambient,80,40,3,1,"
                "Honeywell T280R Probe,100,-20,60,30,Transmitter programmed - Probe attached\r\n"},
        // 26 °C is held as the float nearest 78.8 °F: its shortest digits.
        RowCase{"FractionalThresholdsKeepTheirDigits",
                [](ProgrammingRecordRow& r) { r.After = {std::nullopt, 78.8f, 80.6f, std::nullopt, std::nullopt}; },
                "2026-12-16T17:05:09+01:00,/dev/ttyUSB0,123456,KW3608,Ambient,80,40,3,1,,78.8,80.6,,,"
                "Transmitter programmed - Ambient\r\n"},
        RowCase{"NothingKnown",
                [](ProgrammingRecordRow& r) {
                    r.Txid.clear();
                    r.Model.clear();
                    // Assigning {} clears all five settings. With the TXID and model empty as
                    // well, 12 empty fields lie between port and outcome, which makes 13 commas in
                    // a row.
                    r.Before = {};
                    r.After = {};
                    r.Outcome = "No transmitter connected - nothing was written";
                },
                "2026-12-16T17:05:09+01:00,/dev/ttyUSB0,,,,,,,,,,,,,No transmitter connected - nothing was written\r\n"},
        RowCase{"OutcomeWithCommaAndQuotes",
                [](ProgrammingRecordRow& r) {
                    r.After = {};
                    // The comma and the quotes together: the field is quoted once as a whole and
                    // each inner quote is doubled.
                    r.Outcome = "DEVICE FAILED - Please contact \"Elvorix\", now";
                },
                "2026-12-16T17:05:09+01:00,/dev/ttyUSB0,123456,KW3608,Ambient,80,40,3,1,,,,,,"
                "\"DEVICE FAILED - Please contact \"\"Elvorix\"\", now\"\r\n"},
        RowCase{"PortWithComma",
                [](ProgrammingRecordRow& r) {
                    // The port is quoted by the same rule as the outcome; unquoted, its comma
                    // would push each later field one column to the right.
                    r.Port = "COM3,x";
                    r.After = {};
                },
                "2026-12-16T17:05:09+01:00,\"COM3,x\",123456,KW3608,Ambient,80,40,3,1,,,,,,"
                "Transmitter programmed - Ambient\r\n"},
        RowCase{"NegativeAndTinyTemperatures",
                [](ProgrammingRecordRow& r) { r.After = {std::nullopt, -0.5f, -40.0f, std::nullopt, std::nullopt}; },
                "2026-12-16T17:05:09+01:00,/dev/ttyUSB0,123456,KW3608,Ambient,80,40,3,1,,-0.5,-40,,,"
                "Transmitter programmed - Ambient\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A user whose locale writes decimal commas gets decimal points all the same.
TEST(ProgrammingRecordLineLocaleTest, WritesDecimalPointsWhateverTheLocale)
{
    // A default-constructed QLocale takes on the current default, so this must come before
    // setDefault.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ProgrammingRecordRow row = BaseRow();
    // The German form 80,5 would read as two fields. The value before is 80, so ",80.5," can come
    // only from this threshold.
    row.After = {std::nullopt, 80.5f, std::nullopt, std::nullopt, std::nullopt};
    const std::string line = ProgrammingRecordLine(row);
    // Restored before the check, so that a failure cannot leave the German locale to later tests
    // in the same process.
    QLocale::setDefault(saved);
    EXPECT_NE(line.find(",80.5,"), std::string::npos) << line;
}

}  // namespace
