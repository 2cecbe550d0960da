// The main window as it opens: texts, selections, panels, caption, size, tab order.
#include "platform/Edit.h"
#include "platform/RadioGroup.h"
#include "platform/Timer.h"
#include "platform/TnrComm.h"
#include "window/Form.h"
#include "window/Trace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TnrComm::SetDeviceLister([] { return std::vector<std::string>{}; });
        SetTraceSink([this](const std::string& line) { lines.push_back(line); });
        form = std::make_unique<TProgrammerForm>(nullptr);
    }
    void TearDown() override
    {
        form.reset();
        SetTraceSink({});
        TnrComm::SetDeviceLister({});
    }

    std::vector<std::string> lines;
    std::unique_ptr<TProgrammerForm> form;
};

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST_F(FormTest, OpensWithTheDescribedTextsAndSelections)
{
    EXPECT_EQ(form->windowTitle(), "KW3608 Programmer App 1.0.0");
    EXPECT_EQ(form->StatusPanel0->text(), "disconnected");
    EXPECT_EQ(form->StatusPanel1->text(), "Connect an Elvorix RZ40XX programming cable.");
    EXPECT_EQ(form->EditHigh->text(), "80");
    EXPECT_EQ(form->EditLow->text(), "40");
    EXPECT_EQ(form->LabelHighUnits->text(), Utf8("\u00B0F"));
    EXPECT_EQ(form->LabelLowUnits->text(), Utf8("\u00B0F"));
    EXPECT_EQ(form->RadioGroupTempSensor->ItemIndex(), 0);
    EXPECT_EQ(form->RadioGroupTempUnits->ItemIndex(), 0);
    EXPECT_EQ(form->RadioGroupTempSensor->Item(0)->text(), "Ambient");
    EXPECT_EQ(form->RadioGroupTempSensor->Item(1)->text(), "Honeywell T280R Probe");
    EXPECT_EQ(form->RadioGroupTempUnits->Item(0)->text(), "Fahrenheit");
    EXPECT_EQ(form->RadioGroupTempUnits->Item(1)->text(), "Celsius");
    EXPECT_EQ(form->ComboBoxSupervision->currentText(), "03");
    EXPECT_EQ(form->ComboBoxMeasurement->currentText(), "01");
    EXPECT_TRUE(form->EditModel->text().isEmpty());
    EXPECT_TRUE(form->EditTXID->text().isEmpty());
    EXPECT_TRUE(form->EditCurrentTemp->text().isEmpty());
    EXPECT_TRUE(form->LabelCurrentTempUnits->text().isEmpty());
    EXPECT_EQ(form->ButtonUpdateDevice->text(), "Update Transmitter");
    EXPECT_EQ(form->ButtonReadDevice->text(), "Read Transmitter");
    EXPECT_EQ(form->GroupBoxDevice->title(), "Transmitter");
    EXPECT_EQ(form->GroupBoxTemperatureThresholds->title(), "Temperature Thresholds");
    EXPECT_EQ(form->GroupBoxIntervals->title(), "Reporting Intervals");
    EXPECT_EQ(form->RadioGroupTempSensor->title(), "Temperature");
    EXPECT_EQ(form->RadioGroupTempUnits->title(), "Units");
    EXPECT_EQ(form->ComboBoxMeasurement->toolTip(),
              "Configures the period at which the device measures the temperature.");
}

TEST_F(FormTest, IntervalListsOfferExactlyTheSixItemsAndTakeNoText)
{
    const QStringList items{"01", "03", "05", "10", "30", "60"};
    for (QComboBox* list : {form->ComboBoxSupervision, form->ComboBoxMeasurement}) {
        SCOPED_TRACE(list->objectName().toStdString());
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        EXPECT_EQ(texts, items);
        EXPECT_FALSE(list->isEditable());
    }
}

