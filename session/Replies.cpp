// The window's receive handler: each reply goes to the state that awaits it.

#include "platform/Timer.h"
#include "session/Registers.h"
#include "window/Form.h"

#include <cassert>
#include <optional>

namespace {

constexpr std::uint8_t ReadReply = 0x61;
constexpr std::uint8_t Ack = 0x06;

// The routing key: header, length byte and the current state taken together.
constexpr std::uint32_t Key(std::uint8_t header, std::uint8_t length, SessionState state)
{
    return (static_cast<std::uint32_t>(header) << 24) | (static_cast<std::uint32_t>(length) << 16) |
           static_cast<std::uint8_t>(state);
}

enum class Route { Routed, RoutedKeepInterval };

// The states in which the programming run asks for the TXID (before a write,
// after a failed read-back) or reads a setting back at its end: in them the
// reply is taken as the answer to the register last asked for, when its
// length fits that register.
bool RoutedByRequest(SessionState state)
{
    switch (state) {
    case PREPARE_TEMP_SOURCE:
    case PREPARE_TEMP_EXTERN_ENABLE:
    case PREPARE_TEMP_THRESH_HIGH:
    case PREPARE_TEMP_THRESH_LOW:
    case PREPARE_SUP_INTERVAL:
    case PREPARE_MEAS_INTERVAL:
    case SUCCESS:
    case FAILED: return true;
    default: return false;
    }
}

std::optional<Route> StoreRequestedRegister(TProgrammerForm& form)
{
    SerialFramer& framer = form.Framer;
    DeviceReadings& readings = form.Readings;
    const std::optional<std::uint8_t> reg = framer.ReadRequested();
    if (!reg)
        return std::nullopt;
    const auto fits = [&](std::uint8_t length) { return framer.FrameKey() == ((ReadReply << 8) | length); };
    switch (*reg) {
    case REG_TXID:
        if (!fits(5))
            return std::nullopt;
        readings.Txid = DecodeIdentity(framer.ReadUnsigned(3, ByteOrder::BigEndian));
        return Route::Routed;
    case REG_TEMP_SOURCE:
        if (!fits(4))
            return std::nullopt;
        readings.TempSource = DecodeTempSource(framer.ReadUnsigned(2, ByteOrder::BigEndian));
        return Route::Routed;
    case REG_EXTERN_ENABLE:
        if (!fits(3))
            return std::nullopt;
        readings.ExternEnable = static_cast<std::int32_t>(framer.ReadUnsigned(1, ByteOrder::BigEndian));
        return Route::Routed;
    case REG_THRESH_HIGH:
    case REG_THRESH_LOW:
    case REG_TEMP_PROBE:
    case REG_TEMP_AMBIENT: {
        if (!fits(6))
            return std::nullopt;
        // As while monitoring: the temperature asked of the sensor no longer
        // selected (the source switched while its reply was on its way) is
        // not the selected sensor's.
        if ((*reg == REG_TEMP_PROBE || *reg == REG_TEMP_AMBIENT) && *reg != TemperatureRegister(form.SelectedSensor()))
            return std::nullopt;
        float& reading = *reg == REG_THRESH_HIGH  ? readings.ThreshHigh
                         : *reg == REG_THRESH_LOW ? readings.ThreshLow
                                                  : readings.CurrentTemp;
        reading = framer.ReadFloat();
        return Route::Routed;
    }
    case REG_SUP_INTERVAL:
    case REG_MEAS_INTERVAL: {
        if (!fits(6))
            return std::nullopt;
        std::int32_t& reading = *reg == REG_SUP_INTERVAL ? readings.SupInterval : readings.MeasInterval;
        reading = DecodeInterval(framer.ReadUnsigned(4, ByteOrder::LittleEndian));
        return Route::Routed;
    }
    default: return std::nullopt;
    }
}

// Stores the value the frame at the head of the framer carries where the
// state awaits it: by header, length byte and state. Nothing for a frame the
// state does not await.
std::optional<Route> StoreReply(TProgrammerForm& form)
{
    if (RoutedByRequest(form.State()))
        return StoreRequestedRegister(form);
    SerialFramer& framer = form.Framer;
    DeviceReadings& readings = form.Readings;
    const std::uint32_t key =
        (static_cast<std::uint32_t>(framer.FrameKey()) << 16) | static_cast<std::uint8_t>(form.State());
    switch (key) {
    case Key(Ack, 2, WRITING_TEMP_SOURCE):
    case Key(Ack, 2, WRITING_TEMP_EXTERN_ENABLE):
    case Key(Ack, 2, WRITING_TEMP_THRESH_HIGH):
    case Key(Ack, 2, WRITING_TEMP_THRESH_LOW):
    case Key(Ack, 2, WRITING_SUP_INTERVAL):
    case Key(Ack, 2, WRITING_MEAS_INTERVAL):
        return Route::Routed;
    case Key(ReadReply, 3, VERIFYING_TEMP_EXTERN_ENABLE):
        readings.ExternEnable = static_cast<std::int32_t>(framer.ReadUnsigned(1, ByteOrder::BigEndian));
        return Route::Routed;
    case Key(ReadReply, 4, READING_TEMP_SOURCE):
    case Key(ReadReply, 4, VERIFYING_TEMP_SOURCE):
        readings.TempSource = DecodeTempSource(framer.ReadUnsigned(2, ByteOrder::BigEndian));
        return Route::Routed;
    case Key(ReadReply, 5, READING_PTI):
        readings.Pti = DecodeIdentity(framer.ReadUnsigned(3, ByteOrder::BigEndian));
        return Route::Routed;
    case Key(ReadReply, 5, READING_TXID):
    case Key(ReadReply, 5, MONITORING_TXID):
    case Key(ReadReply, 5, CHECKING):
        readings.Txid = DecodeIdentity(framer.ReadUnsigned(3, ByteOrder::BigEndian));
        return Route::Routed;
    case Key(ReadReply, 6, READING_TEMP_THRESH_HIGH):
    case Key(ReadReply, 6, VERIFYING_TEMP_THRESH_HIGH):
        readings.ThreshHigh = framer.ReadFloat();
        return Route::Routed;
    case Key(ReadReply, 6, READING_TEMP_THRESH_LOW):
    case Key(ReadReply, 6, VERIFYING_TEMP_THRESH_LOW):
        readings.ThreshLow = framer.ReadFloat();
        return Route::Routed;
    case Key(ReadReply, 6, READING_SUP_INTERVAL):
    case Key(ReadReply, 6, VERIFYING_SUP_INTERVAL):
        readings.SupInterval = DecodeInterval(framer.ReadUnsigned(4, ByteOrder::LittleEndian));
        return Route::Routed;
    case Key(ReadReply, 6, READING_MEAS_INTERVAL):
    case Key(ReadReply, 6, VERIFYING_MEAS_INTERVAL):
        readings.MeasInterval = DecodeInterval(framer.ReadUnsigned(4, ByteOrder::LittleEndian));
        return Route::Routed;
    case Key(ReadReply, 6, MONITORING_TEMP):
        // The temperature asked of the sensor no longer selected (the source
        // was switched while its reply was on its way) is not this sensor's.
        if (framer.ReadRequested() != TemperatureRegister(form.SelectedSensor()))
            return std::nullopt;
        readings.CurrentTemp = framer.ReadFloat();
        return Route::RoutedKeepInterval;
    default:
        return std::nullopt;
    }
}

}  // namespace

