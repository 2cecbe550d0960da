// Making the window from its description: its parts and events bound, scaled to the screen with a font that fits every caption, and its record written as it closes.
#include "window/Form.h"

#include "platform/Application.h"
#include "platform/Edit.h"
#include "platform/Label.h"
#include "platform/NamedListAccessible.h"
#include "platform/RadioGroup.h"
#include "platform/Timer.h"
#include "platform/TnrComm.h"
#include "ui_Form.h"
#include "window/AppIcon.h"
#include "window/ControlNames.h"
#include "window/Version.h"
#include "window/TracePhrases.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <map>

TProgrammerForm* ProgrammerForm = nullptr;
const std::string FahrenheitUnitText = "\xC2\xB0" "F";
const std::string CelsiusUnitText = "\xC2\xB0" "C";

namespace {

// The window's description is drawn at this resolution.
constexpr double DesignDpi = 120.0;
// The described font: 13 pixels high at the design resolution.
constexpr double DesignFontPixels = 13.0;

int Scaled(int designPixels, double factor)
{
    return static_cast<int>(std::lround(designPixels * factor));
}

QFont CaptionFont(int pixels)
{
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans", "Noto Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

// The captions are the same in every window, so the font size that fits them
// at a resolution is found by the first window and taken by the others: a
// font change is sent to every control, and trying sizes on a window made
// most of its construction.
std::map<int, int>& FittingPixelsByDpi()
{
    static std::map<int, int> pixels;
    return pixels;
}

}  // namespace

TProgrammerForm::TProgrammerForm(QWidget* owner)
    : QWidget(owner),
      Framer([this](const std::uint8_t* bytes, int count) { Port->SendData(bytes, count); }),
      ui_(std::make_unique<Ui::ProgrammerForm>())
{
    // A size known to fit is set before the controls exist, so they are made
    // in it instead of being changed to it. Labels are fitted to their
    // captions once the size is chosen, whichever font they were made in.
    if (const auto known = FittingPixelsByDpi().find(logicalDpiY()); known != FittingPixelsByDpi().end())
        setFont(CaptionFont(known->second));
    // Before the lists exist: assistive technology reads them by their captions.
    TNamedListAccessible::Install();
    {
        const TLabel::MadeUnfitted unfitted;
        ui_->setupUi(this);
    }
    setWindowTitle(QString("KW3608 Programmer App ") + ProgramVersion);

    TimerTick = new TTimer(this);
    TimerTick->setObjectName("TimerTick");
    TimerTick->SetInterval(5);
    TimerTick->SetEnabled(true);
    Port = new TnrComm(this);
    Port->setObjectName("Port");

    RadioGroupTempUnits = ui_->RadioGroupTempUnits;
    ButtonUpdateDevice = ui_->ButtonUpdateDevice;
    ButtonReadDevice = ui_->ButtonReadDevice;
    RadioGroupTempSensor = ui_->RadioGroupTempSensor;
    GroupBoxIntervals = ui_->GroupBoxIntervals;
    LabelSupervision = ui_->LabelSupervision;
    LabelMeasurement = ui_->LabelMeasurement;
    ComboBoxSupervision = ui_->ComboBoxSupervision;
    ComboBoxMeasurement = ui_->ComboBoxMeasurement;
    StatusBar = ui_->StatusBar;
    GroupBoxDevice = ui_->GroupBoxDevice;
    LabelModel = ui_->LabelModel;
    EditModel = ui_->EditModel;
    LabelTXID = ui_->LabelTXID;
    EditTXID = ui_->EditTXID;
    LabelCurrentTemp = ui_->LabelCurrentTemp;
    EditCurrentTemp = ui_->EditCurrentTemp;
    GroupBoxTemperatureThresholds = ui_->GroupBoxTemperatureThresholds;
    LabelHigh = ui_->LabelHigh;
    LabelLow = ui_->LabelLow;
    LabelSupervisionUnits = ui_->LabelSupervisionUnits;
    LabelMeasurementUnits = ui_->LabelMeasurementUnits;
    LabelHighUnits = ui_->LabelHighUnits;
    LabelLowUnits = ui_->LabelLowUnits;
    LabelCurrentTempUnits = ui_->LabelCurrentTempUnits;
    EditHigh = ui_->EditHigh;
    EditLow = ui_->EditLow;
    StatusPanel0 = ui_->StatusPanel0;
    StatusPanel1 = ui_->StatusPanel1;

    CreateBatchControls();
    Names = new TControlNames(*this);

    RadioGroupTempSensor->CollectItems();
    RadioGroupTempUnits->CollectItems();
    // The hint shows whatever the window's hint setting.
    ComboBoxMeasurement->setToolTipDuration(-1);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());
    ScaleToScreen();
    BindEvents();

    Readings.Pti = EmptyIdentity;
    Readings.Txid = EmptyIdentity;
    SetState(SCAN_BEGIN, 1);
    HighThreshold.Init(EditHigh, LabelHighUnits, 140, 0, 140, -36);
    LowThreshold.Init(EditLow, LabelLowUnits, 136, -4, 136, -40);
    TimerTick->SetEnabled(true);
}

