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
    // A whole read and programming run takes about 40 ticks.
    for (int step = 0; step < 100; ++step) {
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

// Answers the request the state has just sent, as a sound transmitter would;
// on the way to FAILED the first read-back is wrong.
void SessionDriver::Answer(SessionState state, SessionState target)
{
    if (target == SCAN_NEXT)
        return;  // the port is given up when nothing answers
    Bytes reply;
    switch (state) {
    case READING_PTI: reply = ReadReply(REG_PTI, sensor_); break;
    case READING_TXID:
    case MONITORING_TXID:
    case CHECKING: reply = ReadReply(REG_TXID, sensor_); break;
    case READING_TEMP_SOURCE: reply = ReadReply(REG_TEMP_SOURCE, sensor_); break;
    case READING_TEMP_THRESH_HIGH: reply = ReadReply(REG_THRESH_HIGH, sensor_); break;
    case READING_TEMP_THRESH_LOW: reply = ReadReply(REG_THRESH_LOW, sensor_); break;
    case READING_SUP_INTERVAL: reply = ReadReply(REG_SUP_INTERVAL, sensor_); break;
    case READING_MEAS_INTERVAL: reply = ReadReply(REG_MEAS_INTERVAL, sensor_); break;
    case MONITORING_TEMP: reply = ReadReply(REG_TEMP_AMBIENT, sensor_); break;
    case WRITING_TEMP_SOURCE:
    case WRITING_TEMP_EXTERN_ENABLE:
    case WRITING_TEMP_THRESH_HIGH:
    case WRITING_TEMP_THRESH_LOW:
    case WRITING_SUP_INTERVAL:
    case WRITING_MEAS_INTERVAL: reply = {0x06, 0x02, 0x08}; break;
    case VERIFYING_TEMP_SOURCE:
        reply = target == FAILED ? ReadReply(REG_TEMP_SOURCE, sensor_) : ReadBack(REG_TEMP_SOURCE);
        break;
    default:
        if (const std::uint8_t reg = oracle::VerifiedRegister(state))
            reply = ReadBack(reg);
        break;
    }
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
