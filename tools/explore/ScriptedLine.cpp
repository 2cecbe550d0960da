// Delivering what the transmitter answered the way each event says: whole, split, corrupted, garbled, paired, late, expired or not at all.
#include "tools/explore/ScriptedLine.h"

#include "platform/Application.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace explore {

// The window's handler must be on the port already, as it is moved out here before the line puts
// its own in. That one holds this, so the line must stay where it is while the port can call it.
ScriptedLine::ScriptedLine(TnrComm& port, SenderFunction sender)
    : port_(port), window_(std::move(port.OnAfterReceive)), sender_(std::move(sender))
{
    port.OnAfterReceive = [this](QObject*, const std::uint8_t* bytes, std::uint32_t count) {
        Answered(bytes, count);
    };
}

// The reply left behind keeps the time of its own request, stored when its first bytes came.
// Moving out of awaited_ leaves it engaged, hence the reset.
void ScriptedLine::RequestSent(TimePoint at)
{
    requestedAt_ = at;
    if (HasAwaited()) {
        late_.push_back(std::move(*awaited_));
        ++lineFaults_;
    }
    awaited_.reset();
    latestAnsweredBy_.reset();
}

void ScriptedLine::Answered(const std::uint8_t* bytes, std::uint32_t count)
{
    // Later chunks join the same reply; its sender and request time are those of the first chunk.
    if (!awaited_)
        awaited_ = Reply{{}, sender_(), requestedAt_};
    awaited_->bytes.insert(awaited_->bytes.end(), bytes, bytes + count);
}

void ScriptedLine::ExpireLate(TimePoint requestedBefore)
{
    // The test is strict: a reply to a request sent at exactly this instant stays late. The order
    // is kept, so the back of expired_ is the latest moved.
    for (auto reply = late_.begin(); reply != late_.end();) {
        if (reply->requestedAt < requestedBefore) {
            expired_.push_back(std::move(*reply));
            reply = late_.erase(reply);
        } else {
            ++reply;
        }
    }
}

void ScriptedLine::CutOff()
{
    if (HasAwaited())
        ++lineFaults_;
    awaited_.reset();
}

// lastAnswerFrom_ and the fault count outlast the closing of the port.
void ScriptedLine::Clear()
{
    awaited_.reset();
    late_.clear();
    expired_.clear();
    latestAnsweredBy_.reset();
}

// As the port hands a chunk over: anything the handler throws goes to the
// application's exception display.
void ScriptedLine::Deliver(const std::vector<std::uint8_t>& bytes)
{
    if (!window_ || bytes.empty())
        return;
    CallHandler([&] { window_(&port_, bytes.data(), static_cast<std::uint32_t>(bytes.size())); });
}

void ScriptedLine::Arrived(const Reply& reply)
{
    lastAnswerFrom_ = reply.from;
    if (OnArrived)
        OnArrived(reply.from);
}

// Takes the reply off the line before the handler runs, so a request sent from inside the handler
// finds nothing left behind.
ScriptedLine::Reply ScriptedLine::TakeAwaited()
{
    Reply reply = std::move(*awaited_);
    awaited_.reset();
    return reply;
}

void ScriptedLine::DeliverWhole()
{
    const Reply reply = TakeAwaited();
    // Recorded before the delivery: if the handler sends the next request, RequestSent clears
    // latestAnsweredBy_, and setting it afterwards would mark that new request as answered.
    Arrived(reply);
    latestAnsweredBy_ = reply.from;
    Deliver(reply.bytes);
}

// Counted per line, which lives for one sequence, and mixed with the reply's
// last byte: the same sequence gives the same forms in every walk.
std::size_t ScriptedLine::NextForm(const Reply& reply)
{
    return faultsDelivered_++ + reply.bytes.back();
}

void ScriptedLine::DeliverSplit()
{
    const Reply reply = TakeAwaited();
    if (reply.bytes.size() < 2) {
        Arrived(reply);
        latestAnsweredBy_ = reply.from;
        Deliver(reply.bytes);
        return;
    }
    const std::size_t cut = 1 + NextForm(reply) % (reply.bytes.size() - 1);
    const auto middle = reply.bytes.begin() + static_cast<std::ptrdiff_t>(cut);
    Deliver({reply.bytes.begin(), middle});
    Arrived(reply);
    latestAnsweredBy_ = reply.from;
    Deliver({middle, reply.bytes.end()});
}

