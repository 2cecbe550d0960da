// What changes in the window reaches assistive technology as it changes: a
// control's new name, a new status message, a mark coming or going.
// Qt tells assistive technology only while some is listening, so these run
// on an accessibility bus of their own (tests/a11y/on-accessibility-bus.sh).
#include "fixtures/AccessibilityEvents.h"
#include "fixtures/BatchHarness.h"

#include <QComboBox>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Drives a table of cases, each of which makes one change to a shown window and checks how many
// accessibility events named objects sent because of it. The fixture shows the window and waits
// for Qt's accessibility to turn on. The test then runs the case's optional preparation, lets it
// settle, starts recording, makes the change, lets that settle and compares the counts.
struct Told {
    const char* objectName;
    QAccessible::Event event;
    // An exact count, so a repeated event fails too; 0 demands silence, as TraceOnlyMessage does
    // for StatusPanel1.
    int times;
};

struct AnnouncementCase {
    const char* name;
    std::function<void(BatchHarness&, TProgrammerForm&)> before;  // not recorded
    std::function<void(TProgrammerForm&)> change;
    std::vector<Told> told;
};

std::ostream& operator<<(std::ostream& out, const AnnouncementCase& c)
{
    return out << c.name;
}

// The using-declarations let the free function and the lambda below, which are not members, call
// these two.
class OnTheAccessibilityBus : public BatchHarness, public ::testing::WithParamInterface<AnnouncementCase> {
public:
    using BatchHarness::ReadTransmitterCompletely;
    using BatchHarness::Settle;

protected:
    void SetUp() override
    {
        // Must come first: the next line already uses the form.
        BatchHarness::SetUp();
        form->show();
        // The bridge turns on once it has reached the bus.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 30000))
            << "no assistive technology is listening: this runs under tests/a11y/on-accessibility-bus.sh";
    }
};

TEST_P(OnTheAccessibilityBus, TellsWhatChanged)
{
    const AnnouncementCase& c = GetParam();
    if (c.before) {
        c.before(*this, *form);
        // Settled before the recorder exists, so that events left over from the preparation are
        // not counted as the change's.
        Settle();
    }
    AccessibilityEvents events;
    c.change(*form);
    Settle();
    for (const Told& told : c.told) {
        const QObject* object = form->findChild<QObject*>(told.objectName);
        // A missing object ends the case here, while a wrong count below lets the remaining
        // entries be checked.
        ASSERT_NE(object, nullptr) << told.objectName;
        EXPECT_EQ(events.Count(object, told.event), told.times)
            << told.objectName << ", event 0x" << std::hex << static_cast<int>(told.event);
    }
}

void ReadAndChangeSupervision(BatchHarness& harness, TProgrammerForm& form)
{
    // Valid only because TellsWhatChanged, which passes itself, is built on this fixture.
    auto& bus = static_cast<OnTheAccessibilityBus&>(harness);
    bus.ReadTransmitterCompletely();
    bus.Settle();
    // Index 3 is "10". The mark it brings is there before recording starts, so MarkGoes sees only
    // the return to index 1, "03".
    form.ComboBoxSupervision->setCurrentIndex(3);
}

// The last argument makes each case's name part of the test's name, so names must be unique and
// without spaces.
INSTANTIATE_TEST_SUITE_P(
    , OnTheAccessibilityBus,
    ::testing::Values(
        AnnouncementCase{"UnitsToCelsius", nullptr,
                         [](TProgrammerForm& f) { f.RadioGroupTempUnits->SetItemIndex(Celsius); },
                         {{"EditHigh", QAccessible::NameChanged, 1}, {"EditLow", QAccessible::NameChanged, 1}}},
        AnnouncementCase{"TemperatureShown", nullptr,
                         [](TProgrammerForm& f) {
                             f.Readings.CurrentTemp = 72.5f;
                             // The name changes because the unit joins it: "Temperature" becomes
                             // "Temperature (°F)".
                             f.ShowCurrentTemp();
                         },
                         {{"EditCurrentTemp", QAccessible::NameChanged, 1}}},
        AnnouncementCase{"StatusMessage", nullptr,
                         [](TProgrammerForm& f) { f.Report("Reading the transmitter", true); },
                         {{"StatusPanel1", QAccessible::NameChanged, 1}}},
        AnnouncementCase{"TraceOnlyMessage", nullptr,
                         [](TProgrammerForm& f) { f.Report("temperature is 72.5", false); },
                         {{"StatusPanel1", QAccessible::NameChanged, 0}}},
        // What the transmitter holds is the mark's description.
        AnnouncementCase{"MarkComes",
                         [](BatchHarness& h, TProgrammerForm&) {
                             static_cast<OnTheAccessibilityBus&>(h).ReadTransmitterCompletely();
                         },
                         [](TProgrammerForm& f) { f.ComboBoxSupervision->setCurrentIndex(3); },
                         {{"MarkSupervision", QAccessible::ObjectShow, 1},
                          {"MarkSupervision", QAccessible::DescriptionChanged, 1}}},
        AnnouncementCase{"MarkGoes", ReadAndChangeSupervision,
                         [](TProgrammerForm& f) { f.ComboBoxSupervision->setCurrentIndex(1); },
                         {{"MarkSupervision", QAccessible::ObjectHide, 1},
                          {"MarkSupervision", QAccessible::DescriptionChanged, 1}}}),
    [](const ::testing::TestParamInfo<AnnouncementCase>& info) { return info.param.name; });

}  // namespace
