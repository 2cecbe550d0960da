// How the simulated transmitter answers each request, applies its faults, logs every frame, and follows its cable being moved.
#include "tools/simulator/Transmitter.h"

#include "Utility/QL_Serial.h"

#include <utility>

namespace sim {

namespace {

constexpr std::uint8_t ReadHeader = RequestReader::ReadHeader;
constexpr std::uint8_t ReadRequestLength = 3;
constexpr int DefaultInterByteTimeoutMs = 200;

}  // namespace

std::vector<std::uint8_t> WithChecksum(std::vector<std::uint8_t> frame)
{
    frame.push_back(SerialFramer::FrameChecksum(frame.data(), static_cast<int>(frame.size())));
    return frame;
}

std::vector<std::uint8_t> Transmitter::Ack()
{
    // A whole frame: header, length 2 and the checksum, 0x06 + 0x02 = 0x08. The NAK is built
    // alike, 0x15 + 0x02 = 0x17.
    return {0x06, 0x02, 0x08};
}

std::vector<std::uint8_t> Transmitter::Nak()
{
    return {0x15, 0x02, 0x17};
}

Transmitter::Transmitter(QObject* parent)
    : QObject(parent),
      writer_([this](const std::uint8_t* bytes, std::size_t count) {
          return line_.Write(bytes, count);
      })
{
    second_.SetTxid(654321);
    second_.SetFloat(reg::ThreshHigh, 90.0f);
    second_.SetFloat(reg::ThreshLow, 50.0f);
    // Intervals are held in counts: 30 minutes are 30 * 300000 = 9000000.
    second_.SetBits(reg::SupInterval, 30 * value::CountsPerMinute);
    second_.SetBits(reg::MeasInterval, 10 * value::CountsPerMinute);
    line_.OnReceive = [this](const std::uint8_t* bytes, std::size_t count) { Receive(bytes, count); };
    interByteTimer_.setSingleShot(true);
    interByteTimer_.setInterval(DefaultInterByteTimeoutMs);
    connect(&interByteTimer_, &QTimer::timeout, this, &Transmitter::AbandonPartial);
    connect(&trickleTimer_, &QTimer::timeout, this, &Transmitter::TrickleOne);
}

Transmitter::~Transmitter() = default;

void Transmitter::Unplug()
{
    // Queued replies and a half-received request go with the cable, so neither runs into the next
    // connection. Unlike after a timeout, the partial request is not logged.
    CutOffReplies();
    interByteTimer_.stop();
    reader_.Abandon();
    line_.Unplug();
}

void Transmitter::CutOffReplies()
{
    writer_.Clear();
    trickleTimer_.stop();
    trickling_.clear();
}

void Transmitter::TakeOffCable()
{
    CutOffReplies();
    // Requests are still received and logged; Answer gives no reply while this is false.
    onCable_ = false;
}

void Transmitter::PutBackOnCable()
{
    onCable_ = true;
}

// The transmitter taken off cannot finish what it was sending.
void Transmitter::PutOtherOnCable()
{
    CutOffReplies();
    // Only the register bank changes: faults, pacing and log carry over to the other transmitter.
    std::swap(registers_, second_);
    onCable_ = true;
}

void Transmitter::Plug()
{
    Unplug();
    line_.Plug();
}

void Transmitter::PlugSwapped()
{
    Unplug();
    std::swap(registers_, second_);
    line_.Plug();
}

void Transmitter::SetInterByteTimeoutMs(int ms)
{
    interByteTimer_.setInterval(ms);
    // Receive starts the timer only for an interval above 0; one already running has to be stopped
    // here, or it would still throw away the partial frame held.
    if (ms <= 0)
        interByteTimer_.stop();
}

void Transmitter::SetTrickleAfterReply(std::vector<std::uint8_t> bytes, int periodMs)
{
    trickle_ = std::move(bytes);
    // The timer is shared: a trickle already running takes the new period too, but keeps its old
    // bytes.
    trickleTimer_.setInterval(periodMs);
}

void Transmitter::StartTrickle(Bytes bytes)
{
    trickling_ = std::move(bytes);
    trickleTimer_.start();
}

// Written straight to the line, beside the queue of replies, as a device
// that keeps talking would.
void Transmitter::TrickleOne()
{
    if (trickling_.empty()) {
        trickleTimer_.stop();
        return;
    }
    const std::uint8_t byte = trickling_.front();
    trickling_.erase(trickling_.begin());
    const bool delivered = line_.Write(&byte, 1);
    // Goes into the log without a FrameSent signal, whether or not the byte was delivered.
    log_.Add(FrameRecord{Clock::now(), Direction::Sent, RecordKind::Noise, {byte}, delivered});
    if (trickling_.empty())
        trickleTimer_.stop();
}

void Transmitter::SetSilentFor(std::uint8_t reg, bool silent)
{
    if (silent)
        silentRegisters_.insert(reg);
    else
        silentRegisters_.erase(reg);
}

void Transmitter::SetStoreOverride(std::uint8_t reg, StoreFunction store)
{
    if (store)
        storeOverrides_[reg] = std::move(store);
    else
        storeOverrides_.erase(reg);
}

void Transmitter::StoreFixedValue(std::uint8_t reg, std::uint32_t bits)
{
    SetStoreOverride(reg, [bits](std::uint32_t) { return bits; });
}

void Transmitter::StoreWithFlippedBit(std::uint8_t reg, int bit)
{
    // Bits count from 0 at the low end: writing 5 with bit 1 stores 7.
    SetStoreOverride(reg, [bit](std::uint32_t written) { return written ^ (1u << bit); });
}

void Transmitter::SetScriptedReply(std::uint8_t reg, std::optional<std::vector<std::uint8_t>> bytes)
{
    if (bytes)
        scriptedReplies_[reg] = std::move(*bytes);
    else
        scriptedReplies_.erase(reg);
}

void Transmitter::ClearWriteFaults()
{
    writeFault_ = WriteFault::None;
    writeFaults_.clear();
    storeOverrides_.clear();
}

void Transmitter::ClearFaults()
{
    silent_ = false;
    silentRegisters_.clear();
    probeAttached_ = true;
    writeFault_ = WriteFault::None;
    writeFaults_.clear();
    storeOverrides_.clear();
    corruptReplies_ = 0;
    splitAt_.clear();
    noise_.clear();
    trickle_.clear();
    foreignPti_.reset();
    scriptedReplies_.clear();
}

void Transmitter::Receive(const std::uint8_t* bytes, std::size_t count)
{
    const Clock::time_point at = Clock::now();
    bytesReceived_ += count;
    for (RequestReader::Event& event : reader_.Feed(bytes, count)) {
        const bool request = event.kind == RequestReader::Event::Kind::Frame;
        // Copied because Record takes the event over and Answer needs the bytes afterwards.
        Bytes frame = event.bytes;
        Record(std::move(event), at);
        // A handler of FrameReceived may have pulled the plug.
        if (!request || !Plugged())
            continue;
        if (std::optional<Bytes> reply = Answer(frame))
            Reply(std::move(*reply), at);
    }
    // A chunk that leaves a frame incomplete restarts the wait, so the timeout runs from the
    // latest bytes and not from the start of the frame.
    if (reader_.HoldsPartialFrame() && interByteTimer_.interval() > 0)
        interByteTimer_.start();
    else
        interByteTimer_.stop();
}

void Transmitter::Record(RequestReader::Event event, Clock::time_point at)
{
    using Kind = RequestReader::Event::Kind;
    FrameRecord record;
    record.at = at;
    record.direction = Direction::Received;
    record.kind = event.kind == Kind::Frame         ? RecordKind::Request
                  : event.kind == Kind::BadChecksum ? RecordKind::BadChecksum
                                                    : RecordKind::Dropped;
    record.bytes = std::move(event.bytes);
    log_.Add(record);
    emit FrameReceived(record);
}

void Transmitter::AbandonPartial()
{
    Bytes torn = reader_.Abandon();
    if (!torn.empty())
        Record({RequestReader::Event::Kind::Dropped, std::move(torn)}, Clock::now());
}

std::optional<Transmitter::Bytes> Transmitter::Answer(const Bytes& request)
{
    // Index 2, the register number, exists because the reader passes on no frame shorter than 4
    // bytes.
    if (!onCable_ || silent_ || silentRegisters_.count(request[2]) != 0)
        return std::nullopt;
    return request[0] == ReadHeader ? AnswerRead(request) : AnswerWrite(request);
}

std::optional<Transmitter::Bytes> Transmitter::AnswerRead(const Bytes& request)
{
    const std::uint8_t reg = request[2];
    // Tested first, so a detached probe stays silent even when its register has a scripted reply.
    if (reg == reg::ProbeTemp && !probeAttached_)
        return std::nullopt;
    if (request[1] != ReadRequestLength)
        return Nak();
    // Looked up before the layout, so a register the transmitter lacks can be scripted too. The
    // bytes get no checksum added.
    if (const auto scripted = scriptedReplies_.find(reg); scripted != scriptedReplies_.end())
        return scripted->second;
    const RegisterLayout* layout = FindLayout(reg);
    if (layout == nullptr)
        return Nak();
    const std::uint32_t bits =
        reg == reg::ProductType && foreignPti_ ? *foreignPti_ : registers_.Bits(reg);
    // The length counts header, length byte and value: a 4-byte value gives 61 06, the four bytes
    // and the checksum at index 6.
    Bytes reply{ReadHeader, static_cast<std::uint8_t>(layout->size + 2)};
    const Bytes value = EncodeValue(*layout, bits);
    reply.insert(reply.end(), value.begin(), value.end());
    return WithChecksum(std::move(reply));
}

std::optional<Transmitter::Bytes> Transmitter::AnswerWrite(const Bytes& request)
{
    const std::uint8_t reg = request[2];
    const RegisterLayout* layout = FindLayout(reg);
    // Header, length byte and register number take 3, so a length of 7 leaves a 4-byte value.
    const int size = request[1] - 3;
    if (layout == nullptr || !layout->writable || size != layout->size)
        return Nak();
    const WriteFault fault = FaultFor(reg);
    // Storing and acknowledging are decided apart, as a fault may do one without the other.
    if (fault == WriteFault::None || fault == WriteFault::NakAndStore)
        Store(reg, DecodeValue(*layout, request.data() + 3));
    if (fault == WriteFault::None || fault == WriteFault::AckWithoutStore)
        return Ack();
    return Nak();
}

WriteFault Transmitter::FaultFor(std::uint8_t reg) const
{
    const auto specific = writeFaults_.find(reg);
    // An entry for the register wins even when it is None, which exempts that register from the
    // general fault.
    return specific != writeFaults_.end() ? specific->second : writeFault_;
}

void Transmitter::Store(std::uint8_t reg, std::uint32_t written)
{
    const auto store = storeOverrides_.find(reg);
    registers_.SetBits(reg, store != storeOverrides_.end() ? store->second(written) : written);
    emit RegisterStored(reg);
}

void Transmitter::Reply(Bytes frame, Clock::time_point requestAt)
{
    // An empty scripted reply has no last byte to raise and uses up no count. An ACK hit by this
    // goes out as 06 02 09.
    if (corruptReplies_ > 0 && !frame.empty()) {
        --corruptReplies_;
        ++frame.back();
    }
    Transmission t;
    t.bytes = noise_;
    t.bytes.insert(t.bytes.end(), frame.begin(), frame.end());
    t.splitAt = splitAt_;
    t.notBefore = requestAt + latency_;
    // Holds its own copies, so knobs turned while the reply waits do not alter its record or
    // trickle. The frame is moved only after its bytes are in t.bytes.
    t.done = [this, noise = noise_, frame = std::move(frame), trickle = trickle_](bool delivered) {
        RecordSent(noise, frame, delivered);
        if (!trickle.empty())
            StartTrickle(trickle);
    };
    writer_.Send(std::move(t));
}

void Transmitter::RecordSent(const Bytes& noise, const Bytes& frame, bool delivered)
{
    const Clock::time_point at = Clock::now();
    // Noise gets a record of its own ahead of the reply, with the same time and delivery result.
    if (!noise.empty()) {
        FrameRecord record{at, Direction::Sent, RecordKind::Noise, noise, delivered};
        log_.Add(record);
        emit FrameSent(record);
    }
    FrameRecord record{at, Direction::Sent, RecordKind::Reply, frame, delivered};
    log_.Add(record);
    emit FrameSent(record);
}

}  // namespace sim
