// The technician's batch on a real serial line: the settings typed once and
// kept, the first transmitter programmed, the other put on the cable, read
// with the settings kept and their differences marked, programmed alike; a
// row in the record for each. With the box off, the other transmitter's read
// replaces the settings as it always has.

#include "endtoend/OperatorEndToEnd.h"
#include "fixtures/CsvReadBack.h"
#include "fixtures/OperatorInput.h"
#include "fixtures/ScopedRecordFolder.h"

#include "platform/Edit.h"
#include "tools/simulator/RegisterBank.h"
#include "window/RecordPlace.h"
#include "window/SettingMarks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace reg = sim::reg;
using Setting = TSettingMarks::Setting;

// Looked for inside trace lines and also compared whole with the status panel, so a change in the
// program's wording shows up in both checks.
const std::string Kept = "Settings kept for the next transmitter - Update Transmitter writes them";
// The bytes C2 B0 are the degree sign in UTF-8. The literal is split because F is a hex digit:
// written in one piece, the escape would run on as \xB0F.
const std::string DegreesF = "\xC2\xB0" "F";
// Long enough for a monitoring cycle to miss the TXID, the scan and the read.
constexpr int SwapTimeoutMs = 30000;

class BatchEndToEndTest : public OperatorEndToEndTest {
protected:

