/*
 * Turns walk records into bytes and takes them back out of a growing buffer, as the reader of a
 * pipe would. Taking a record removes its bytes from the buffer, and an incomplete record yields
 * nothing until more bytes arrive. Bytes that are complete but make no sense must throw instead.
 */
#include "tools/explore/WalkRecord.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using explore::Event;
using explore::WalkRecord;

void ExpectSame(const WalkRecord& taken, const WalkRecord& sent)
{
    EXPECT_EQ(taken.kind, sent.kind);
    EXPECT_EQ(explore::SequenceText(taken.sequence), explore::SequenceText(sent.sequence));
    EXPECT_EQ(taken.outcome.led, sent.outcome.led);
    EXPECT_EQ(taken.outcome.notApplicableAt, sent.outcome.notApplicableAt);
    EXPECT_EQ(taken.outcome.violations, sent.outcome.violations);
    EXPECT_EQ(taken.outcome.allowed, sent.outcome.allowed);
    EXPECT_EQ(taken.outcome.traceTail, sent.outcome.traceTail);
    EXPECT_EQ(taken.lostHow, sent.lostHow);
}

// What a forked process of the walk sends must reach the walk's root as it
// was sent, one record after another, whatever chunks the pipe hands over.
TEST(WalkRecordTest, RecordsArriveAsSentWhateverTheChunks)
{
    // The four records set different fields away from their defaults, so a field dropped on the
    // way shows up in at least one comparison.
    WalkRecord violating{WalkRecord::Kind::Judged,
                         {CHECKING, {Event::OtherTransmitterPutOn, Event::UpdatePressed}},
                         {},
                         {}};
    violating.outcome.violations = {"\"Transmitter programmed\" while register 26 holds 80", ""};
    violating.outcome.allowed = {explore::AllowedOutcome::UpdateWhileScanStartsOver,
                                 explore::AllowedOutcome::FailedAcrossPutBack};
    violating.outcome.traceTail = {"TX: 61 03 FC 60", "RX: 61 07 FC 01 E2 40 00 8B"};
    WalkRecord endedEarly{WalkRecord::Kind::Judged, {SUCCESS, {Event::TimerFires, Event::LateReply}}, {}, {}};
    endedEarly.outcome.notApplicableAt = 1;
    WalkRecord leadFailed{WalkRecord::Kind::LeadFailed, {FAILED, {}}, {}, {}};
    leadFailed.outcome.led = false;
    const WalkRecord lost{WalkRecord::Kind::Lost, {SCAN_NEXT, {Event::ReadPressed}}, {}, "crashed: signal 11"};
    const WalkRecord sent[] = {violating, endedEarly, leadFailed, lost};

    std::string wire;
    for (const WalkRecord& record : sent)
        wire += explore::Encoded(record);
    // One byte at a time cuts through every field, 3 and 7 drift across the four-byte ones, and
    // the full size brings all four records at once.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, wire.size()}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        std::string arrived;
        std::size_t taken = 0;
        for (std::size_t at = 0; at < wire.size(); at += chunk) {
            arrived += wire.substr(at, chunk);
            // A loop, because one chunk can complete several records. What is left of an
            // unfinished one stays in the buffer for the next chunk.
            while (auto record = explore::TakeRecord(arrived)) {
                // Stops before a surplus record would index past the end of the sent ones.
                ASSERT_LT(taken, std::size(sent));
                ExpectSame(*record, sent[taken++]);
            }
        }
        EXPECT_EQ(taken, std::size(sent));
        EXPECT_TRUE(arrived.empty());
    }
}

// Bytes that are no record are an error, never a record made up of them.
TEST(WalkRecordTest, BytesThatAreNoRecordAreRefused)
{
    const std::string record = explore::Encoded({WalkRecord::Kind::Lost, {CHECKING, {Event::Nak}}, {}, "hung"});
    std::string unknownKind = record;
    // The first four bytes hold the record's length, so the kind begins at index 4.
    unknownKind[4] = 9;
    std::string noSequence = record;
    noSequence[8 + 4] = 'X';  // the state's name begins after the kind and the text's length
    std::string shortLength = record;
    // The announced length is now too small for the contents. A larger one would merely look like
    // a record still arriving.
    shortLength[0] = static_cast<char>(shortLength[0] - 1);
    // Each string is copied because TakeRecord changes the buffer it is given.
    for (std::string bytes : {unknownKind, noSequence, shortLength}) {
        EXPECT_THROW(explore::TakeRecord(bytes), std::runtime_error);
    }
}

}  // namespace
