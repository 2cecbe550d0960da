// A simulated KW3608 transmitter on a programming cable, answering as the real one does, with knobs for every fault and cable move the tests and bench need.
#pragma once

#include "tools/simulator/FrameLog.h"
#include "tools/simulator/LineWriter.h"
#include "tools/simulator/RegisterBank.h"
#include "tools/simulator/RequestReader.h"
#include "tools/simulator/SerialLine.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

// How a write request is answered and whether its value is kept.
enum class WriteFault {
    None,             // ACK, value stored
    NakAndStore,      // NAK, value stored all the same
    NakWithoutStore,  // NAK, value not stored
    AckWithoutStore,  // ACK, value not stored
};

// A simulated KW3608 transmitter on a programming cable: a pseudo-terminal
// whose device path the program opens as its serial port, answered from this
// thread's event loop.
//
// Reads of registers 255, 254, 58, 12, 26, 34, 4, 8, 252 and 253 get
// 61, size + 2, the value, checksum. Writes of 58, 12, 26, 34, 4 and 8 with
// the register's size get ACK and are stored, whatever the value. NAK answers
// a write of a read-only or unknown register, a write or read whose length
// does not fit the register, and a read of an unknown register. A request
// with a bad checksum gets no answer, and neither does anything that is not
// a request. A request left incomplete for the inter-byte timeout is thrown
// away, as a device's receiver would.
//
// Every knob can be turned at any time; it acts on the requests that arrive
// after it.
class Transmitter : public QObject {
    Q_OBJECT
public:
    using StoreFunction = std::function<std::uint32_t(std::uint32_t written)>;

    explicit Transmitter(QObject* parent = nullptr);  // plugged in
    ~Transmitter() override;

    // The cable. The device path is to be read at call time: it is empty
    // while unplugged, and each plug-in brings a new pseudo-terminal.
    std::string DevicePath() const { return line_.DevicePath(); }
    bool Plugged() const { return line_.Plugged(); }
    void Unplug();
    void Plug();         // this transmitter again
    void PlugSwapped();  // the other transmitter instead (see SecondTransmitter)
    SerialLine& Line() { return line_; }

    // The transmitter end of the cable, while the line to the PC stays.
    // Taking the transmitter off: nothing answers, and a reply still going
    // out is cut off. Putting the other transmitter on (see
    // SecondTransmitter): from the next request on it answers, with its own
    // TXID and configuration; a second time brings this one back. Either puts
    // a transmitter on a cable left empty.
    void TakeOffCable();
    void PutBackOnCable();
    void PutOtherOnCable();
    bool OnCable() const { return onCable_; }

    // This transmitter's registers.
    RegisterBank& Registers() { return registers_; }
    const RegisterBank& Registers() const { return registers_; }
    // The transmitter that PlugSwapped and PutOtherOnCable bring in; a second
    // swap brings this one back. By default a KW3608 with TXID 654321 and a
    // configuration of its own: 90 and 50 °F, supervision 30 and measurement
    // 10 minutes, ambient sensor.
    RegisterBank& SecondTransmitter() { return second_; }

    // Pacing.
    void SetPacing(Pacing pacing) { writer_.SetPacing(pacing); }
    void SetReplyLatencyMs(int ms) { latency_ = std::chrono::milliseconds(ms); }
    void SetChunkGapMs(int ms) { writer_.SetChunkGapMs(ms); }
    void SetInterByteTimeoutMs(int ms);  // 0: wait for ever