// Every chunk is traced and fed to the framer. A valid frame the state
// awaits is acted on once (the framer reports it to one poll and drops what
// follows it until the next request): its value is stored, and the timer
// restarts from the frame's arrival, 1 ms after a data reply, 1000 ms after a
// write acknowledgement, the state's own interval after the live
// temperature. A frame the state does not await (a late reply to an earlier
// request, a NAK) leaves the timer alone and is let go, so that the awaited
// reply behind it is still taken; whatever the line sends, a state's wait
// ends when it was set to. The state never changes here.
void TProgrammerForm::PortAfterReceive(QObject* /*Com*/, const std::uint8_t* Buffer, std::uint32_t Received)
{
    TraceReceived(Buffer, Received);
    Framer.AcceptBytes(Buffer, Received);
    while (Framer.PollFrame()) {
        const std::optional<Route> route = StoreReply(*this);
        if (!route) {
            Report("unhandled data received", false);
            Framer.DropFrame();
            continue;
        }
        TimerTick->SetEnabled(false);
        if (*route == Route::Routed) {
            const std::uint8_t header = static_cast<std::uint8_t>(Framer.FrameKey() >> 8);
            if (header == Ack)
                TimerTick->SetInterval(1000);
            else if (header == ReadReply)
                TimerTick->SetInterval(1);
            else
                assert(false);
        }
        TimerTick->SetEnabled(true);
        return;
    }
}
