// Long random sequences of events from a seed, judged as the short ones are, to reach the deep corners no exhaustive depth gets to.
#pragma once

// Long random sequences of events, judged as the exhaustive walk judges its
// short ones: the deep corners (a second run after a re-read, a run cut
// short and begun again) that no exhaustive depth within reach gets to.

#include "tools/explore/AllowedOutcomes.h"
#include "tools/explore/Sequence.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <random>

namespace explore {

class Explorer;

// Each walk starts from a state drawn at random and applies events drawn at
// random, time running on to the next settled point about one draw in four,
// until it holds length events that could happen; then time runs on and
// the judge's verdict is taken. Walk i of a run draws from a generator seeded
// with the run's seed and i alone, so a seed names every walk of a run, and a
// violating walk is reported with the command that replays it by itself.
class RandomWalk {
public:
    struct Settings {
        std::uint64_t seed = 0;
        std::size_t length = 40;
        // The run ends after this long, or after this many walks, whichever
        // comes first (at least one walk).
        std::chrono::seconds duration{60};
        std::optional<std::size_t> walks;
    };

    struct Figures {
        std::size_t walks = 0;
        std::size_t events = 0;
        std::size_t violating = 0;
        std::size_t leadFailures = 0;
        std::map<AllowedOutcome, std::size_t> allowed;
        std::chrono::steady_clock::duration elapsed{};
        std::optional<std::chrono::steady_clock::duration> firstViolationAfter;
    };

    RandomWalk(Explorer& explorer, std::ostream& report, std::ostream& progress);

    void Run(const Settings& settings);
    const Figures& Totals() const { return figures_; }
    void PrintTotals(const Settings& settings) const;

    // The walk's own generator: the run's seed and the walk's number mixed,
    // so that neighbouring seeds and walks draw unrelated sequences.
    static std::mt19937_64 Generator(std::uint64_t seed, std::size_t walk);

private:
    void WalkOnce(const Settings& settings, std::size_t walk);

    Explorer& explorer_;
    // Where walks start, each drawn alike.
    std::vector<Start> starts_;
    std::ostream& report_;
    std::ostream& progress_;
    Figures figures_;
    std::size_t described_ = 0;
};

}  // namespace explore
