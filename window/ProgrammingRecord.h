// The record of every programming run: one row per run that ends, with the transmitter's settings before and after and the outcome, never holding up the run.
#pragma once

#include "window/RecordFile.h"
#include "window/RecordRow.h"

#include <cstdint>
#include <optional>
#include <set>

class QLabel;
class TProgrammerForm;

// The record of every programming run: when a run ends (programmed, failed,
// or nothing written and why) one row goes to the record file with the port,
// the transmitter, each setting as the transmitter held it before the run and
// as the run read it back, and the outcome as the status line shows it.
//
// "Before" is what was last read or read back from the transmitter when the
// run began (empty while no transmitter has been read completely). "After"
// holds the settings whose register the run asked for (its read-backs) and
// whose reply came; a setting the run did not read back, or whose read-back
// got no answer, is left empty.
//
// Writing never holds up the run and never changes its outcome. Rows the file
// does not take wait and go out with the next one; meanwhile the indicator
// beside the check box says so, and its tooltip says why and how many wait.
class TProgrammingRecord {
public:
    TProgrammingRecord(TProgrammerForm& form, QLabel* indicator);
    // Rows still waiting are written out, beside the record if need be, or
    // traced in full.
    ~TProgrammingRecord();
    TProgrammingRecord(const TProgrammingRecord&) = delete;
    TProgrammingRecord& operator=(const TProgrammingRecord&) = delete;

    const TRecordFile& File() const { return file_; }
    // The row of the run that ended last, if any has.
    const std::optional<ProgrammingRecordRow>& NewestRow() const { return newest_; }
    // The program's start: the trace names the file.
    void TraceWhereItLives() const;

    // Update Transmitter pressed. A run started again before it ended keeps
    // what the transmitter held before its first start.
    void RunBegins();
    // A read of the register went out.
    void RegisterAsked(std::uint8_t reg);
    // The run ended with the outcome now on the status line.
    void RunEnded();
    // The run under way, if any, was left before its outcome (Read
    // Transmitter pressed, the line lost, the window closed): its row says
    // so in outcome, since the status line has no outcome to give.
    void RunAbandoned(const std::string& outcome);

    // The indicator's tooltip while rows wait: why, and how many.
    QString Warning() const;

private:
    RecordedSettings TransmitterHolds(bool onlyAsked) const;
    void ShowWhetherWritten();
    void WriteRow(const std::string& outcome);

    TProgrammerForm& form_;
    QLabel* indicator_;
    TRecordFile file_;
    bool runUnderWay_ = false;
    RecordedSettings before_;
    std::set<std::uint8_t> asked_;
    std::optional<ProgrammingRecordRow> newest_;
};
