// The line between the window and the simulated transmitter in the explorer's hand: each reply held back until an event says how it arrives.
#pragma once

#include "platform/TnrComm.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace explore {

// The line between the window and the simulated transmitter, held in the
// explorer's hand. What the transmitter answers is kept back until an event
// says how it arrives: whole, in two chunks, with a bad checksum, or not at
// all. A reply still kept back when the window sends its next request stays
// on the line, to arrive late if an event says so. Whatever arrives goes to
// the window's own receive handler, as the port would hand it over.
class ScriptedLine {
public:
    // Tells which transmitter is sending: its TXID.
    using SenderFunction = std::function<std::uint32_t()>;

    // Takes over the port's receive event: what the transmitter puts on the
    // line is kept here, and the window's handler is what the line delivers
    // to.
    ScriptedLine(TnrComm& port, SenderFunction sender);

    using TimePoint = std::chrono::steady_clock::time_point;

    // The window sent a request at this instant: a reply still kept back for
    // the one before becomes a late reply.
    void RequestSent(TimePoint at);
    // The transmitter put bytes on the line.
    void Answered(const std::uint8_t* bytes, std::uint32_t count);
    // What is on the line is lost: the reply being sent when the transmitter
    // that sent it was taken off, or everything when the port closed (and
    // with it what the window learnt of its latest request).
    void CutOff();
    void Clear();
    // The replies left behind never arrive (the line has calmed down).
    void DropLate()
    {
        late_.clear();
        expired_.clear();
    }
    // The replies left behind by requests sent before this instant have
    // outlived their request's wait: they arrive, if at all, as expired ones.
    void ExpireLate(TimePoint requestedBefore);

    bool HasAwaited() const { return awaited_.has_value() && !awaited_->bytes.empty(); }
    bool HasLate() const { return !late_.empty(); }
    bool HasExpired() const { return !expired_.empty(); }
    // The faults below each come in several forms (where a reply is split,
    // which byte is changed, ...); the form turns with every reply the line
    // delivers and with the reply's own checksum, so that over a walk every
    // form meets many requests while a sequence replays the same.
    void DeliverWhole();
    // Split after one of its bytes.
    void DeliverSplit();
    // Each byte in a chunk of its own: every place a reply can be split.
    void DeliverByteByByte();
    // One byte changed: header, length, a value byte or the checksum.
    void DeliverCorrupted();
    // The header byte changed.
    void DeliverGarbled();
    // The length byte one too large or one too small.
    void DeliverWrongLength();
    // A stray byte on the line just before the reply, in the same chunk:
    // 0x00, or one a frame could begin with (0x61, ACK, NAK).
    void DeliverAfterStrayByte();
    // A reply left behind (or, with none, a NAK) and the awaited reply
    // together in one chunk.
    void DeliverPair();
    void LoseAwaited();
    // The window's wait ran out with the reply still on its way: whenever it
    // arrives, it is late.
    void WaitRanOut();
    void DeliverNak();
    void DeliverLate();
    // The latest reply whose request's wait had run out arrives.
    void DeliverExpired();

    // How many replies the transmitter sent did not reach the window whole
    // (lost, corrupted, cut off, left behind): the line's faults so far.
    int LineFaults() const { return lineFaults_; }

    // Told each time a reply reaches the window whole, with its sender.
    std::function<void(std::uint32_t from)> OnArrived;

    // The TXID of the transmitter whose reply last reached the window whole
    // (awaited or late); nothing before any did.
    std::optional<std::uint32_t> LastAnswerFrom() const { return lastAnswerFrom_; }
    // Whether the reply to the window's latest request reached it whole, and
    // from which transmitter.
    std::optional<std::uint32_t> LatestRequestAnsweredBy() const { return latestAnsweredBy_; }

private:
    struct Reply {
        std::vector<std::uint8_t> bytes;
        std::uint32_t from = 0;
        TimePoint requestedAt;
    };

    // A number that picks the form of the next fault on this reply.
    std::size_t NextForm(const Reply& reply);
    void Deliver(const std::vector<std::uint8_t>& bytes);
    Reply TakeAwaited();
    void Arrived(const Reply& reply);

    TnrComm& port_;
    TnrComm::ReceiveHandler window_;
    SenderFunction sender_;
    TimePoint requestedAt_;
    std::optional<Reply> awaited_;
    std::vector<Reply> late_;
    std::vector<Reply> expired_;
    int lineFaults_ = 0;
    std::size_t faultsDelivered_ = 0;
    std::optional<std::uint32_t> lastAnswerFrom_;
    std::optional<std::uint32_t> latestAnsweredBy_;
};

}  // namespace explore
