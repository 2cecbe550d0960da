// Writing a record row as CSV: quoted fields, shortest float digits with a decimal point, and the local time with its offset.
#include "window/RecordRow.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace {

// The texts of the window's "Temperature" choices.
const char* const SourceTexts[] = {"Ambient", "Honeywell T280R Probe"};

std::string SourceCell(const std::optional<int>& source)
{
    // An index other than 0 or 1 gives an empty cell, just as an unread source does, so the table
    // of two texts is never read outside its bounds.
    if (!source || *source < 0 || *source > 1)
        return {};
    return SourceTexts[*source];
}

// std::to_chars ignores the locale and gives the shortest text that reads
// back as the same float.
std::string TemperatureCell(const std::optional<float>& value)
{
    if (!value)
        return {};
    // The shortest text of a float stays well under 32 characters (-1.1754944e-38 takes 14), so
    // the conversion cannot run out of room. It writes no terminating zero: the length comes from
    // result.ptr.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), *value);
    return std::string(text.data(), result.ptr);
}

std::string MinutesCell(const std::optional<int>& minutes)
{
    return minutes ? std::to_string(*minutes) : std::string();
}

// Pushes five cells whatever was read, empty ones included, so later columns never shift. The
// order must match the loop in ProgrammingRecordHeader.
void AppendSettings(std::vector<std::string>& cells, const RecordedSettings& settings)
{
    cells.push_back(SourceCell(settings.Source));
    cells.push_back(TemperatureCell(settings.HighThresholdF));
    cells.push_back(TemperatureCell(settings.LowThresholdF));
    cells.push_back(MinutesCell(settings.SupervisionMinutes));
    cells.push_back(MinutesCell(settings.MeasurementMinutes));
}

std::string JoinRecord(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        // Quoting happens here alone; callers pass plain text, since a field quoted earlier would
        // be quoted twice.
        line += CsvField(cells[i]);
    }
    return line + "\r\n";
}

// For 0 to 99 only: 7 gives "07", but 100 would give ':' as its first character.
std::string TwoDigits(int value)
{
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    // For example, a "b", c becomes "a ""b"", c".
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string LocalTimeText(const QDateTime& at)
{
    // Seconds to whole minutes. The sign is taken from the total, not the hours: -1800 s is -30
    // minutes, written -00:30, where the hours alone would be 0 and lose it.
    const int offsetMinutes = at.offsetFromUtc() / 60;
    const int magnitude = std::abs(offsetMinutes);
    return at.toString("yyyy-MM-dd'T'HH:mm:ss").toStdString() + (offsetMinutes < 0 ? "-" : "+") +
           TwoDigits(magnitude / 60) + ":" + TwoDigits(magnitude % 60);
}

std::string ProgrammingRecordHeader()
{
    // The literal is split before F because F is a hex digit and would be read as part of the \xB0
    // escape.
    const std::string degrees = " (\xC2\xB0" "F)";
    std::vector<std::string> cells{"Date and time (ISO 8601 local time)", "Port", "TXID", "Model"};
    for (const char* when : {" before", " after"}) {
        cells.push_back(std::string("Source") + when);
        cells.push_back(std::string("High threshold") + when + degrees);
        cells.push_back(std::string("Low threshold") + when + degrees);
        cells.push_back(std::string("Supervision interval") + when + " (minutes)");
        cells.push_back(std::string("Measurement interval") + when + " (minutes)");
    }
    cells.push_back("Outcome");
    return JoinRecord(cells);
}

std::string ProgrammingRecordLine(const ProgrammingRecordRow& row)
{
    // Four cells, five before, five after and the outcome make 15, matching the header column for
    // column.
    std::vector<std::string> cells{LocalTimeText(row.At), row.Port, row.Txid, row.Model};
    AppendSettings(cells, row.Before);
    AppendSettings(cells, row.After);
    cells.push_back(row.Outcome);
    return JoinRecord(cells);
}
