// kw3608-explore: every sequence of up to N events (the line, the
// transmitter's end of the cable, the cable, the operator, time) from every
// session state, run on the real window against the simulated transmitter
// and judged by its registers. Exits 1 when a sequence violated what the
// program promises, 3 when a state could not be reached, 4 when a sequence
// was not finished (its beginning did not happen again on a window led the
// same way).

#include "platform/Application.h"
#include "tools/commandline/CommandLine.h"
#include "tools/drive/ManualClock.h"
#include "tools/drive/RecordAway.h"
#include "tools/explore/Enumeration.h"
#include "tools/explore/Explorer.h"
#include "tools/explore/RandomWalk.h"
#include "tools/simulator/SerialLine.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Turns the command line into one job on a single Explorer, and the job's result into the exit
// status. Listing the starts, replaying one sequence, the random walk and the enumeration are
// looked for in that order, and the first one asked for ends the program. The clock, the
// application and the in-process line are set up before the Explorer, which is handed the clock.
// Options are read by the job that needs them, so --depth and --walk have no effect on a replay.
constexpr std::uint64_t MaxDepth = 8;
constexpr int LeadFailed = 3;
constexpr int SequenceLost = 4;
constexpr std::uint64_t MaxRandomSeconds = 24 * 3600;
constexpr std::uint64_t MaxRandomLength = 1000;