void ScriptedLine::DeliverByteByByte()
{
    const Reply reply = TakeAwaited();
    // The last byte is held back for after Arrived, since only with it is the reply whole.
    for (std::size_t i = 0; i + 1 < reply.bytes.size(); ++i)
        Deliver({reply.bytes[i]});
    Arrived(reply);
    latestAnsweredBy_ = reply.from;
    Deliver({reply.bytes.back()});
}

void ScriptedLine::DeliverCorrupted()
{
    Reply reply = TakeAwaited();
    ++lineFaults_;
    ++reply.bytes[NextForm(reply) % reply.bytes.size()];
    Deliver(reply.bytes);
}

void ScriptedLine::DeliverGarbled()
{
    Reply reply = TakeAwaited();
    ++lineFaults_;
    reply.bytes[0] ^= 0x40;
    Deliver(reply.bytes);
}

void ScriptedLine::DeliverWrongLength()
{
    Reply reply = TakeAwaited();
    ++lineFaults_;
    if (reply.bytes.size() > 1) {
        if (NextForm(reply) % 2 == 0)
            ++reply.bytes[1];
        else
            --reply.bytes[1];
    }
    Deliver(reply.bytes);
}

// The stray byte is the line's noise, not part of any frame; the reply
// behind it is whole. One that a frame could begin with may cost the window
// the reply after it: a fault of the line, after which the reply counts as
// neither arrived nor lost.
void ScriptedLine::DeliverAfterStrayByte()
{
    constexpr std::uint8_t strays[] = {0x00, 0x61, 0x06, 0x15};
    const Reply reply = TakeAwaited();
    const std::uint8_t stray = strays[NextForm(reply) % std::size(strays)];
    // Sized first, then filled: GCC 12 at -O2 misreads an insert behind a
    // one-element vector as a copy out of its bounds.
    std::vector<std::uint8_t> bytes(reply.bytes.size() + 1);
    bytes[0] = stray;
    std::copy(reply.bytes.begin(), reply.bytes.end(), bytes.begin() + 1);
    if (stray == 0x00) {
        Arrived(reply);
        latestAnsweredBy_ = reply.from;
    } else {
        ++lineFaults_;
    }
    Deliver(bytes);
}

void ScriptedLine::DeliverPair()
{
    const Reply reply = TakeAwaited();
    std::vector<std::uint8_t> bytes{0x15, 0x02, 0x17};
    // The late reply goes in front and is noted first, so lastAnswerFrom_ ends up naming the
    // awaited reply's sender.
    if (!late_.empty()) {
        const Reply earlier = std::move(late_.back());
        late_.pop_back();
        Arrived(earlier);
        bytes = earlier.bytes;
    }
    bytes.insert(bytes.end(), reply.bytes.begin(), reply.bytes.end());
    Arrived(reply);
    latestAnsweredBy_ = reply.from;
    Deliver(bytes);
}

void ScriptedLine::LoseAwaited()
{
    ++lineFaults_;
    awaited_.reset();
}

void ScriptedLine::WaitRanOut()
{
    if (HasAwaited())
        ++lineFaults_;
}

// The transmitter refused: its NAK takes the place of the reply.
void ScriptedLine::DeliverNak()
{
    if (HasAwaited())
        ++lineFaults_;
    awaited_.reset();
    Deliver({0x15, 0x02, 0x17});
}

// The latest of the replies left behind arrives; older ones stay behind it.
void ScriptedLine::DeliverLate()
{
    // latestAnsweredBy_ is left alone, as this reply belongs to an earlier request.
    const Reply reply = std::move(late_.back());
    late_.pop_back();
    Arrived(reply);
    Deliver(reply.bytes);
}

void ScriptedLine::DeliverExpired()
{
    const Reply reply = std::move(expired_.back());
    expired_.pop_back();
    Arrived(reply);
    Deliver(reply.bytes);
}

}  // namespace explore
