// Runs the real window against simulated transmitters and silent lines on pseudo-terminals with real timers, recording every trace line with its instant.
#pragma once

#include "tools/drive/Serve.h"
#include "tools/drive/TraceRecorder.h"
#include "tools/drive/WindowSeams.h"
#include "tools/simulator/SilentLine.h"
#include "tools/simulator/Transmitter.h"
#include "window/Form.h"
#include "window/TracePhrases.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Runs the real program window (offscreen, shown) against simulated
// transmitters and silent lines on pseudo-terminals, with real timers and real
// serial I/O, and records every trace line with the instant it was written.
//
// A test adds its lines first (they are scanned in the order added; an
// unplugged one is left out of the port list until it is plugged in again),
// then calls StartProgram(), then waits for trace lines:
//
//     sim::Transmitter& device = AddTransmitter();
//     StartProgram();
//     const std::size_t scanned = WaitForLine(device.DevicePath() + " being scanned");
//     WaitForState("READING_TXID", scanned);
//
// The waits fail the test (and stop it) when the line does not come in time;
// the Try... forms return nothing instead, for checks that a line stays away.
// Teardown destroys the window first, then puts the window's seams back,
// then destroys the lines.
class EndToEndFixture : public ::testing::Test {
public:
    using Clock = drive::Clock;
    using TraceEntry = drive::TraceEntry;

    // A wait ran out; thrown after the failure has been recorded, so that the
    // test stops there.
    struct WaitTimeout : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    static constexpr int DefaultTimeoutMs = 10000;

protected:
    void SetUp() override;
    void TearDown() override;

    // Lines on the cable, in scan order; add them before StartProgram (or
    // later: the program lists the ports afresh at every scan).
    sim::Transmitter& AddTransmitter();
    sim::SilentLine& AddSilentLine();

    // Creates and shows the window; its first tick begins the scan.
    void StartProgram();
    TProgrammerForm& Form() const { return *form_; }
    // Destroys the window before the test ends (the lines stay).
    void StopProgram();

    // Operator's clicks.
    void ClickReadTransmitter();
    void ClickUpdateTransmitter();

    // The trace so far.
    const std::vector<TraceEntry>& Trace() const { return trace_.Entries(); }
    std::size_t TraceSize() const { return trace_.Size(); }
    const std::string& Message(std::size_t index) const { return trace_.At(index).message; }
    // Status line 1 as it stood when the line was written (a status-line
    // message is traced before it is shown).
    const std::string& StatusLineAt(std::size_t index) const { return statusLines_.at(index); }
    Clock::time_point LineTime(std::size_t index) const { return trace_.At(index).at; }
    std::chrono::milliseconds Between(std::size_t earlier, std::size_t later) const;
    // The messages from index from on.
    std::vector<std::string> Messages(std::size_t from = 0) const { return trace_.Messages(from); }
    // The last lines, for failure messages.
    std::string TraceTail(std::size_t count = 30) const { return trace_.Tail(count); }

    // Index of the first line at or after from whose message contains text
    // (or matches pattern anywhere); nothing if there is none yet.
    std::optional<std::size_t> FindLine(const std::string& text, std::size_t from = 0) const;
    std::optional<std::size_t> FindLineMatching(const std::regex& pattern, std::size_t from = 0) const;

    // Serves the event loop until such a line is there; returns its index.
    std::size_t WaitForLine(const std::string& text, std::size_t from = 0,
                            int timeoutMs = DefaultTimeoutMs);
    std::size_t WaitForLineMatching(const std::regex& pattern, std::size_t from = 0,
                                    int timeoutMs = DefaultTimeoutMs);
    // The tick line of the state (see StateLine), matched whole.
    std::size_t WaitForState(const std::string& state, std::size_t from = 0,
                             int timeoutMs = DefaultTimeoutMs);
    std::optional<std::size_t> TryWaitForLine(const std::string& text, std::size_t from = 0,
                                              int timeoutMs = DefaultTimeoutMs);
    std::optional<std::size_t> TryWaitForState(const std::string& state, std::size_t from = 0,
                                               int timeoutMs = DefaultTimeoutMs);

    // Serves the event loop until condition holds; false when time ran out.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = DefaultTimeoutMs)
    {
        return drive::ServeUntil(condition, timeoutMs);
    }
    // Serves the event loop for a while (for checks that nothing happens).
    static void Serve(int ms) { drive::Serve(ms); }

    // Called with each trace message as it is written, for checks that must
    // look at the simulated transmitters at that very moment.
    void OnTraceMessage(std::function<void(const std::string&)> watch) { traceWatch_ = std::move(watch); }

    // Messages that reached the exception display.
    const std::vector<std::string>& Exceptions() const { return exceptions_; }

private:
    struct AttachedLine {
        sim::Transmitter* transmitter = nullptr;
        sim::SilentLine* silent = nullptr;
        std::string DevicePath() const;
    };

    std::vector<std::string> DevicePaths() const;
    std::size_t MustWait(const drive::TraceRecorder::Match& match, std::size_t from, int timeoutMs,
                         const std::string& what);

    std::vector<std::unique_ptr<sim::Transmitter>> transmitters_;
    std::vector<std::unique_ptr<sim::SilentLine>> silentLines_;
    std::vector<AttachedLine> lines_;
    drive::TraceRecorder trace_;
    std::vector<std::string> statusLines_;  // one for each line of trace_
    std::vector<std::string> exceptions_;
    std::function<void(const std::string&)> traceWatch_;
    std::optional<drive::WindowSeams> seams_;
    std::unique_ptr<TProgrammerForm> form_;
};
