// The explorer's scripted line: answers held until an event says how they arrive, replies left behind, lost, corrupted or late, and waits that run out.
#include "tools/explore/ScriptedLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes TxidReply{0x61, 0x05, 0x01, 0xE2, 0x40, 0x89};
const Bytes TempReply{0x61, 0x06, 0x00, 0x00, 0x91, 0x42, 0x3A};
const explore::ScriptedLine::TimePoint Now{};

// A port whose receive event the line takes over: what the line delivers is
// recorded chunk by chunk, as the window's handler would get it.
class ScriptedLineTest : public ::testing::Test {
protected:
    ScriptedLineTest()
    {
        port.OnAfterReceive = [this](QObject*, const std::uint8_t* bytes, std::uint32_t count) {
            delivered.emplace_back(bytes, bytes + count);
        };
        line = std::make_unique<explore::ScriptedLine>(port, [this] { return sender; });
        line->OnArrived = [this](std::uint32_t from) { arrivals.push_back(from); };
    }

    // The transmitter puts bytes on the line, as the port's receive event
    // hands them over.
    void Answer(const Bytes& bytes)
    {
        port.OnAfterReceive(&port, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    TnrComm port;
    std::uint32_t sender = 123456;
    std::unique_ptr<explore::ScriptedLine> line;
    std::vector<Bytes> delivered;
    std::vector<std::uint32_t> arrivals;
};

TEST_F(ScriptedLineTest, AnAnswerIsKeptBackUntilAnEventSaysHowItArrives)
{
    line->RequestSent(Now);
    Answer(TxidReply);
    EXPECT_TRUE(delivered.empty());
    ASSERT_TRUE(line->HasAwaited());

    line->DeliverSplit();
    EXPECT_EQ(delivered, (std::vector<Bytes>{{0x61, 0x05, 0x01}, {0xE2, 0x40, 0x89}}));
    EXPECT_FALSE(line->HasAwaited());
    EXPECT_EQ(line->LatestRequestAnsweredBy(), 123456u);
    EXPECT_EQ(arrivals, std::vector<std::uint32_t>{123456});
}

// Only a reply that arrives whole counts as the transmitter's answer.
TEST_F(ScriptedLineTest, ACorruptedLostOrRefusedReplyIsNoAnswer)
{
    line->RequestSent(Now);
    Answer(TxidReply);
    line->DeliverCorrupted();
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_EQ(delivered[0].size(), TxidReply.size());
    EXPECT_NE(delivered[0], TxidReply);

    line->RequestSent(Now);
    Answer(TxidReply);
    line->DeliverNak();
    line->RequestSent(Now);
    Answer(TxidReply);
    line->LoseAwaited();
    EXPECT_EQ(delivered.back(), (Bytes{0x15, 0x02, 0x17}));
    EXPECT_EQ(delivered.size(), 2u);
    EXPECT_FALSE(line->HasAwaited());
    EXPECT_FALSE(line->LatestRequestAnsweredBy().has_value());
    EXPECT_TRUE(arrivals.empty());
}

// A reply still kept back when the next request goes out can arrive later,
// from the transmitter that sent it, and it is no answer to the new request.
TEST_F(ScriptedLineTest, AReplyLeftBehindArrivesLateFromItsOwnSender)
{
    line->RequestSent(Now);
    Answer(TempReply);
    sender = 654321;
    line->RequestSent(Now);
    Answer(TxidReply);
    ASSERT_TRUE(line->HasLate());

    line->DeliverLate();
    EXPECT_EQ(delivered, std::vector<Bytes>{TempReply});
    EXPECT_EQ(line->LastAnswerFrom(), 123456u);
    EXPECT_FALSE(line->LatestRequestAnsweredBy().has_value());
    EXPECT_FALSE(line->HasLate());

    line->DeliverWhole();
    EXPECT_EQ(delivered.back(), TxidReply);
    EXPECT_EQ(line->LastAnswerFrom(), 654321u);
    EXPECT_EQ(line->LatestRequestAnsweredBy(), 654321u);
}

// A reply whose request's wait ran out is no longer late but expired: it
// arrives only when an event says so.
TEST_F(ScriptedLineTest, AReplyLeftBehindExpiresWithItsRequestsTimeout)
{
    using std::chrono::milliseconds;
    line->RequestSent(Now);
    Answer(TempReply);
    line->RequestSent(Now + milliseconds(10));
    Answer(TxidReply);
    line->ExpireLate(Now);
    EXPECT_TRUE(line->HasLate());
    EXPECT_FALSE(line->HasExpired());
    line->ExpireLate(Now + milliseconds(1));
    EXPECT_FALSE(line->HasLate());
    EXPECT_TRUE(line->HasExpired());
    EXPECT_TRUE(line->HasAwaited());

    line->DeliverExpired();
    EXPECT_EQ(delivered, std::vector<Bytes>{TempReply});
    EXPECT_FALSE(line->HasExpired());
    line->DropLate();
    EXPECT_TRUE(line->HasAwaited());
}

struct DeliveryCase {
    const char* name;
    void (explore::ScriptedLine::*deliver)();
    std::vector<Bytes> chunks;
    // Whether the reply counts as the transmitter's answer, whole.
    bool answer;
};

// Every way the awaited reply can arrive: the chunks the window's handler
// gets, and whether the line counts a fault.
TEST_F(ScriptedLineTest, EachDeliveryHandsOverItsChunksAndCountsItsFaults)
{
    const DeliveryCase cases[] = {
        {"whole", &explore::ScriptedLine::DeliverWhole, {TxidReply}, true},
        {"byte by byte",
         &explore::ScriptedLine::DeliverByteByByte,
         {{0x61}, {0x05}, {0x01}, {0xE2}, {0x40}, {0x89}},
         true},
        {"header changed", &explore::ScriptedLine::DeliverGarbled, {{0x21, 0x05, 0x01, 0xE2, 0x40, 0x89}}, false},
        {"paired with a NAK",
         &explore::ScriptedLine::DeliverPair,
         {{0x15, 0x02, 0x17, 0x61, 0x05, 0x01, 0xE2, 0x40, 0x89}},
         true},
        {"lost", &explore::ScriptedLine::LoseAwaited, {}, false},
    };
    for (const DeliveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        delivered.clear();
        const int faults = line->LineFaults();
        line->RequestSent(Now);
        Answer(TxidReply);
        (line.get()->*c.deliver)();
        EXPECT_EQ(delivered, c.chunks);
        EXPECT_EQ(line->LatestRequestAnsweredBy().has_value(), c.answer);
        EXPECT_EQ(line->LineFaults() - faults, c.answer ? 0 : 1);
    }
}

// A fault that comes in several forms takes each of them in turn as replies
// go by: a split after every byte, a change to every byte (header, length,
// value, checksum), the length one too large and one too small, every stray
// byte. Only a stray 0x00 leaves the reply an answer; the other faults cost
// the window the reply, each counted once.
TEST_F(ScriptedLineTest, EveryFormOfAFaultComesRoundAsRepliesGoBy)
{
    const auto deliverEach = [this](void (explore::ScriptedLine::*deliver)(), auto&& note) {
        for (std::size_t i = 0; i < 2 * TxidReply.size(); ++i) {
            delivered.clear();
            const int faults = line->LineFaults();
            line->RequestSent(Now);
            Answer(TxidReply);
            (line.get()->*deliver)();
            ASSERT_FALSE(delivered.empty());
            note(faults);
        }
    };

    std::set<std::size_t> cuts;
    deliverEach(&explore::ScriptedLine::DeliverSplit, [&](int faults) {
        ASSERT_EQ(delivered.size(), 2u);
        Bytes joined = delivered[0];
        joined.insert(joined.end(), delivered[1].begin(), delivered[1].end());
        EXPECT_EQ(joined, TxidReply);
        EXPECT_EQ(line->LineFaults(), faults);
        cuts.insert(delivered[0].size());
    });
    EXPECT_EQ(cuts, (std::set<std::size_t>{1, 2, 3, 4, 5}));

    std::set<std::size_t> changed;
    deliverEach(&explore::ScriptedLine::DeliverCorrupted, [&](int faults) {
        ASSERT_EQ(delivered.size(), 1u);
        ASSERT_EQ(delivered[0].size(), TxidReply.size());
        std::size_t differing = 0;
        for (std::size_t at = 0; at < TxidReply.size(); ++at) {
            if (delivered[0][at] != TxidReply[at]) {
                ++differing;
                changed.insert(at);
            }
        }
        EXPECT_EQ(differing, 1u);
        EXPECT_EQ(line->LineFaults(), faults + 1);
    });
    EXPECT_EQ(changed, (std::set<std::size_t>{0, 1, 2, 3, 4, 5}));

    std::set<int> lengths;
    deliverEach(&explore::ScriptedLine::DeliverWrongLength, [&](int faults) {
        ASSERT_EQ(delivered.size(), 1u);
        lengths.insert(delivered[0][1]);
        EXPECT_EQ(line->LineFaults(), faults + 1);
    });
    EXPECT_EQ(lengths, (std::set<int>{0x04, 0x06}));

    std::set<std::uint8_t> strays;
    deliverEach(&explore::ScriptedLine::DeliverAfterStrayByte, [&](int faults) {
        ASSERT_EQ(delivered.size(), 1u);
        const std::uint8_t stray = delivered[0][0];
        strays.insert(stray);
        EXPECT_EQ(Bytes(delivered[0].begin() + 1, delivered[0].end()), TxidReply);
        EXPECT_EQ(line->LatestRequestAnsweredBy().has_value(), stray == 0x00) << int(stray);
        EXPECT_EQ(line->LineFaults(), faults + (stray == 0x00 ? 0 : 1)) << int(stray);
    });
    EXPECT_EQ(strays, (std::set<std::uint8_t>{0x00, 0x06, 0x15, 0x61}));
}

// A pair takes the reply left behind first, in the same chunk.
TEST_F(ScriptedLineTest, APairCarriesTheReplyLeftBehindBeforeTheAwaitedOne)
{
    line->RequestSent(Now);
    Answer(TempReply);
    line->RequestSent(Now);
    Answer(TxidReply);
    EXPECT_EQ(line->LineFaults(), 1) << "a reply left behind is a fault of the line";
    line->DeliverPair();
    Bytes both = TempReply;
    both.insert(both.end(), TxidReply.begin(), TxidReply.end());
    EXPECT_EQ(delivered, std::vector<Bytes>{both});
    EXPECT_FALSE(line->HasLate());
}

// The window's wait running out with the reply still coming makes it late.
TEST_F(ScriptedLineTest, AWaitThatRunsOutBeforeTheReplyIsAFault)
{
    line->WaitRanOut();
    EXPECT_EQ(line->LineFaults(), 0);
    line->RequestSent(Now);
    Answer(TxidReply);
    line->WaitRanOut();
    EXPECT_EQ(line->LineFaults(), 1);
}

// Taking the transmitter off cuts off only what it is sending; a closed port
// loses everything on the line and what the window learnt of its request.
TEST_F(ScriptedLineTest, CuttingOffLosesTheReplyBeingSentAndClearingLosesAll)
{
    line->RequestSent(Now);
    Answer(TempReply);
    line->RequestSent(Now);
    Answer(TxidReply);
    line->CutOff();
    EXPECT_FALSE(line->HasAwaited());
    EXPECT_TRUE(line->HasLate());

    line->RequestSent(Now);
    Answer(TxidReply);
    line->DeliverWhole();
    ASSERT_TRUE(line->LatestRequestAnsweredBy().has_value());
    line->Clear();
    EXPECT_FALSE(line->HasLate());
    EXPECT_FALSE(line->LatestRequestAnsweredBy().has_value());
}

}  // namespace