TEST_F(FormTest, EveryControlCarriesItsNameAndTheDisplayOnlyBoxesTakeNoInput)
{
    for (const char* name : {"TimerTick", "Port", "RadioGroupTempUnits", "ButtonUpdateDevice", "ButtonReadDevice",
                             "RadioGroupTempSensor", "GroupBoxIntervals", "LabelSupervision", "LabelMeasurement",
                             "ComboBoxSupervision", "ComboBoxMeasurement", "StatusBar", "GroupBoxDevice",
                             "LabelModel", "EditModel", "LabelTXID", "EditTXID", "LabelCurrentTemp",
                             "EditCurrentTemp", "GroupBoxTemperatureThresholds", "LabelHigh", "LabelLow",
                             "LabelSupervisionUnits", "LabelMeasurementUnits", "LabelHighUnits", "LabelLowUnits",
                             "LabelCurrentTempUnits", "EditHigh", "EditLow", "StatusPanel0", "StatusPanel1"}) {
        EXPECT_NE(form->findChild<QObject*>(name), nullptr) << name;
    }
    EXPECT_FALSE(form->GroupBoxDevice->isEnabled());
    EXPECT_FALSE(form->EditTXID->isEnabled());
    EXPECT_TRUE(form->EditModel->isReadOnly());
    EXPECT_TRUE(form->EditHigh->isEnabled());
}

// The engine is armed by the constructor: first tick 1 ms after the loop runs,
// never the described 5 ms.
TEST_F(FormTest, ConstructorArmsTheEngineAtScanBeginWithOneMillisecond)
{
    EXPECT_EQ(form->State(), SCAN_BEGIN);
    EXPECT_EQ(form->TimerTick->Interval(), 1);
    EXPECT_TRUE(form->TimerTick->Enabled());
    EXPECT_FALSE(form->Port->Active());
    EXPECT_TRUE(form->Readings.Pti.empty());
    EXPECT_TRUE(form->Readings.Txid.empty());
    EXPECT_TRUE(lines.empty()) << "nothing is traced before the message loop runs";
}

TEST_F(FormTest, FirstTickRunsScanBeginAndResetsTheFields)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return !lines.empty(); }, 2000));
    form->TimerTick->SetEnabled(false);
    EXPECT_NE(lines.front().find(": timer triggered for state SCAN_BEGIN"), std::string::npos) << lines.front();
    EXPECT_EQ(form->StatusPanel1->text(), "Connect an Elvorix RZZ40XX programming cable.");
    EXPECT_EQ(form->HighThreshold.Value(), 80.0f);
    EXPECT_EQ(form->LowThreshold.Value(), 40.0f);
}

TEST_F(FormTest, WindowIsFixedInSizeCentredAndShowsOnlyACloseBox)
{
    form->show();
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    const double factor = form->logicalDpiY() / 120.0;
    EXPECT_NEAR(form->width(), 562 * factor, 1.0);
    EXPECT_NEAR(form->height(), 294 * factor, 1.0);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // A few pixels of slack for the platform's frame and odd sizes.
    EXPECT_LE((form->geometry().center() - screenCentre).manhattanLength(), 8);
}

// Every caption and item shows whole in the font the window picked.
TEST_F(FormTest, EveryCaptionFitsItsControl)
{
    form->show();
    // For the runs at other resolutions (FormScaleTest): the one this had.
    RecordProperty("logicalDpiY", form->logicalDpiY());
    for (const QRadioButton* item : form->findChildren<QRadioButton*>()) {
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_LE(item->geometry().left() + item->sizeHint().width(), item->parentWidget()->width());
    }
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_LE(label->geometry().right(), label->parentWidget()->width());
    }
    for (const QPushButton* button : form->findChildren<QPushButton*>())
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width());
    for (QComboBox* list : {form->ComboBoxSupervision, form->ComboBoxMeasurement})
        EXPECT_GE(list->width(), list->minimumSizeHint().width());
    const QCheckBox* keep = form->CheckBoxKeepSettings;
    EXPECT_LE(keep->sizeHint().width(), keep->width());
    EXPECT_LE(keep->sizeHint().height(), keep->height());
}

