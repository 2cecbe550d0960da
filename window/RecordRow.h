// One row of the programming record and how it is written as RFC 4180 CSV that every spreadsheet and script reads alike.
#pragma once

#include <QDateTime>

#include <optional>
#include <string>

// The five settings as the transmitter held them; a setting not read (or not
// read back) has no value and leaves its cell empty.
struct RecordedSettings {
    std::optional<int> Source;  // a TempSensor index: 0 Ambient, 1 the probe
    std::optional<float> HighThresholdF;
    std::optional<float> LowThresholdF;
    std::optional<int> SupervisionMinutes;
    std::optional<int> MeasurementMinutes;
};

// One row of the programming record: one programming run that ended.
struct ProgrammingRecordRow {
    QDateTime At;  // local time, written with its offset from UTC
    std::string Port;
    std::string Txid;
    std::string Model;
    RecordedSettings Before;
    RecordedSettings After;
    std::string Outcome;  // the status line's words
};

// The record is CSV as RFC 4180 has it: fields separated by commas, a field
// holding a comma, a double quote or a line break put in double quotes (its
// quotes doubled), every record ended by CR LF. Numbers use a decimal point
// whatever the user's locale, so every spreadsheet and script reads them
// alike; thresholds are in degrees Fahrenheit, as the transmitter holds them,
// with the shortest digits that give back the very float.

// The header record, CR LF included.
std::string ProgrammingRecordHeader();

// The row as one CSV record, CR LF included.
std::string ProgrammingRecordLine(const ProgrammingRecordRow& row);

// A field as it stands in the file.
std::string CsvField(const std::string& text);

// "2026-12-16T17:05:09+01:00": ISO 8601 local time with the UTC offset.
std::string LocalTimeText(const QDateTime& at);