// The components are children of the window and go with it: the timer stops and
// the port closes.
// A run under way when the window closes still gets its row in the record,
// while every control the row is taken from is still there.
TProgrammerForm::~TProgrammerForm()
{
    RecordRunAbandoned(Phrase(WindowClosedPhrase, NotConfirmedPhrase));
}

void TProgrammerForm::BindEvents()
{
    TimerTick->OnTimer = [this](QObject* sender) { TimerTickTimer(sender); };
    Port->OnAfterReceive = [this](QObject* com, const std::uint8_t* buffer, std::uint32_t received) {
        PortAfterReceive(com, buffer, received);
    };
    Port->OnLineLost = [this](QObject* com, const std::string& reason) { PortLineLost(com, reason); };
    Port->OnOpenSettled = [this](QObject* com) { PortOpenSettled(com); };
    connect(ButtonReadDevice, &QPushButton::clicked, this,
            [this] { CallHandler([this] { ButtonReadDeviceClick(ButtonReadDevice); }); });
    connect(ButtonUpdateDevice, &QPushButton::clicked, this,
            [this] { CallHandler([this] { ButtonUpdateDeviceClick(ButtonUpdateDevice); }); });
    RadioGroupTempSensor->OnClick = [this](QObject* sender) { RadioGroupTempSensorClick(sender); };
    RadioGroupTempUnits->OnClick = [this](QObject* sender) { RadioGroupTempUnitsClick(sender); };
    EditHigh->OnChange = [this](QObject* sender) { EditHighChange(sender); };
    EditHigh->OnExit = [this](QObject* sender) { EditHighExit(sender); };
    EditLow->OnChange = [this](QObject* sender) { EditLowChange(sender); };
    EditLow->OnExit = [this](QObject* sender) { EditLowExit(sender); };
}

// Scales the described geometry (120 dpi) to the screen, picks a font that
// fits every caption, fixes the size and centres the window.
void TProgrammerForm::ScaleToScreen()
{
    const double factor = logicalDpiY() / DesignDpi;
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->parentWidget() && child->parentWidget()->layout())
            continue;  // placed by its group's layout
        const QRect g = child->geometry();
        child->setGeometry(Scaled(g.x(), factor), Scaled(g.y(), factor), Scaled(g.width(), factor),
                           Scaled(g.height(), factor));
    }

    if (!FittingPixelsByDpi().contains(logicalDpiY())) {
        int pixels = std::max(8, Scaled(static_cast<int>(DesignFontPixels), factor));
        for (;; --pixels) {
            setFont(CaptionFont(pixels));
            if (pixels <= 8 || CaptionsFit())
                break;
        }
        FittingPixelsByDpi()[logicalDpiY()] = pixels;
    }
    FitLabelsAndLists();
    PlaceBatchControls();
    KeepDisabledTextReadable();

    setFixedSize(Scaled(562, factor), Scaled(294, factor));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// True when every radio item, button and group caption shows whole in the
// current font.
bool TProgrammerForm::CaptionsFit() const
{
    for (const QRadioButton* item : findChildren<QRadioButton*>()) {
        const QWidget* group = item->parentWidget();
        const QMargins margins = group->layout()->contentsMargins();
        const int room = group->contentsRect().width() - margins.left() - margins.right();
        if (item->sizeHint().width() > room)
            return false;
    }
    for (const QPushButton* button : findChildren<QPushButton*>())
        if (button->fontMetrics().horizontalAdvance(button->text()) + 12 > button->width())
            return false;
    for (const QGroupBox* box : findChildren<QGroupBox*>())
        if (box->fontMetrics().horizontalAdvance(box->title()) + 16 > box->width())
            return false;
    return KeepSettingsCaptionFits();
}

// Labels grow to their captions in the chosen font; a list too narrow for its
// text and arrow grows, pushing its unit label along.
void TProgrammerForm::FitLabelsAndLists()
{
    for (TLabel* label : findChildren<TLabel*>())
        label->FitToText();
    const std::pair<QComboBox*, TLabel*> lists[] = {{ComboBoxSupervision, LabelSupervisionUnits},
                                                     {ComboBoxMeasurement, LabelMeasurementUnits}};
    for (auto [list, units] : lists) {
        const int growth = list->minimumSizeHint().width() - list->width();
        if (growth <= 0)
            continue;
        list->resize(list->width() + growth, list->height());
        units->move(units->x() + growth, units->y());
    }
}

// The transmitter group and the status bar take no input, but what they show
// must stay as readable as the rest of the window.
void TProgrammerForm::KeepDisabledTextReadable()
{
    for (QWidget* area : {static_cast<QWidget*>(GroupBoxDevice), StatusBar}) {
        QPalette palette = area->palette();
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        area->setPalette(palette);
    }
}
