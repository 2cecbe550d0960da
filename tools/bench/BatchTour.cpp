// The steps of the bench's batch tour, each waiting for the status line the one before it leads to.
#include "tools/bench/BatchTour.h"

#include "platform/Application.h"
#include "platform/Edit.h"
#include "tools/bench/Bench.h"
#include "tools/bench/CablePanel.h"
#include "tools/bench/TransmitterWindow.h"
#include "window/Form.h"
#include "window/TracePhrases.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace bench {

namespace {

bool StatusStartsWith(const TProgrammerForm& form, std::string_view text)
{
    return form.StatusPanel1->text().startsWith(QString::fromUtf8(text));
}

}  // namespace

BatchTour::BatchTour(Bench& bench) : QObject(&bench), bench_(bench)
{
    TProgrammerForm& form = bench.ProgrammerWindow();
    steps_ = {
        {[&form] { return StatusStartsWith(form, TransmitterReadPhrase); },
         [&form] {
             form.CheckBoxKeepSettings->setChecked(true);
             form.EditHigh->setText("85");
             CallHandler([&form] { form.EditHighExit(form.EditHigh); });
             form.ComboBoxSupervision->setCurrentIndex(form.ComboBoxSupervision->findText("10"));
             form.ButtonUpdateDevice->click();
         }},
        {[&form] { return StatusStartsWith(form, ProgrammedPhrase); },
         [&bench] { bench.TransmitterWindow().CablePanel().PutOtherOnButton->click(); }},
        {[&form] { return StatusStartsWith(form, "Settings kept"); }, [] {}},
    };
    connect(&poll_, &QTimer::timeout, this, &BatchTour::Poll);
    poll_.start(100);
}

void BatchTour::Poll()
{
    // Checked before steps_ is indexed, since step_ moves past the last entry at the end.
    if (Finished()) {
        poll_.stop();
        return;
    }
    if (!steps_[step_].ready())
        return;
    steps_[step_].act();
    ++step_;
}

}  // namespace bench