    // Faults.
    void SetSilent(bool silent) { silent_ = silent; }  // no reply to anything
    void SetSilentFor(std::uint8_t reg, bool silent);  // no reply to reads or writes of reg
    void SetProbeAttached(bool attached) { probeAttached_ = attached; }  // else 252 is silent
    bool ProbeAttached() const { return probeAttached_; }
    void SetWriteFault(WriteFault fault) { writeFault_ = fault; }
    void SetWriteFault(std::uint8_t reg, WriteFault fault) { writeFaults_[reg] = fault; }
    // Writes land as sent again: no write fault, no store override.
    void ClearWriteFaults();
    // What a write to reg stores instead of the value written (bits as on
    // the wire); an empty function stores the value written.
    void SetStoreOverride(std::uint8_t reg, StoreFunction store);
    void StoreFixedValue(std::uint8_t reg, std::uint32_t bits);
    void StoreWithFlippedBit(std::uint8_t reg, int bit);
    // The checksum byte of each of the next count replies is one too high.
    void CorruptNextReplies(int count) { corruptReplies_ = count; }
    // Each reply is written in chunks starting at these offsets of what goes
    // on the line (noise included).
    void SetSplitOffsets(std::vector<std::size_t> offsets) { splitAt_ = std::move(offsets); }
    // Bytes put on the line before every reply.
    void SetNoiseBeforeReply(std::vector<std::uint8_t> noise) { noise_ = std::move(noise); }
    // A chattering device: once a reply has gone, these bytes follow it one
    // at a time, periodMs apart, whatever else happens on the line meanwhile;
    // the next reply given while the knob is set starts them over. Empty
    // bytes turn the knob off for later replies.
    void SetTrickleAfterReply(std::vector<std::uint8_t> bytes, int periodMs);
    // Another device: the product-type read is answered with this value.
    void SetForeignProductType(std::optional<std::uint32_t> pti) { foreignPti_ = pti; }
    // Reads of reg are answered with exactly these bytes.
    void SetScriptedReply(std::uint8_t reg, std::optional<std::vector<std::uint8_t>> bytes);
    // Back to a sound transmitter (pacing and registers stay).
    void ClearFaults();

    // The line log.
    const FrameLog& Log() const { return log_; }
    std::vector<FrameRecord> ReceivedFrames() const { return log_.ReceivedFrames(); }
    std::vector<FrameRecord> ReadsOf(std::uint8_t reg) const { return log_.ReadsOf(reg); }
    std::vector<FrameRecord> WritesTo(std::uint8_t reg) const { return log_.WritesTo(reg); }
    std::vector<FrameRecord> Replies() const { return log_.Replies(); }
    void ClearLog() { log_.Clear(); }
    // True while a reply is waiting for its latency or still going out.
    bool ReplyPending() const { return !writer_.Idle(); }
    // Bytes taken off the line so far, frames or not.
    std::size_t BytesReceived() const { return bytesReceived_; }

    static std::vector<std::uint8_t> Ack();
    static std::vector<std::uint8_t> Nak();

signals:
    // Emitted before the frame is answered, so a handler may still turn a
    // knob for this very request.
    void FrameReceived(const sim::FrameRecord& record);
    // Emitted once the reply's last byte has gone (or was lost).
    void FrameSent(const sim::FrameRecord& record);
    // A write request changed what a register holds (or stored into it the
    // value it already had), so a view of the registers can follow at once.
    void RegisterStored(std::uint8_t reg);

private:
    using Clock = std::chrono::steady_clock;
    using Bytes = std::vector<std::uint8_t>;

    void Receive(const std::uint8_t* bytes, std::size_t count);
    void Record(RequestReader::Event event, Clock::time_point at);
    void AbandonPartial();
    void CutOffReplies();
    std::optional<Bytes> Answer(const Bytes& request);
    std::optional<Bytes> AnswerRead(const Bytes& request);
    std::optional<Bytes> AnswerWrite(const Bytes& request);
    WriteFault FaultFor(std::uint8_t reg) const;
    void Store(std::uint8_t reg, std::uint32_t written);
    void Reply(Bytes frame, Clock::time_point requestAt);
    void RecordSent(const Bytes& noise, const Bytes& frame, bool delivered);
    void StartTrickle(Bytes bytes);
    void TrickleOne();

    SerialLine line_;
    LineWriter writer_;
    RequestReader reader_;
    QTimer interByteTimer_;
    RegisterBank registers_;
    RegisterBank second_;
    FrameLog log_;
    std::size_t bytesReceived_ = 0;

    bool onCable_ = true;
    std::chrono::milliseconds latency_{0};
    bool silent_ = false;
    std::set<std::uint8_t> silentRegisters_;
    bool probeAttached_ = true;
    WriteFault writeFault_ = WriteFault::None;
    std::map<std::uint8_t, WriteFault> writeFaults_;
    std::map<std::uint8_t, StoreFunction> storeOverrides_;
    int corruptReplies_ = 0;
    std::vector<std::size_t> splitAt_;
    Bytes noise_;
    Bytes trickle_;
    Bytes trickling_;  // what is still to follow the last reply
    QTimer trickleTimer_;
    std::optional<std::uint32_t> foreignPti_;
    std::map<std::uint8_t, Bytes> scriptedReplies_;
};

// Builds a frame: the bytes given (header, length byte, body) and their
// checksum.
std::vector<std::uint8_t> WithChecksum(std::vector<std::uint8_t> frame);

}  // namespace sim