    // Ctrl+A selects the old text, so the typed keys replace it: 80 becomes 85 and is not added
    // to. The ASSERT ends only this helper, not the test that called it.
    void TypeInto(TEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    // An empty string means no mark is showing, which is how the tests say that a setting does not
    // differ. The hidden flag is looked at first, so a tooltip left on a hidden mark does not
    // count.
    std::string MarkSays(Setting setting) const
    {
        const QLabel* mark = Form().Marks->Mark(setting);
        return mark->isHidden() ? std::string() : mark->toolTip().toStdString();
    }
    // The record's rows, header left out.
    CsvRecords Rows() const
    {
        CsvRecords records = ReadWithPythonCsv(RecordFilePath());
        // Erasing begin() of an empty vector is undefined, so an empty record stays an empty
        // result.
        if (!records.empty())
            records.erase(records.begin());
        return records;
    }
    // The row from the TXID on.
    static std::vector<std::string> FromTxid(const std::vector<std::string>& row)
    {
        // Skips two fields, the second being the port, which the test compares by itself. The row
        // must have at least two fields or the range is invalid.
        return {row.begin() + 2, row.end()};
    }

private:
    // A member, so it is in place before SetUp and lasts until TearDown has finished.
    ScopedRecordFolder folder_;
};

TEST_F(BatchEndToEndTest, WithTheBoxOnTwoTransmittersAreProgrammedAlikeWithOneTyping)
{
    sim::Transmitter& device = AddTransmitter();
    StartProgram();
    ASSERT_TRUE(ShowActive(Form()));
    // Each wait returns the index of its line, and the next wait starts from there, so a message
    // from an earlier step cannot satisfy a later one.
    const std::size_t read = WaitForLine("Transmitter read");

    // Six pixels in from the left at half height lands on the tick box itself; the middle of a
    // checkbox wider than its text can miss it.
    Click(Form().CheckBoxKeepSettings, QPoint(6, Form().CheckBoxKeepSettings->height() / 2));
    ASSERT_TRUE(Form().CheckBoxKeepSettings->isChecked());
    TypeInto(Form().EditHigh, "85");
    Form().ComboBoxSupervision->setCurrentIndex(Form().ComboBoxSupervision->findText("10"));
    QTest::mouseClick(Form().ButtonUpdateDevice, Qt::LeftButton);
    const std::size_t first = WaitForLine("Transmitter programmed - Ambient", read, 20000);
    EXPECT_EQ(device.Registers().Float(reg::ThreshHigh), 85.0f);
    // The register holds counts, not minutes, so the 10 picked in the window is scaled before
    // comparing.
    EXPECT_EQ(device.Registers().Bits(reg::SupInterval), 10u * sim::value::CountsPerMinute);

    // The other transmitter: 90 and 50 °F, 30 and 10 minutes.
    device.PutOtherOnCable();
    const std::size_t kept = WaitForLine(Kept, first, SwapTimeoutMs);
    // The status line is captured as the trace line is written, before the new message is shown,
    // so this is the message that came just before Kept.
    EXPECT_EQ(StatusLineAt(kept), "Transmitter read") << "the read is said first";
    // The trace line comes ahead of the panel's text, so the panel is polled, not read at once.
    ASSERT_TRUE(WaitFor([this] { return Form().StatusPanel1->text().toStdString() == Kept; }, 1000));
    EXPECT_EQ(Text(Form().EditTXID), "654321");
    EXPECT_EQ(Text(Form().EditHigh), "85");
    // 40 was never typed: it came from the first transmitter's read. A 50 here would mean that the
    // second read had overwritten the settings.
    EXPECT_EQ(Text(Form().EditLow), "40");
    EXPECT_EQ(Form().ComboBoxSupervision->currentText(), "10");
    EXPECT_EQ(Form().ComboBoxMeasurement->currentText(), "01");
    ASSERT_TRUE(WaitFor([this] { return !MarkSays(Setting::HighThreshold).empty(); }, 2000));
    // Both transmitters hold Ambient, so this setting alone has no mark.
    EXPECT_EQ(MarkSays(Setting::Source), "");
    EXPECT_EQ(MarkSays(Setting::HighThreshold), "The transmitter holds 90 " + DegreesF);
    EXPECT_EQ(MarkSays(Setting::LowThreshold), "The transmitter holds 50 " + DegreesF);
    EXPECT_EQ(MarkSays(Setting::Supervision), "The transmitter holds 30 minutes");
    EXPECT_EQ(MarkSays(Setting::Measurement), "The transmitter holds 10 minutes");

    QTest::mouseClick(Form().ButtonUpdateDevice, Qt::LeftButton);
    // Searching from kept passes over the first transmitter's identical message.
    WaitForLine("Transmitter programmed - Ambient", kept, 20000);
    const sim::RegisterBank& other = device.SecondTransmitter();
    EXPECT_EQ(other.Float(reg::ThreshHigh), 85.0f);
    EXPECT_EQ(other.Float(reg::ThreshLow), 40.0f);
    EXPECT_EQ(other.Bits(reg::SupInterval), 10u * sim::value::CountsPerMinute);
    EXPECT_EQ(other.Bits(reg::MeasInterval), 1u * sim::value::CountsPerMinute);
    // With the settings written, window and transmitter agree again, so every mark must be gone.
    for (int s = 0; s < TSettingMarks::SettingCount; ++s)
        EXPECT_EQ(MarkSays(static_cast<Setting>(s)), "") << "setting " << s;

    const CsvRecords rows = Rows();
    // Stops here on a wrong count, since both rows are indexed below. From the TXID on, a row
    // gives the settings before and then after: the first goes from 80, 40, 3, 1 to 85, 40, 10, 1.
    ASSERT_EQ(rows.size(), 2u);
    // "After" is every setting as the run's end read it back.
    EXPECT_EQ(FromTxid(rows[0]), (std::vector<std::string>{"123456", "KW3608", "Ambient", "80", "40", "3", "1",
                                                           "Ambient", "85", "40", "10", "1",
                                                           "Transmitter programmed - Ambient"}));
    // Nothing was typed for this transmitter, yet all four numbers change, from 90, 50, 30, 10 to
    // the kept 85, 40, 10, 1.
    EXPECT_EQ(FromTxid(rows[1]), (std::vector<std::string>{"654321", "KW3608", "Ambient", "90", "50", "30", "10",
                                                           "Ambient", "85", "40", "10", "1",
                                                           "Transmitter programmed - Ambient"}));
    EXPECT_EQ(rows[0][1], rows[1][1]) << "the same port";
}

// The counterpart of the test above: the box is never clicked, and the typed 85 must give way to
// the 90 that the other transmitter holds.
TEST_F(BatchEndToEndTest, WithTheBoxOffTheOtherTransmittersReadReplacesTheSettings)
{
    sim::Transmitter& device = AddTransmitter();
    StartProgram();
    ASSERT_TRUE(ShowActive(Form()));
    const std::size_t read = WaitForLine("Transmitter read");
    TypeInto(Form().EditHigh, "85");
    QTest::mouseClick(Form().ButtonUpdateDevice, Qt::LeftButton);
    const std::size_t first = WaitForLine("Transmitter programmed - Ambient", read, 20000);

    device.PutOtherOnCable();
    WaitForLine("Transmitter read", first, SwapTimeoutMs);
    // Gives a message that might follow the read time to appear, so that the check of the status
    // line below means something.
    Serve(200);
    EXPECT_EQ(Form().StatusPanel1->text().toStdString(), "Transmitter read");
    EXPECT_EQ(Text(Form().EditTXID), "654321");
    EXPECT_EQ(Text(Form().EditHigh), "90");
    EXPECT_EQ(Text(Form().EditLow), "50");
    EXPECT_EQ(Form().ComboBoxSupervision->currentText(), "30");
    EXPECT_EQ(Form().ComboBoxMeasurement->currentText(), "10");
    // The fields now show what was just read, so there is no difference to mark.
    for (int s = 0; s < TSettingMarks::SettingCount; ++s)
        EXPECT_EQ(MarkSays(static_cast<Setting>(s)), "") << "setting " << s;
    EXPECT_FALSE(FindLine("kept", first).has_value());
    // Only the programming made a row; reading the second transmitter added none.
    EXPECT_EQ(Rows().size(), 1u);
}

}  // namespace
