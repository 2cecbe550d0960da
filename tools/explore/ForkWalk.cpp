#include "tools/explore/ForkWalk.h"

#include "tools/explore/ChildProcess.h"
#include "tools/explore/ExploredSession.h"
#include "tools/explore/Explorer.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace explore {

namespace {

// How a child says it sent its record: a status the program's own code
// never exits with, so a child that ended any other way, an exit(0) deep in
// the window included, is reported rather than taken as done.
constexpr int RecordSent = 93;

// The environment variable that plants a fault for the walk's own test:
// "crash:SEQUENCE" or "hang:SEQUENCE", the sequence as --replay takes it.
constexpr const char* PlantedFaultVariable = "KW3608_EXPLORE_PLANTED_FAULT";

constexpr int WaitingEveryMs = 1000;

void WriteAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            EndChild(EXIT_FAILURE);  // the root is gone; its parent reports the rest
        written += static_cast<std::size_t>(done);
    }
}

}  // namespace

ForkWalk::ForkWalk(Explorer& explorer, std::size_t depth, std::chrono::seconds limit)
    : explorer_(explorer), depth_(depth), limit_(limit)
{
    if (const char* planted = std::getenv(PlantedFaultVariable)) {
        const std::string text(planted);
        const auto colon = text.find(':');
        if (colon != std::string::npos)
            planted_.emplace(text.substr(0, colon), text.substr(colon + 1));
    }
}

void ForkWalk::Walk(SessionState start, const Take& take, const std::function<void()>& waiting)
{
    const Sequence walk{start, {}};
    if (const std::size_t threads = ThreadsRunning(); threads != 1) {
        take({WalkRecord::Kind::Lost, walk, {},
              "was not walked: the explorer runs " + std::to_string(threads) +
                  " threads, and a process may be forked safely only with one"});
        return;
    }
    std::array<int, 2> ends{};
    if (::pipe(ends.data()) != 0)
        throw std::system_error(errno, std::generic_category(), "the fork walk's pipe");
    const pid_t leader = ForkFlushed();
    if (leader == 0) {
        ::close(ends[0]);
        pipe_ = ends[1];
        Lead(start);
    }
    ::close(ends[1]);
    if (leader < 0) {
        ::close(ends[0]);
        take({WalkRecord::Kind::Lost, walk, {}, "was not walked: fork failed (" + std::string(std::strerror(errno)) + ")"});
        return;
    }

    // Every process of the walk holds the write end; the pipe ends once the
    // last has ended.
    std::string bytes;
    std::array<char, 1 << 16> chunk{};
    for (;;) {
        pollfd readable{ends[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, WaitingEveryMs);
        if (ready > 0) {
            const ssize_t got = ::read(ends[0], chunk.data(), chunk.size());
            if (got == 0)
                break;
            if (got > 0) {
                bytes.append(chunk.data(), static_cast<std::size_t>(got));
                while (auto record = TakeRecord(bytes))
                    take(std::move(*record));
            } else if (errno != EINTR) {
                break;
            }
        } else if (ready < 0 && errno != EINTR) {
            break;
        }
        waiting();
    }
    ::close(ends[0]);
    if (!bytes.empty())
        take({WalkRecord::Kind::Lost, walk, {}, "sent a record that was cut short"});
    if (auto how = WaitForChild(leader, RecordSent, limit_))
        take({WalkRecord::Kind::Lost, walk, {}, "lost the process that leads the window into the state: it " + *how});
}

// The first process of the walk: leads a fresh window into start, then walks
// every sequence from there.
void ForkWalk::Lead(SessionState start)
{
    StopAfter(limit_);
    const auto session = explorer_.NewSession();
    Sequence sequence{start, {}};
    if (!session->Lead(start)) {
        WalkRecord record{WalkRecord::Kind::LeadFailed, sequence, Explorer::OutcomeOf(*session), {}};
        record.outcome.led = false;
        Send(record);
        EndChild(RecordSent);
    }
    StopAfter(std::chrono::seconds(0));
    if (const std::size_t threads = ThreadsRunning(); threads != 1) {
        SendLost(sequence, "was not walked: leading the window into the state left " + std::to_string(threads) +
                               " threads running, and a process may be forked safely only with one");
        EndChild(RecordSent);
    }
    Branch(*session, sequence);
    EndChild(RecordSent);
}

// A child for each next event, one at a time.
void ForkWalk::Branch(ExploredSession& session, Sequence& sequence)
{
    if (sequence.events.size() >= depth_)
        return;
    for (const Event event : AllEvents) {
        sequence.events.push_back(event);
        const pid_t child = ForkFlushed();
        if (child == 0)
            Extend(session, sequence);
        if (child < 0)
            SendLost(sequence, "was not tried: fork failed (" + std::string(std::strerror(errno)) + ")");
        else if (auto how = WaitForChild(child, RecordSent, limit_))
            SendLost(sequence, *how);
        sequence.events.pop_back();
    }
}

// A child: applies the sequence's last event, walks the longer sequences
// from there, then is judged as its own sequence.
void ForkWalk::Extend(ExploredSession& session, Sequence sequence)
{
    StopAfter(limit_);
    if (!session.Apply(sequence.events.back())) {
        WalkRecord record{WalkRecord::Kind::Judged, sequence, Explorer::OutcomeOf(session), {}};
        record.outcome.notApplicableAt = sequence.events.size() - 1;
        Send(record);
        EndChild(RecordSent);
    }
    StopAfter(std::chrono::seconds(0));
    Branch(session, sequence);
    StopAfter(limit_);
    PlantedFault(sequence);
    session.RunOn();
    Send({WalkRecord::Kind::Judged, sequence, Explorer::OutcomeOf(session), {}});
    EndChild(RecordSent);
}

void ForkWalk::Send(const WalkRecord& record) const
{
    // The trace's tail travels only with a violation, the one place it helps.
    if (record.outcome.violations.empty() && !record.outcome.traceTail.empty()) {
        WalkRecord withoutTrace = record;
        withoutTrace.outcome.traceTail.clear();
        WriteAll(pipe_, Encoded(withoutTrace));
        return;
    }
    WriteAll(pipe_, Encoded(record));
}

void ForkWalk::SendLost(const Sequence& sequence, std::string how) const
{
    Send({WalkRecord::Kind::Lost, sequence, {}, std::move(how)});
}

void ForkWalk::PlantedFault(const Sequence& sequence) const
{
    if (!planted_ || planted_->second != SequenceText(sequence))
        return;
    if (planted_->first == "crash") {
        // No core file for a crash the test asked for.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        std::abort();
    }
    if (planted_->first == "hang") {
        for (;;)
            ::pause();
    }
}

}  // namespace explore
