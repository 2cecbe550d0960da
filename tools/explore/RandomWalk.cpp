// The random deep walk: long sequences drawn from a seed, each on a window of
// its own, reported with the seed and the command that replays them.

#include "tools/explore/RandomWalk.h"

#include "tools/explore/ExploredSession.h"
#include "tools/explore/Explorer.h"

#include <iomanip>
#include <ostream>

namespace explore {

namespace {

using RealClock = std::chrono::steady_clock;

// Looked at only between walks, so a walk that takes longer than this delays the line until it is
// done.
constexpr auto ProgressEvery = std::chrono::seconds(10);
// A limit on the report and on the run: once this many violating walks are described, Run starts
// no further walk.
constexpr std::size_t DescribedViolations = 20;
// Draws per event kept: most events can happen in most states, and a walk
// that keeps drawing ones that cannot is cut short rather than spinning.
constexpr std::size_t DrawsPerEvent = 50;

double Seconds(RealClock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// SplitMix64's finaliser: every bit of the input reaches every bit out.
std::uint64_t Mixed(std::uint64_t value)
{
    // Without this addition an input of zero would stay zero, since the shifts, xors and
    // multiplications below all map zero to itself.
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

}  // namespace

// The starts are fetched once and kept. The list must not be empty, because WalkOnce draws an
// index up to its size minus one.
RandomWalk::RandomWalk(Explorer& explorer, std::ostream& report, std::ostream& progress)
    : explorer_(explorer), starts_(explorer.Starts()), report_(report), progress_(progress)
{
}

std::mt19937_64 RandomWalk::Generator(std::uint64_t seed, std::size_t walk)
{
    // The seed is mixed before the walk number is xored in. With the plain seed, walk 2 of seed 1
    // and walk 1 of seed 2 would both give 3 and so draw the same sequence.
    return std::mt19937_64(Mixed(Mixed(seed) ^ static_cast<std::uint64_t>(walk)));
}

void RandomWalk::Run(const Settings& settings)
{
    const auto began = RealClock::now();
    auto lastProgress = began;
    for (std::size_t walk = 0;; ++walk) {
        const auto now = RealClock::now();
        // The limits are tested only between walks, so a run can overshoot its duration by the
        // walk in hand. With walks set to 5, numbers 0 to 4 are tried; a walk whose lead failed
        // uses up its number too.
        if (walk > 0 && (now - began >= settings.duration || (settings.walks && walk >= *settings.walks) ||
                         described_ >= DescribedViolations))
            break;
        if (now - lastProgress >= ProgressEvery) {
            lastProgress = now;
            progress_ << "explore: random walk, " << std::fixed << std::setprecision(0) << Seconds(now - began)
                      << " s, " << figures_.walks << " walks, " << figures_.violating << " violating\n"
                      << std::flush;
        }
        WalkOnce(settings, walk);
        // Set once, at the end of the first violating walk, so the time includes the whole of that
        // walk.
        if (figures_.violating > 0 && !figures_.firstViolationAfter)
            figures_.firstViolationAfter = RealClock::now() - began;
    }
    figures_.elapsed = RealClock::now() - began;
}

void RandomWalk::WalkOnce(const Settings& settings, std::size_t walk)
{
    // The order of draws is part of what a seed means: first the start, then for each step the
    // time draw and, if that fails, an event index. Adding, dropping or reordering a draw gives
    // every seed different sequences.
    std::mt19937_64 random = Generator(settings.seed, walk);
    std::uniform_int_distribution<std::size_t> starts(0, starts_.size() - 1);
    std::uniform_int_distribution<std::size_t> events(0, AllEvents.size() - 1);
    std::bernoulli_distribution timeRunsOn(0.25);

    Sequence sequence{starts_[starts(random)], {}};
    auto session = explorer_.NewSession();
    // A failed lead still hands the session back, and is counted apart: it adds nothing to walks
    // or events.
    if (!session->Lead(sequence.start)) {
        explorer_.EndSession(std::move(session));
        ++figures_.leadFailures;
        report_ << "LEAD FAILED: the session did not reach " << StartName(sequence.start) << "\n";
        return;
    }
    // Only events that happened count towards length, while every draw counts towards the cap. A
    // length of 40 allows 2000 draws, after which the walk is judged with what it has.
    for (std::size_t draw = 0; sequence.events.size() < settings.length && draw < DrawsPerEvent * settings.length;
         ++draw) {
        const Event event = timeRunsOn(random) ? Event::TimeRunsOn : AllEvents[events(random)];
        if (session->Apply(event))
            sequence.events.push_back(event);
    }
    session->RunOn();
    // The outcome must be read before EndSession, which takes the session over.
    const Outcome outcome = Explorer::OutcomeOf(*session);
    explorer_.EndSession(std::move(session));

    ++figures_.walks;
    figures_.events += sequence.events.size();
    for (const AllowedOutcome allowed : outcome.allowed)
        ++figures_.allowed[allowed];
    if (outcome.violations.empty())
        return;
    // Counted before the limit on descriptions, so the total includes violating walks that are not
    // described.
    ++figures_.violating;
    if (described_ >= DescribedViolations)
        return;
    ++described_;
    report_ << "VIOLATION " << described_ << " (random walk " << walk << " of seed " << settings.seed << "):\n";
    for (const std::string& violation : outcome.violations)
        report_ << "  " << violation << "\n";
    report_ << InWords(sequence) << "  replay: " << ReplayCommand(sequence) << "\n" << std::flush;
}

void RandomWalk::PrintTotals(const Settings& settings) const
{
    // Takes the settings Run was given, since the figures do not keep them. The length printed is
    // the one asked for; the event total shows what was really applied.
    report_ << "explore: random walk of seed " << settings.seed << ": " << figures_.walks << " walks of "
            << settings.length << " events (" << figures_.events << " events), " << figures_.violating
            << " with violations, in " << std::fixed << std::setprecision(1) << Seconds(figures_.elapsed) << " s";
    if (figures_.firstViolationAfter)
        report_ << "; the first violation after " << Seconds(*figures_.firstViolationAfter) << " s";
    report_ << "\n";
    for (const auto& [allowed, count] : figures_.allowed)
        report_ << "explore: " << count << " walks met the allowed outcome " << TextOf(allowed).name << ": "
                << TextOf(allowed).why << "\n";
    if (figures_.violating > 0) {
        // The same seed and length give the same walks in the same order, but where the duration
        // ends the run depends on the machine's speed, so a rerun may stop earlier or later.
        report_ << "explore: the whole run again: kw3608-explore --random " << settings.duration.count()
                << " --seed " << settings.seed << " --length " << settings.length;
        if (settings.walks)
            report_ << " --walks " << *settings.walks;
        report_ << "\n";
    }
}

}  // namespace explore