// Tries the sequence once and prints what it came to. A start that was not reached returns 3
// before any trace or verdict is printed. Otherwise only violations decide the status: allowed
// outcomes and an event that could not happen are printed and still give 0.
int Replay(explore::Explorer& explorer, const explore::Sequence& sequence)
{
    const explore::Outcome outcome = explorer.Try(sequence, true);
    std::cout << explore::InWords(sequence);
    if (!outcome.led) {
        std::cout << "the session did not reach " << explore::StartName(sequence.start) << "\n";
        return LeadFailed;
    }
    std::cout << "the window's trace:\n";
    for (const std::string& message : outcome.traceTail)
        std::cout << "    " << message << "\n";
    // The index counts from 0 and the report from 1, so index 2 is printed as event 3.
    if (outcome.notApplicableAt)
        std::cout << "event " << *outcome.notApplicableAt + 1 << " could not happen there\n";
    for (const explore::AllowedOutcome allowed : outcome.allowed)
        std::cout << "allowed outcome " << explore::TextOf(allowed).name << ": " << explore::TextOf(allowed).why
                  << "\n";
    for (const std::string& violation : outcome.violations)
        std::cout << "VIOLATION: " << violation << "\n";
    if (outcome.violations.empty())
        std::cout << "no violation\n";
    return outcome.violations.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so this has to come
    // before it. A value already in the environment is kept, which lets a run use another platform
    // than offscreen.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Time moves only when the explorer says so; the dispatcher belongs to
    // the application from here on.
    auto* clock = new drive::ManualClock;
    // Qt takes a dispatcher for the main thread only while none is installed, and the application
    // object installs its own if it finds none. This call therefore has to stay above the next
    // line.
    QCoreApplication::setEventDispatcher(clock);
    TApplication app(argc, argv);
    drive::KeepRecordOutOfDocuments();
    // The transmitter's cable lives in this process: the window's port opens
    // its line by its path, without a device.
    sim::SerialLine::SetInProcess(true);

    tools::CommandLine line("kw3608-explore",
                            "Runs every short sequence of events from every session state of the KW3608 "
                            "Programmer against a simulated transmitter.");
    const QCommandLineOption depthOption("depth", "Events per sequence, at most; 1 to 8 (default 3).", "N", "3");
    const QCommandLineOption fromOption(
        "from", "Start only from this state (its name, e.g. CHECKING, or SUCCESS#3 for a later entry).", "STATE");
    const QCommandLineOption shareOption(
        "share", "Take only the start states whose place in the list modulo M is K (for runs spread over machines).",
        "K/M");
    const QCommandLineOption replayOption(
        "replay", "Replay one sequence, START:event,event,... as a violation report gives it.", "SEQUENCE");
    const QCommandLineOption walkOption(
        "walk", "How the sequences are walked, both with the same figures: reuse (the default: a window is led "
                "for each sequence tried, none for one that ends early) or fresh (a window led for every sequence).",
        "WALK", "reuse");
    const QCommandLineOption listOption("list-states", "Print the name of every start state, one a line, and exit.");
    const QCommandLineOption randomOption(
        "random", "Instead of every short sequence: long random sequences for this many seconds (the random walk).",
        "SECONDS");
    const QCommandLineOption seedOption(
        "seed", "The random walk's seed (default: a new one, printed, so that the run can be repeated).", "N");
    const QCommandLineOption lengthOption("length", "Events in each random walk (default 40).", "N", "40");
    const QCommandLineOption walksOption("walks", "Stop the random walk after this many walks.", "N");
    line.Parse(app, {depthOption, fromOption, shareOption, replayOption, walkOption, listOption,
                     randomOption, seedOption, lengthOption, walksOption});
    explore::Explorer explorer(*clock);
    // A start's place in this list, counted from 0, is what --share goes by when no --from narrows
    // the list.
    if (line.IsSet(listOption)) {
        for (const explore::Start& start : explorer.Starts())
            std::cout << explore::StartName(start) << "\n";
        return 0;
    }
    if (line.IsSet(replayOption)) {
        const auto sequence = explore::ParseSequence(line.Text(replayOption));
        // An unknown name or word leaves the sequence empty. Fail has to end the program here,
        // because the replay below dereferences it.
        if (!sequence)
            line.Fail("--replay \"" + line.Text(replayOption) +
                      "\" is not START:event,...; the events are: " + explore::EventWords() + ".");
        return Replay(explorer, *sequence);
    }

    if (line.IsSet(randomOption)) {
        explore::RandomWalk::Settings settings;
        settings.duration =
            std::chrono::seconds(line.WholeNumber(randomOption, 1, MaxRandomSeconds, "a number of seconds"));
        // A random_device draw is 32 bits wide, so two draws fill the seed: draws of 1 and 2 give
        // 0x0000000100000002. The first is widened before the shift, since shifting a 32-bit value
        // by 32 is undefined.
        settings.seed = line.IsSet(seedOption) ? line.WholeNumber(seedOption, 0, UINT64_MAX, "a seed")
                                               : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
        settings.length = line.WholeNumber(lengthOption, 1, MaxRandomLength, "a number of events");
        if (line.IsSet(walksOption))
            settings.walks = line.WholeNumber(walksOption, 1, UINT64_MAX, "a number of walks");
        // The seed goes out before the walk begins, and endl flushes it, so even a run that is cut
        // short can be repeated.
        std::cout << "explore: random walk of seed " << settings.seed << ", " << settings.length
                  << " events a walk, for " << settings.duration.count() << " s" << std::endl;
        explore::RandomWalk walk(explorer, std::cout, std::cerr);
        walk.Run(settings);
        walk.PrintTotals(settings);
        // Violations come first: a program changed so that a start is no
        // longer reached (a planted fault's copy) still reports what it did
        // wrong. Either way the run fails.
        if (walk.Totals().violating > 0)
            return 1;
        return walk.Totals().leadFailures > 0 ? LeadFailed : 0;
    }

    // The range of 1 to 8 is what makes the narrowing to int lossless.
    const int depth = static_cast<int>(line.WholeNumber(depthOption, 1, MaxDepth, "a number of events"));
    std::vector<explore::Start> starts;
    if (line.IsSet(fromOption)) {
        const auto start = explore::StartNamed(line.Text(fromOption));
        if (!start)
            line.Fail("--from \"" + line.Text(fromOption) +
                      "\" is not the name of a start state (a session state, or one with #N as --list-states "
                      "gives it).");
        starts = {*start};
    } else {
        starts = explorer.Starts();
    }
    // The share is taken after --from. Of ten starts, 1/3 keeps those at places 1, 4 and 7, and
    // the shares 0/3, 1/3 and 2/3 together cover every start exactly once. With a single start
    // from --from, only share 0 keeps it and the others explore an empty list.
    if (line.IsSet(shareOption)) {
        const std::string share = line.Text(shareOption);
        const auto slash = share.find('/');
        char* end = nullptr;
        const long part = std::strtol(share.c_str(), &end, 10);
        // Without a slash the divisor becomes 0, which the check below refuses just as it refuses
        // a written 0, before it could reach the modulo.
        const long parts = slash == std::string::npos ? 0 : std::strtol(share.c_str() + slash + 1, nullptr, 10);
        // The first number has to end exactly at the slash, so "1x/3" is refused: strtol stops at
        // the x.
        if (end != share.c_str() + slash || parts < 1 || part < 0 || part >= parts)
            line.Fail("--share \"" + share + "\" is not K/M with 0 <= K < M.");
        std::vector<explore::Start> shared;
        for (std::size_t i = 0; i < starts.size(); ++i)
            if (static_cast<long>(i % static_cast<std::size_t>(parts)) == part)
                shared.push_back(starts[i]);
        starts = std::move(shared);
    }

    auto walk = explore::Enumeration::Walk::Reuse;
    const std::string walkName = line.Text(walkOption);
    if (walkName == "fresh")
        walk = explore::Enumeration::Walk::Fresh;
    else if (walkName != "reuse")
        line.Fail("--walk \"" + walkName + "\" is not reuse or fresh.");
    explore::Enumeration enumeration(explorer, std::cout, std::cerr, walk);
    enumeration.Explore(starts, depth);
    // The number of starts is what --from and --share left, not the length of the full list.
    enumeration.PrintTotals(depth, starts.size());
    // A start that was not reached outranks a lost sequence, and both outrank violations. The
    // random walk ranks them the other way: one unreached start and five violations return 3 here
    // and 1 there.
    if (enumeration.Totals().leadFailures > 0)
        return LeadFailed;
    if (enumeration.Totals().lost > 0)
        return SequenceLost;
    return enumeration.Totals().violating > 0 ? 1 : 0;
}
