// The window's receive handler: each reply goes to the state that awaits it.

#include "platform/Timer.h"
#include "session/Registers.h"
#include "window/Form.h"

#include <cassert>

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

}  // namespace

// Every chunk is traced and fed to the framer. A valid frame is acted on
// once (the framer reports it to one poll and drops what follows it until the
// next request): the value it carries is stored by header, length byte and
// state, and the timer restarts from the frame's arrival, 1 ms after a data
// reply, 1000 ms after a write acknowledgement, the state's own interval after
// the live temperature. A frame the state does not await leaves the timer
// alone, so whatever the line sends, a state's wait ends when it was set to.
// The state never changes here.
void TProgrammerForm::PortAfterReceive(QObject* /*Com*/, const std::uint8_t* Buffer, std::uint32_t Received)
{
    TraceReceived(Buffer, Received);
    Framer.AcceptBytes(Buffer, Received);
    if (!Framer.PollFrame())
        return;

    const std::uint32_t key =
        (static_cast<std::uint32_t>(Framer.FrameKey()) << 16) | static_cast<std::uint8_t>(CurrentState);
    Route route = Route::Routed;
    switch (key) {
    case Key(Ack, 2, WRITING_TEMP_SOURCE):
    case Key(Ack, 2, WRITING_TEMP_EXTERN_ENABLE):
    case Key(Ack, 2, WRITING_TEMP_THRESH_HIGH):
    case Key(Ack, 2, WRITING_TEMP_THRESH_LOW):
    case Key(Ack, 2, WRITING_SUP_INTERVAL):
    case Key(Ack, 2, WRITING_MEAS_INTERVAL):
        break;
    case Key(ReadReply, 3, VERIFYING_TEMP_EXTERN_ENABLE):
        Readings.ExternEnable = static_cast<std::int32_t>(Framer.ReadUnsigned(1, ByteOrder::BigEndian));
        break;
    case Key(ReadReply, 4, READING_TEMP_SOURCE):
    case Key(ReadReply, 4, VERIFYING_TEMP_SOURCE):
        Readings.TempSource = DecodeTempSource(Framer.ReadUnsigned(2, ByteOrder::BigEndian));
        break;
    case Key(ReadReply, 5, READING_PTI):
        Readings.Pti = DecodeIdentity(Framer.ReadUnsigned(3, ByteOrder::BigEndian));
        break;
    case Key(ReadReply, 5, READING_TXID):
    case Key(ReadReply, 5, MONITORING_TXID):
    case Key(ReadReply, 5, CHECKING):
        Readings.Txid = DecodeIdentity(Framer.ReadUnsigned(3, ByteOrder::BigEndian));
        break;
    case Key(ReadReply, 6, READING_TEMP_THRESH_HIGH):
    case Key(ReadReply, 6, VERIFYING_TEMP_THRESH_HIGH):
        Readings.ThreshHigh = Framer.ReadFloat();
        break;
    case Key(ReadReply, 6, READING_TEMP_THRESH_LOW):
    case Key(ReadReply, 6, VERIFYING_TEMP_THRESH_LOW):
        Readings.ThreshLow = Framer.ReadFloat();
        break;
    case Key(ReadReply, 6, READING_SUP_INTERVAL):
    case Key(ReadReply, 6, VERIFYING_SUP_INTERVAL):
        Readings.SupInterval = DecodeInterval(Framer.ReadUnsigned(4, ByteOrder::LittleEndian));
        break;
    case Key(ReadReply, 6, READING_MEAS_INTERVAL):
    case Key(ReadReply, 6, VERIFYING_MEAS_INTERVAL):
        Readings.MeasInterval = DecodeInterval(Framer.ReadUnsigned(4, ByteOrder::LittleEndian));
        break;
    case Key(ReadReply, 6, MONITORING_TEMP):
        Readings.CurrentTemp = Framer.ReadFloat();
        route = Route::RoutedKeepInterval;
        break;
    default:
        Report("unhandled data received", false);
        return;
    }

    TimerTick->SetEnabled(false);
    if (route == Route::Routed) {
        const std::uint8_t header = static_cast<std::uint8_t>(Framer.FrameKey() >> 8);
        if (header == Ack)
            TimerTick->SetInterval(1000);
        else if (header == ReadReply)
            TimerTick->SetInterval(1);
        else
            assert(false);
    }
    TimerTick->SetEnabled(true);
}
