// The bench's line and trace views: frames time-stamped with sender, bytes and meaning, noise and lost replies marked, rows held back while paused.
#include "tools/bench/LineView.h"
#include "tools/bench/PauseBar.h"
#include "tools/bench/TraceView.h"

#include "fixtures/FormHarness.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>

#include <gtest/gtest.h>

namespace {

using bench::LineView;

// Feeds hand-built frame records to a LineView and lines of text to a TraceView, then reads back
// the rows, the text and the pause bar. The line view decodes frames in the order of the Show
// calls, so a read has to be shown before the reply it explains. Both views count what arrives
// while paused and do not add it later.
sim::FrameRecord Record(sim::Direction direction, const std::string& hex,
                        sim::RecordKind kind = sim::RecordKind::Request, bool delivered = true)
{
    sim::FrameRecord record;
    record.at = std::chrono::steady_clock::now();
    record.direction = direction;
    record.kind = kind;
    record.bytes = HexBytes(hex);
    record.delivered = delivered;
    return record;
}

// Directions are seen from the transmitter: what it received came from the programmer.
sim::FrameRecord FromProgrammer(const std::string& hex)
{
    return Record(sim::Direction::Received, hex);
}

sim::FrameRecord FromTransmitter(const std::string& hex)
{
    return Record(sim::Direction::Sent, hex, sim::RecordKind::Reply);
}

// The newest frame is in the last row, so the view needs at least one row here.
QString LastCell(const LineView& view, int column)
{
    return view.Cell(view.Table()->rowCount() - 1, column);
}

TEST(LineViewTest, ShowsEachFrameTimeStampedWithItsSenderBytesAndMeaningNewestLast)
{
    LineView view;
    view.Show(FromProgrammer("61 03 FE 62"));
    view.Show(FromTransmitter("61 05 01 E2 40 89"));

    // ASSERT ends the test on a wrong count, before cells of missing rows are read.
    ASSERT_EQ(view.Table()->rowCount(), 2);
    EXPECT_EQ(view.Cell(0, LineView::FromColumn), "programmer");
    EXPECT_EQ(view.Cell(0, LineView::MeaningColumn), "read 254 TXID");
    EXPECT_EQ(LastCell(view, LineView::FromColumn), "transmitter");
    EXPECT_EQ(LastCell(view, LineView::BytesColumn), "61 05 01 E2 40 89");
    EXPECT_EQ(LastCell(view, LineView::MeaningColumn), "reply TXID 123456");
    EXPECT_TRUE(QTime::fromString(LastCell(view, LineView::TimeColumn), "HH:mm:ss.zzz").isValid());
}

TEST(LineViewTest, NoiseAndRepliesThatNeverReachedAnOpenPortAreMarked)
{
    LineView view;
    view.Show(FromProgrammer("61 03 FE 62"));
    // The word comes from the record's kind; by its bytes alone the decoder would call this frame
    // unknown.
    view.Show(Record(sim::Direction::Sent, "00 5A FF", sim::RecordKind::Noise));
    EXPECT_EQ(LastCell(view, LineView::MeaningColumn), "noise");
    // The noise in between does not disturb the latest read, and a lost reply is still decoded by
    // it.
    view.Show(Record(sim::Direction::Sent, "61 05 01 E2 40 89", sim::RecordKind::Reply, false));
    EXPECT_EQ(LastCell(view, LineView::FromColumn), "transmitter (lost)");
    EXPECT_EQ(LastCell(view, LineView::MeaningColumn), "reply TXID 123456");
}

TEST(LineViewTest, PausingHoldsRowsBackButKeepsTrackOfTheRequestsForTheRepliesAfterIt)
{
    LineView view;
    view.Show(FromProgrammer("61 03 FF 63"));
    view.Controls()->PauseBox()->click();
    view.Show(FromTransmitter("61 05 B2 1E 25 5B"));
    // Held back from the table but still decoded, so that this becomes the latest read.
    view.Show(FromProgrammer("61 03 FE 62"));
    EXPECT_EQ(view.Table()->rowCount(), 1);
    EXPECT_EQ(view.Controls()->HeldBack(), 2);
    EXPECT_TRUE(view.Controls()->findChild<QLabel*>()->text().contains("2 frames not shown"));

    view.Controls()->PauseBox()->click();
    EXPECT_EQ(view.Controls()->HeldBack(), 0);
    // Had the paused request been skipped, the latest read would still be 255 and these three
    // bytes would be named a product type. The count of 2 is the row from before the pause plus
    // this one.
    view.Show(FromTransmitter("61 05 01 E2 40 89"));
    EXPECT_EQ(view.Table()->rowCount(), 2);
    EXPECT_EQ(LastCell(view, LineView::MeaningColumn), "reply TXID 123456");
}

TEST(LineViewTest, ClearEmptiesTheViewAndTheOldestRowsGoPastTheLimit)
{
    LineView view;
    // Three rows too many push out i = 0, 1 and 2, so the top row is i = 3, an odd one that reads
    // 254. An odd surplus is needed, as an even one would leave a read of 255 on top, just as if
    // nothing had gone.
    for (int i = 0; i < LineView::MaxRows + 3; ++i)
        view.Show(FromProgrammer(i % 2 == 0 ? "61 03 FF 63" : "61 03 FE 62"));
    EXPECT_EQ(view.Table()->rowCount(), LineView::MaxRows);
    EXPECT_EQ(view.Cell(0, LineView::MeaningColumn), "read 254 TXID") << "the first three went";

    view.Controls()->ClearButton()->click();
    EXPECT_EQ(view.Table()->rowCount(), 0);
}

TEST(TraceViewTest, AppendsLinesHoldsThemBackWhilePausedAndClears)
{
    bench::TraceView view;
    view.Append("2026-12-15T10:00:00: SCAN_BEGIN");
    view.Controls()->SetPaused(true);
    view.Append("2026-12-15T10:00:01: held back");
    EXPECT_EQ(view.Controls()->HeldBack(), 1);
    // Resuming does not bring back the held line: the text below has only the lines before and
    // after the pause, with one line break between them.
    view.Controls()->SetPaused(false);
    view.Append("2026-12-15T10:00:02: TX: 61 03 FF 63");
    EXPECT_EQ(view.Text(), "2026-12-15T10:00:00: SCAN_BEGIN\n2026-12-15T10:00:02: TX: 61 03 FF 63");

    view.Controls()->ClearButton()->click();
    EXPECT_TRUE(view.Text().isEmpty());
}

}  // namespace
