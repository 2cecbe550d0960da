#include "tools/explore/ScriptedLine.h"

#include "platform/Application.h"

#include <utility>

namespace explore {

ScriptedLine::ScriptedLine(TnrComm& port, SenderFunction sender)
    : port_(port), window_(std::move(port.OnAfterReceive)), sender_(std::move(sender))
{
    port.OnAfterReceive = [this](QObject*, const std::uint8_t* bytes, std::uint32_t count) {
        Answered(bytes, count);
    };
}

void ScriptedLine::RequestSent(TimePoint at)
{
    requestedAt_ = at;
    if (HasAwaited())
        late_.push_back(std::move(*awaited_));
    awaited_.reset();
    latestAnsweredBy_.reset();
}

void ScriptedLine::Answered(const std::uint8_t* bytes, std::uint32_t count)
{
    if (!awaited_)
        awaited_ = Reply{{}, sender_(), requestedAt_};
    awaited_->bytes.insert(awaited_->bytes.end(), bytes, bytes + count);
}

void ScriptedLine::ExpireLate(TimePoint requestedBefore)
{
    std::erase_if(late_, [&](const Reply& reply) { return reply.requestedAt < requestedBefore; });
}

void ScriptedLine::CutOff()
{
    awaited_.reset();
}

void ScriptedLine::Clear()
{
    awaited_.reset();
    late_.clear();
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

void ScriptedLine::DeliverWhole()
{
    const Reply reply = std::move(*awaited_);
    awaited_.reset();
    Arrived(reply);
    latestAnsweredBy_ = reply.from;
    Deliver(reply.bytes);
}

void ScriptedLine::DeliverSplit()
{
    const Reply reply = std::move(*awaited_);
    awaited_.reset();
    const auto middle = reply.bytes.begin() + static_cast<std::ptrdiff_t>(reply.bytes.size() / 2);
    Deliver({reply.bytes.begin(), middle});
    Arrived(reply);
    latestAnsweredBy_ = reply.from;
    Deliver({middle, reply.bytes.end()});
}

void ScriptedLine::DeliverCorrupted()
{
    Reply reply = std::move(*awaited_);
    awaited_.reset();
    ++reply.bytes.back();
    Deliver(reply.bytes);
}

void ScriptedLine::LoseAwaited()
{
    awaited_.reset();
}

// The transmitter refused: its NAK takes the place of the reply.
void ScriptedLine::DeliverNak()
{
    awaited_.reset();
    Deliver({0x15, 0x02, 0x17});
}

// The latest of the replies left behind arrives; older ones stay behind it.
void ScriptedLine::DeliverLate()
{
    const Reply reply = std::move(late_.back());
    late_.pop_back();
    Arrived(reply);
    Deliver(reply.bytes);
}

}  // namespace explore
