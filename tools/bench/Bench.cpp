// Building the bench: both windows, the programmer's seams pointed at the bench's lines and trace view, the windows placed, and everything put back in order at the end.
#include "tools/bench/Bench.h"

#include "platform/TnrComm.h"
#include "tools/bench/TraceView.h"
#include "tools/bench/TransmitterWindow.h"
#include "window/Form.h"
#include "window/Trace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace bench {

// The seams are set once both windows exist (a failed construction leaves
// nothing pointing at them) and before the programmer's first tick, which
// comes from the event loop.
Bench::Bench()
    : window_(std::make_unique<bench::TransmitterWindow>(lines_)),
      programmer_(std::make_unique<TProgrammerForm>(nullptr))
{
    ProgrammerForm = programmer_.get();
    TraceView* trace = &window_->TraceView();
    seams_.emplace([this] { return lines_.DevicePaths(); },
                   [trace](const std::string& line) {
                       DefaultTraceSink(line);
                       trace->Append(line);
                   });

    programmer_->Record->TraceWhereItLives();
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
    seams_.reset();
}

bool Bench::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close)
        emit Finished();
    return QObject::eventFilter(watched, event);
}

// The programmer at the top left, the transmitter window filling the rest of
// the screen beside it, so neither hides the other; on a narrow screen the
// transmitter window goes below instead.
void Bench::PlaceWindows()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    programmer_->move(area.topLeft());
    const int gap = 8;
    const QSize wanted = window_->sizeHint().expandedTo(QSize(1000, 700));
    QRect rest(area.left() + programmer_->width() + gap, area.top(), area.width() - programmer_->width() - gap,
               area.height() - gap);
    if (rest.width() < wanted.width())
        rest = QRect(area.left(), area.top() + programmer_->height() + 2 * gap, area.width(),
                     area.height() - programmer_->height() - 3 * gap);
    // A title bar and frame come on top of the size given here.
    const int frame = 40;
    window_->resize(rest.width(), rest.height() - frame);
    window_->move(rest.topLeft());
}

}  // namespace bench
