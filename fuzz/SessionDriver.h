// Leads the real window into any session state the way a real session does, so the receive fuzzer can feed every state.
#pragma once

#include "session/SessionState.h"
#include "window/ThresholdField.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class TProgrammerForm;

// Leads the real window into any session state through the actions that get
// there in a real session: a scan, the read of a sound transmitter, and an
// "Update Transmitter" that has every setting to write. The timer stays
// enabled but never fires (the target's clock fires nothing), so ticks happen
// only when Tick is called, and received chunks only when Deliver is.
//
// The driver follows the frames the window sends on its line: Sent must be
// given every frame sent, and Traced every trace message.
class SessionDriver {
public:
    explicit SessionDriver(TProgrammerForm& form) : form_(form) {}

    void Sent(std::span<const std::uint8_t> frame);
    void Traced(const std::string& message);

    // Starts a new scan and runs its first step, which closes the port and
    // shows nothing read. The window is led from here into every state, and
    // left here after every input, so that each input finds it the same.
    void Rest();

    // Runs the scan begun by Rest into target with sensor selected for the
    // programming run. Returns false when the state was not reached.
    bool Reach(SessionState target, TempSensor sensor);

    void Tick();
    void Deliver(std::span<const std::uint8_t> bytes);

    // Everything delivered since the window last sent a request.
    const std::vector<std::uint8_t>& SinceRequest() const { return sinceRequest_; }
    // How many frames the window has traced as "unhandled data received".
    int UnhandledFrames() const { return unhandled_; }
    // The value bytes of the last write to each register.
    const std::map<std::uint8_t, std::vector<std::uint8_t>>& Written() const { return written_; }

private:
    void Answer(SessionState state, SessionState target);
    void ChangeEverySetting(TempSensor sensor);
    std::vector<std::uint8_t> ReadBack(std::uint8_t reg) const;

    TProgrammerForm& form_;
    std::vector<std::uint8_t> sinceRequest_;
    std::vector<std::uint8_t> lastSent_;  // the request not yet answered
    std::map<std::uint8_t, std::vector<std::uint8_t>> written_;
    TempSensor sensor_ = Ambient;
    int unhandled_ = 0;
};