// What the operator sees of a window's layout: the window's size, then every
// named control's place, size and font size, and a label's caption.
std::string LayoutOf(const TProgrammerForm& window)
{
    std::ostringstream out;
    out << "window " << window.width() << "x" << window.height() << " font " << window.font().pixelSize() << "\n";
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (child->objectName().isEmpty() || child->objectName().startsWith("qt_"))
            continue;  // a list's pop-up, made when it is first needed
        const QRect place = child->geometry();
        out << child->objectName().toStdString() << " " << place.x() << "," << place.y() << " " << place.width()
            << "x" << place.height() << " font " << child->font().pixelSize();
        if (const auto* label = qobject_cast<const QLabel*>(child))
            out << " \"" << label->text().toStdString() << "\"";
        out << "\n";
    }
    return out.str();
}

// The first window of a process searches for the font size that fits every
// caption; later windows at the same resolution take the size found. Both
// come out alike. FormScaleTest runs this alone in a process of its own at
// each resolution, so that the first window here is the one that searches.
TEST(FormLayout, ALaterWindowIsLaidOutAsTheFirst)
{
    TnrComm::SetDeviceLister([] { return std::vector<std::string>{}; });
    const std::string first = LayoutOf(*std::make_unique<TProgrammerForm>(nullptr));
    const std::string later = LayoutOf(*std::make_unique<TProgrammerForm>(nullptr));
    TnrComm::SetDeviceLister({});
    EXPECT_NE(first.find("EditHigh "), std::string::npos) << first;
    EXPECT_EQ(first, later);
}

// The check box and the record's indicator share the empty left part of the
// row of the two buttons: inside the window, clear of the buttons and of the
// groups above, the check box off at every start.
TEST_F(FormTest, TheBatchControlsTakeTheEmptyLeftPartOfTheButtonRow)
{
    form->show();
    const QCheckBox* keep = form->CheckBoxKeepSettings;
    EXPECT_EQ(keep->text(), "Keep these settings\nfor the next transmitter");
    EXPECT_FALSE(keep->isChecked());
    EXPECT_NE(keep->toolTip().indexOf("programming-record.csv"), -1) << keep->toolTip().toStdString();
    for (const QWidget* added : {static_cast<const QWidget*>(keep), static_cast<const QWidget*>(form->LabelRecordNotWritten)}) {
        SCOPED_TRACE(added->objectName().toStdString());
        EXPECT_GE(added->geometry().left(), 0);
        EXPECT_LE(added->geometry().right(), form->ButtonUpdateDevice->geometry().left());
        EXPECT_GE(added->geometry().top(), form->GroupBoxTemperatureThresholds->geometry().bottom());
        EXPECT_LE(added->geometry().bottom(), form->StatusBar->geometry().top());
    }
    EXPECT_LE(keep->geometry().right(), form->LabelRecordNotWritten->geometry().left());
    EXPECT_TRUE(form->LabelRecordNotWritten->isHidden());
    EXPECT_TRUE(form->LabelRecordNotWritten->text().startsWith(QString::fromUtf8("\u26A0")));
    // Which of its texts the indicator's room took, for the runs at other resolutions.
    RecordProperty("indicator", form->LabelRecordNotWritten->text().toStdString());
}

// How the window stands when the operator starts pressing Tab: which item of
// each radio group is checked, and which tab stop has the focus.
struct TabCase {
    int sensorIndex;
    int unitsIndex;
    int startStop;  // position in the described order
};

std::ostream& operator<<(std::ostream& out, const TabCase& c)
{
    return out << "Sensor" << c.sensorIndex << "Units" << c.unitsIndex << "FromStop" << c.startStop;
}

std::vector<TabCase> AllTabCases()
{
    std::vector<TabCase> cases;
    for (int sensor : {0, 1})
        for (int units : {0, 1})
            for (int stop = 0; stop < 9; ++stop)
                cases.push_back({sensor, units, stop});
    return cases;
}

