// The replies and actions that lead the fuzzed window into each session state, and the record of what it sent and wrote.
#include "SessionDriver.h"

#include "ReplyOracle.h"

#include "platform/RadioGroup.h"
#include "platform/Timer.h"
#include "platform/TnrComm.h"
#include "session/Registers.h"
#include "tools/simulator/Transmitter.h"
#include "window/Form.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using Bytes = std::vector<std::uint8_t>;
using sim::WithChecksum;

// What the read of a sound transmitter finds: another source than the one
// the programming run selects, and thresholds and intervals that the run
// changes too.
Bytes ReadReply(std::uint8_t reg, TempSensor sensor)
{
    switch (reg) {
    case REG_PTI: return WithChecksum({0x61, 0x05, 0xB2, 0x1E, 0x25});             // 11673125
    case REG_TXID: return WithChecksum({0x61, 0x05, 0x01, 0xE2, 0x40});            // 123456
    case REG_TEMP_SOURCE:
        return WithChecksum({0x61, 0x04, 0x00, static_cast<std::uint8_t>(sensor == Ambient ? 158 : 22)});
    case REG_THRESH_HIGH: return WithChecksum({0x61, 0x06, 0x00, 0x00, 0x96, 0x42});  // 75.0
    case REG_THRESH_LOW: return WithChecksum({0x61, 0x06, 0x00, 0x00, 0x0C, 0x42});   // 35.0
    case REG_SUP_INTERVAL: return WithChecksum({0x61, 0x06, 0x60, 0xE3, 0x16, 0x00}); // 5 minutes
    case REG_MEAS_INTERVAL: return WithChecksum({0x61, 0x06, 0xA0, 0xBB, 0x0D, 0x00}); // 3 minutes
    case REG_TEMP_PROBE:
    case REG_TEMP_AMBIENT: return WithChecksum({0x61, 0x06, 0x00, 0x00, 0x91, 0x42});  // 72.5
    default: return {};
    }
}

}  // namespace

void SessionDriver::Sent(std::span<const std::uint8_t> frame)
{
    sinceRequest_.clear();
    lastSent_.assign(frame.begin(), frame.end());
    if (frame.size() >= 4 && frame[0] == 0x62)
        written_[frame[2]] = Bytes(frame.begin() + 3, frame.end() - 1);
}

void SessionDriver::Traced(const std::string& message)
{
    if (message == "unhandled data received")
        ++unhandled_;
}

void SessionDriver::Rest()
{
    written_.clear();
    sinceRequest_.clear();
    lastSent_.clear();
    form_.ButtonReadDeviceClick(form_.ButtonReadDevice);
    Tick();
}

void SessionDriver::Tick()
{
    form_.TimerTickTimer(form_.TimerTick);
}

void SessionDriver::Deliver(std::span<const std::uint8_t> bytes)
{
    sinceRequest_.insert(sinceRequest_.end(), bytes.begin(), bytes.end());
    form_.PortAfterReceive(form_.Port, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool SessionDriver::Reach(SessionState target, TempSensor sensor)
{
    sensor_ = sensor;
    if (target == SCAN_BEGIN)
        form_.ButtonReadDeviceClick(form_.ButtonReadDevice);
    const bool programming = target >= CHECKING;
    bool updateClicked = false;
    // A whole read and programming run takes about 60 ticks.
    for (int step = 0; step < 200; ++step) {
        if (form_.State() == target)
            return true;
        Tick();
        const SessionState state = form_.State();
        if (state == target)
            return true;
        if (state == SCAN_NEXT || state == SCAN_BEGIN)
            return false;  // the sound transmitter was given up
        if (programming && !updateClicked && state == MONITORING_TXID) {
            ChangeEverySetting(sensor);
            form_.ButtonUpdateDeviceClick(form_.ButtonUpdateDevice);
            updateClicked = true;
            continue;
        }
        Answer(state, target);
    }
    return false;
}

// Answers the request the window has just sent, as a sound transmitter
// would: a write with its ACK, a read with what the transmitter holds (what
// was written, once it was). On the way to FAILED the first read-back of the
// source is wrong.
void SessionDriver::Answer(SessionState state, SessionState target)
{
    if (target == SCAN_NEXT || lastSent_.size() < 3)
        return;  // the port is given up when nothing answers
    Bytes reply;
    const std::uint8_t reg = lastSent_[2];
    if (lastSent_[0] == 0x62)
        reply = {0x06, 0x02, 0x08};
    else if (target == FAILED && state == VERIFYING_TEMP_SOURCE)
        reply = ReadReply(reg, sensor_);
    else if (written_.contains(reg))
        reply = ReadBack(reg);
    else
        reply = ReadReply(reg, sensor_);
    lastSent_.clear();  // answered once, as a transmitter does
    if (!reply.empty())
        Deliver(reply);
}

Bytes SessionDriver::ReadBack(std::uint8_t reg) const
{
    const auto found = written_.find(reg);
    if (found == written_.end())
        return {};
    Bytes frame{0x61, static_cast<std::uint8_t>(found->second.size() + 2)};
    frame.insert(frame.end(), found->second.begin(), found->second.end());
    return WithChecksum(frame);
}

// The operator's new settings: each differs from what was read.
void SessionDriver::ChangeEverySetting(TempSensor sensor)
{
    form_.RadioGroupTempSensor->SetItemIndex(sensor);
    form_.HighThreshold.SetValue(80, true);
    form_.LowThreshold.SetValue(40, true);
    form_.ComboBoxSupervision->setCurrentIndex(form_.ComboBoxSupervision->findText("10"));
    form_.ComboBoxMeasurement->setCurrentIndex(form_.ComboBoxMeasurement->findText("01"));
}
