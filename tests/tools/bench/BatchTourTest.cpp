// The bench's batch tour (kw3608-bench --show-batch): it plays the steps a
// technician takes and leaves the other transmitter read with the settings
// kept, marked, and the first run in the record.
#include "fixtures/CsvReadBack.h"
#include "fixtures/ScopedRecordFolder.h"
#include "tools/bench/BatchTour.h"
#include "tools/bench/Bench.h"
#include "tools/bench/BenchLines.h"

#include "platform/Application.h"
#include "platform/Edit.h"
#include "tools/drive/Serve.h"
#include "window/Form.h"
#include "window/RecordPlace.h"
#include "window/SettingMarks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Reading, the first update, the pause after it, a monitoring cycle that
// misses the TXID, the scan and the other read.
constexpr int TourMs = 60000;

TEST(BatchTourTest, LeavesTheOtherTransmitterReadWithTheSettingsKeptAndMarked)
{
    const ScopedRecordFolder folder;
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::vector<std::string> exceptions;
    SetExceptionDisplay([&exceptions](const std::string& message) { exceptions.push_back(message); });
    {
        bench::Bench bench;
        auto* tour = new bench::BatchTour(bench);
        ASSERT_TRUE(drive::ServeUntil([tour] { return tour->Finished(); }, TourMs))
            << "status line: " << bench.ProgrammerWindow().StatusPanel1->text().toStdString();

        TProgrammerForm& form = bench.ProgrammerWindow();
        EXPECT_TRUE(form.CheckBoxKeepSettings->isChecked());
        EXPECT_EQ(form.EditTXID->text(), "654321");
        EXPECT_EQ(form.EditHigh->text(), "85");
        EXPECT_EQ(form.StatusPanel1->text(), "Settings kept for the next transmitter - Update Transmitter writes them");
        EXPECT_FALSE(form.Marks->Mark(TSettingMarks::HighThreshold)->isHidden());

        const CsvRecords records = ReadWithPythonCsv(RecordFilePath());
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1][2], "123456");
        EXPECT_EQ(records[1].back(), "Transmitter programmed - Ambient");
    }
    SetExceptionDisplay({});
    QLocale::setDefault(savedLocale);
    EXPECT_TRUE(exceptions.empty()) << exceptions.front();
}

}  // namespace
