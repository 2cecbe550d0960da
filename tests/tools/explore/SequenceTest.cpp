// A violation's replay command brings back exactly its sequence, every event has a word of its own, and unknown words are refused.
#include "tools/explore/Sequence.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using explore::Event;

// A violation's replay command must bring back exactly its sequence.
TEST(SequenceTest, TextGivesBackTheSequenceItWasMadeFrom)
{
    const explore::Sequence sequences[] = {
        {SCAN_BEGIN, {}},
        {MONITORING_TEMP, {Event::UpdatePressed, Event::TimerFires, Event::LateReply}},
        {FAILED, {Event::PortVanishes, Event::PortComesBack, Event::ReplySplit, Event::Nak}},
        {CHECKING, {Event::OtherTransmitterPutOn, Event::FirstTransmitterPutBack, Event::TransmitterTakenOff}},
        {explore::Start{SUCCESS, 9}, {Event::ProbeDetached}},
        {explore::Start{PREPARE_SUP_INTERVAL, 2}, {}},
        {explore::Start{MONITORING_BEGIN, 1, explore::Before::HalfPairReread}, {Event::UpdatePressed}},
        {explore::Start{SUCCESS, 3, explore::Before::HalfPairReread}, {Event::ReplyCorrupted}},
        {explore::Start{MONITORING_BEGIN, 1, explore::Before::NextKept}, {}},
    };
    for (const explore::Sequence& sequence : sequences) {
        const std::string text = explore::SequenceText(sequence);
        SCOPED_TRACE(text);
        const auto parsed = explore::ParseSequence(text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->start, sequence.start);
        EXPECT_EQ(parsed->events, sequence.events);
        EXPECT_EQ(explore::ReplayCommand(sequence), "kw3608-explore --replay " + text);
    }
    EXPECT_EQ(explore::SequenceText({MONITORING_TEMP, {Event::UpdatePressed, Event::TimerFires}}),
              "MONITORING_TEMP:update,timer");
    EXPECT_EQ(explore::SequenceText({explore::Start{SUCCESS, 3}, {Event::ReplyLost}}), "SUCCESS#3:lost");
    EXPECT_EQ(explore::SequenceText({explore::Start{SUCCESS, 3, explore::Before::HalfPairReread}, {Event::ReplyLost}}),
              "SUCCESS#3@half-pair-reread:lost");
}

TEST(SequenceTest, AnUnknownStateEntryOrEventIsRefused)
{
    // A later entry is #2 or more, in digits; the first has no number. What
    // came before follows an @, once, by its own name.
    for (const char* text : {"", "MONITORING_TEMP", "MONITORING:timer", "monitoring_temp:timer",
                             "CHECKING:timer,", "CHECKING:timer,,whole", "CHECKING:Timer", "CHECKING:timer;whole",
                             "SUCCESS#:timer", "SUCCESS#1:timer", "SUCCESS#0:timer", "SUCCESS#x:timer",
                             "SUCCESS#-2:timer", "SUCCESS#1000:timer", "SUCCESS@:timer", "SUCCESS@half-pair:timer",
                             "SUCCESS@half-pair-reread@next-kept:timer", "SUCCESS@next-kept#3:timer",
                             "@next-kept:timer"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(explore::ParseSequence(text).has_value());
    }
}

// Every event has a word of its own, which names it on the command line.
TEST(SequenceTest, EveryEventHasAWordOfItsOwn)
{
    std::set<std::string> words;
    for (const Event event : explore::AllEvents) {
        const std::string word(explore::Word(event));
        // The insert reports false when an earlier event already has this word.
        EXPECT_TRUE(words.insert(word).second) << word;
        EXPECT_EQ(explore::EventNamed(word), event) << word;
        EXPECT_FALSE(explore::Describe(event).empty()) << word;
    }
    EXPECT_FALSE(explore::EventNamed("nothing").has_value());
}

}  // namespace
