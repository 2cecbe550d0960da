#include "tools/bench/Bench.h"

#include "platform/TnrComm.h"
#include "tools/bench/TraceView.h"
#include "tools/bench/TransmitterWindow.h"
#include "window/Form.h"
#include "window/Trace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace bench {

// The seams are set once both windows exist (a failed construction leaves
// nothing pointing at them) and before the programmer's first tick, which
// comes from the event loop.
Bench::Bench()
    : window_(std::make_unique<TransmitterWindow>(lines_)),
      programmer_(std::make_unique<TProgrammerForm>(nullptr))
{
    ProgrammerForm = programmer_.get();
    TnrComm::SetDeviceLister([this] { return lines_.DevicePaths(); });
    TraceView* trace = &window_->Trace();
    SetTraceSink([trace](const std::string& line) {
        DefaultTraceSink(line);
        trace->Append(line);
    });

    programmer_->installEventFilter(this);
    window_->installEventFilter(this);
    PlaceWindows();
    programmer_->show();
    window_->show();
}

// The window goes first, closing its port; only then are the port list and
// the trace handed back.
Bench::~Bench()
{
    programmer_.reset();
    ProgrammerForm = nullptr;
    TnrComm::SetDeviceLister({});
    SetTraceSink({});
}

bool Bench::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close)
        emit Finished();
    return QObject::eventFilter(watched, event);
}

// Side by side where the screen is wide enough, so neither hides the other:
// the programmer at the top left, the transmitter window filling the rest.
void Bench::PlaceWindows()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    programmer_->move(area.topLeft());
    const int gap = 8;
    const QRect rest(area.left() + programmer_->width() + gap, area.top(),
                     area.width() - programmer_->width() - gap, area.height());
    window_->resize(std::max(rest.width(), 900), std::min(rest.height(), 760));
    window_->move(rest.width() >= 900 ? rest.topLeft() : area.topLeft() + QPoint(0, programmer_->height() + 40));
}

}  // namespace bench