class TabOrderTest : public FormTest, public ::testing::WithParamInterface<TabCase> {
protected:
    // The described order, the check box after it; a radio group is entered
    // at its checked item.
    std::vector<QWidget*> DescribedStops() const
    {
        return {form->RadioGroupTempSensor->Item(form->RadioGroupTempSensor->ItemIndex()),
                form->RadioGroupTempUnits->Item(form->RadioGroupTempUnits->ItemIndex()),
                form->EditHigh,
                form->EditLow,
                form->ComboBoxSupervision,
                form->ComboBoxMeasurement,
                form->ButtonUpdateDevice,
                form->ButtonReadDevice,
                form->CheckBoxKeepSettings};
    }

    static std::string NameOf(const QWidget* widget)
    {
        return widget ? widget->objectName().toStdString() : "nothing";
    }

    // Presses the key count times from the focused control; the controls
    // that had the focus after each press.
    static std::vector<QWidget*> Press(Qt::Key key, Qt::KeyboardModifiers modifiers, std::size_t count)
    {
        std::vector<QWidget*> visited;
        for (std::size_t i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            visited.push_back(QApplication::focusWidget());
        }
        return visited;
    }
};

// Whatever had the focus before (here every radio item, the unchecked ones
// last) and whichever items are checked, Tab goes round the described order,
// then the check box that keeps the settings, from any stop, and Shift+Tab
// goes round it backwards.
TEST_P(TabOrderTest, TabAndShiftTabFollowTheDescribedOrderFromEveryStop)
{
    const TabCase c = GetParam();
    form->TimerTick->SetEnabled(false);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (TRadioGroup* group : {form->RadioGroupTempSensor, form->RadioGroupTempUnits}) {
        const int checked = group == form->RadioGroupTempSensor ? c.sensorIndex : c.unitsIndex;
        group->Item(checked)->setFocus(Qt::OtherFocusReason);
        group->Item(1 - checked)->setFocus(Qt::OtherFocusReason);
        group->SetItemIndex(checked);
    }

    const std::vector<QWidget*> stops = DescribedStops();
    const std::size_t count = stops.size();
    stops[c.startStop]->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == stops[c.startStop]; }, 1000));

    const std::vector<QWidget*> forward = Press(Qt::Key_Tab, Qt::NoModifier, count);
    for (std::size_t i = 0; i < count; ++i) {
        QWidget* expected = stops[(c.startStop + 1 + i) % count];
        EXPECT_EQ(forward[i], expected) << "Tab " << i + 1 << ": " << NameOf(forward[i]) << " instead of "
                                        << NameOf(expected);
    }
    const std::vector<QWidget*> backward = Press(Qt::Key_Backtab, Qt::ShiftModifier, count);
    for (std::size_t i = 0; i < count; ++i) {
        QWidget* expected = stops[(c.startStop + 2 * count - 1 - i) % count];
        EXPECT_EQ(backward[i], expected) << "Shift+Tab " << i + 1 << ": " << NameOf(backward[i])
                                         << " instead of " << NameOf(expected);
    }
    EXPECT_EQ(form->RadioGroupTempSensor->ItemIndex(), c.sensorIndex) << "Tab changed a choice";
    EXPECT_EQ(form->RadioGroupTempUnits->ItemIndex(), c.unitsIndex) << "Tab changed a choice";
}

INSTANTIATE_TEST_SUITE_P(Form, TabOrderTest, ::testing::ValuesIn(AllTabCases()),
                         [](const ::testing::TestParamInfo<TabCase>& info) {
                             std::ostringstream name;
                             name << info.param;
                             return name.str();
                         });

// Inside a group the arrow keys move the choice; Tab then leaves the group,
// and comes back to the item now checked.
TEST_F(FormTest, ArrowsMoveTheChoiceInsideAGroupAndTabReturnsToIt)
{
    form->TimerTick->SetEnabled(false);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->RadioGroupTempUnits->Item(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() != nullptr; }, 1000));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), form->RadioGroupTempUnits->Item(1));
    EXPECT_EQ(form->RadioGroupTempUnits->ItemIndex(), 1);
    EXPECT_EQ(form->LabelHighUnits->text(), Utf8("\u00B0C"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->EditHigh);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->RadioGroupTempUnits->Item(1));
}

}  // namespace
