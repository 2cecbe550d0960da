// The serial port at 9600 baud 8N1: listing, opening and closing ports, sending, delivering received chunks, and telling of a line that went away.
#include "platform/TnrComm.h"

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/OpenFailure.h"
#include "platform/PortList.h"
#include "platform/PortOpening.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>

#include <algorithm>
#include <utility>

namespace {

TnrComm::DeviceLister& Lister()
{
    static TnrComm::DeviceLister lister;
    return lister;
}

TnrComm::InProcessLineFinder& InProcessLines()
{
    static TnrComm::InProcessLineFinder finder;
    return finder;
}

// How long closing waits for bytes still queued, as the line's write timeout.
constexpr int WriteTimeoutMs = 100;

// Qt's serial port on Windows starts a read only when the driver reports that
// bytes arrived (a comm event). A driver that never reports it leaves the
// bytes unread for good: Wine 8 is one, as it completes that wait without
// telling Qt. So an open device port is also asked to read every
// ReadNudgeMs; where the driver does report, the extra read finds nothing and
// ends at once. Elsewhere Qt watches the device's descriptor, which does not
// miss bytes, and there is no nudge.
#ifdef Q_OS_WIN
constexpr int ReadNudgeMs = 20;
#else
constexpr int ReadNudgeMs = 0;
#endif

std::string FailureCause(const QSerialPort::SerialPortError error, const std::string& systemWording,
                         const std::string& path)
{
    const QFileInfo file(QString::fromStdString(path));
    return OpenFailureCause(error, ThisPortSystem, file.isReadable() && file.isWritable(), systemWording);
}

}  // namespace

TnrComm::TnrComm(QObject* owner) : QObject(owner)
{
    readNudge_.setInterval(ReadNudgeMs);
    connect(&readNudge_, &QTimer::timeout, this, &TnrComm::NudgeRead);
}

// The open port is closed (a line inside the process is told at once); an
// open under way is given up. Closes are waited for briefly, so an ordinary
// port is closed, its lock released, before the program ends; one that hangs
// is left to end, or not, behind the program.
TnrComm::~TnrComm()
{
    inPortSignal_ = 0;
    Close();
    CloseWaiting();
    for (auto& [path, opening] : lastOpenings_)
        opening->Detach();
}

bool TnrComm::Active() const
{
    return inProcess_ != nullptr || (port_ != nullptr && port_->isOpen());
}

void TnrComm::SetActive(bool active)
{
    if (active) {
        if (!Active())
            Open();
    } else if (Active() || opening_) {
        Close();
    }
}

bool TnrComm::Opening() const
{
    return opening_ && !openingTaken_;
}

void TnrComm::GiveUpOpening(int waitedMs)
{
    if (!Opening())
        return;
    // Ended just now: taken after all, as writing Active takes it.
    if (opening_->Settled()) {
        TakeOpening();
        return;
    }
    const std::shared_ptr<PortOpening> opening = std::exchange(opening_, nullptr);
    opening->Abandon();
    const int seconds = (waitedMs + 999) / 1000;
    const std::string reason = "it did not open within " + std::to_string(seconds) + " s";
    if (!opening->Settled())
        givenUp_[opening->Path()] = reason;
    throw Exception(std::string(CannotOpenPhrase) + opening->Path() + ": " + reason + ".");
}

void TnrComm::Open()
{
    if (selected_.empty())
        throw Exception("Cannot open the serial port: no port is selected.");
    if (opening_ && !openingTaken_) {
        if (opening_->Settled())
            TakeOpening();
        return;
    }
    // An opening whose line went away is closed before the next begins.
    if (opening_)
        Close();
    const auto found = lastOpenings_.find(selected_);
    const std::shared_ptr<PortOpening> last = found != lastOpenings_.end() ? found->second : nullptr;
    if (last && last->Abandoned() && !last->Settled()) {
        const auto reason = givenUp_.find(selected_);
        throw Exception(std::string(CannotOpenPhrase) + selected_ + ": " +
                        (reason != givenUp_.end() ? reason->second : "an earlier open has not returned") + ".");
    }
    givenUp_.erase(selected_);
    InProcessLine* const line = InProcessLines() ? InProcessLines()(selected_) : nullptr;
    if (line && !PortOpening::HasHooks()) {
        // A line inside the process opens at once; only a test's hooks
        // send it through an opening of its own.
        inProcess_ = line;
        ++openings_;
        line->PortOpened(*this);
        return;
    }
    // The settled call names its opening by number: a later opening may have
    // replaced it by then.
    const int begun = ++openingsBegun_;
    opening_ = PortOpening::Begin(selected_, line == nullptr, last, this, [this, begun] { OpeningSettled(begun); });
    lastOpenings_[selected_] = opening_;
    openingTaken_ = false;
    if (opening_->WaitSettled(BriefWaitMs))
        TakeOpening();
}

// The settled opening becomes the open port, or its failure is raised.
void TnrComm::TakeOpening()
{
    if (!opening_->Opened()) {
        const PortOpening::Failure failure = opening_->FailureOf();
        const std::string path = opening_->Path();
        opening_.reset();
        throw Exception(std::string(CannotOpenPhrase) + path + ": " +
                        FailureCause(failure.error, failure.systemWording, path) + ".");
    }
    openingTaken_ = true;
    ++openings_;
    if (QSerialPort* const port = opening_->Port()) {
        port_ = port;
        connect(port_, &QSerialPort::readyRead, this, &TnrComm::ReadAvailable);
        connect(port_, &QSerialPort::errorOccurred, this, &TnrComm::HandleError);
        if (ReadNudgeMs > 0)
            readNudge_.start();
        // Bytes that came while the port crossed threads are read now.
        if (port_->bytesAvailable() > 0)
            QMetaObject::invokeMethod(this, &TnrComm::ReadAvailable, Qt::QueuedConnection);
        return;
    }
    InProcessLine* const line = InProcessLines() ? InProcessLines()(opening_->Path()) : nullptr;
    if (!line) {
        const std::string path = opening_->Path();
        opening_->Close(0);
        opening_.reset();
        openingTaken_ = false;
        throw Exception(std::string(CannotOpenPhrase) + path + ": the device does not exist.");
    }
    inProcess_ = line;
    line->PortOpened(*this);
}

void TnrComm::OpeningSettled(int begun)
{
    if (!opening_ || begun != openingsBegun_ || openingTaken_ || !OnOpenSettled)
        return;
    const auto handler = OnOpenSettled;
    CallHandler([&] { handler(this); });
}

// A device port goes back to its opening's thread to be closed there, after
// the bytes still queued; from inside the port's own signal that waits for
// the event loop, so the port is not moved while it is still emitting.
void TnrComm::Close()
{
    const std::shared_ptr<PortOpening> opening = std::exchange(opening_, nullptr);
    const bool taken = std::exchange(openingTaken_, false);
    if (inProcess_) {
        InProcessLine* const line = std::exchange(inProcess_, nullptr);
        line->PortClosed(*this);
    }
    readNudge_.stop();
    if (port_) {
        port_->disconnect(this);
        port_ = nullptr;
    }
    if (!opening)
        return;
    if (!taken) {
        opening->Abandon();
        return;
    }
    if (inPortSignal_ > 0) {
        CloseFromEventLoop(opening, WriteTimeoutMs);
        return;
    }
    opening->Close(WriteTimeoutMs);
    opening->WaitClosed(BriefWaitMs);
}

// The close is handed over once the port's signal has returned; one still
// waiting when the component goes is handed over by its destructor.
void TnrComm::CloseFromEventLoop(const std::shared_ptr<PortOpening>& opening, int writeTimeoutMs)
{
    closesWaiting_.emplace_back(opening, writeTimeoutMs);
    QMetaObject::invokeMethod(this, &TnrComm::CloseWaiting, Qt::QueuedConnection);
}

void TnrComm::CloseWaiting()
{
    for (const auto& [opening, writeTimeoutMs] : std::exchange(closesWaiting_, {}))
        opening->Close(writeTimeoutMs);
}

void TnrComm::DeviceListLoad()
{
    kinds_.clear();
    if (Lister()) {
        devices_ = WithoutRepeats(Lister()());
        return;
    }
    devices_.clear();
    for (SystemPort& port : SystemSerialPorts()) {
        if (!port.kind.empty())
            kinds_[port.path] = port.kind;
        devices_.push_back(std::move(port.path));
    }
}

int TnrComm::DeviceCount() const
{
    return static_cast<int>(devices_.size());
}

int TnrComm::DeviceIndex() const
{
    const auto found = std::find(devices_.begin(), devices_.end(), selected_);
    return found == devices_.end() ? -1 : static_cast<int>(found - devices_.begin());
}

// Choosing another port while one is open closes the open one, so that
// ComName always names the port that Active refers to.
void TnrComm::SetDeviceIndex(int index)
{
    if (index < 0 || index >= DeviceCount())
        return;
    const std::string& chosen = devices_[static_cast<std::size_t>(index)];
    if (chosen != selected_ && (Active() || opening_))
        Close();
    selected_ = chosen;
}

std::string TnrComm::ComName() const
{
    return selected_;
}

std::string TnrComm::PortTitle() const
{
    const auto kind = kinds_.find(selected_);
    return ::PortTitle(selected_, kind == kinds_.end() ? std::string() : kind->second);
}

// Written at once rather than on the next turn of the event loop; what the
// line cannot take now follows from the event loop. Bytes that cannot reach
// an open port are a failure for the caller, so nothing is reported as sent
// that was not.
void TnrComm::SendData(const void* buffer, int n)
{
    if (buffer == nullptr || n <= 0)
        return;
    if (!Active())
        throw Exception("Cannot send on serial port " + selected_ + ": the port is not open.");
    if (inProcess_) {
        inProcess_->Receive(static_cast<const std::uint8_t*>(buffer), n);
        return;
    }
    const qint64 queued = port_->write(static_cast<const char*>(buffer), n);
    port_->flush();
    if (queued != n || !Active())
        throw Exception("Cannot send on serial port " + selected_ + ": " +
                        (port_ ? port_->errorString().toStdString() : lastError_) + ".");
}

void TnrComm::SetDeviceLister(DeviceLister lister)
{
    Lister() = std::move(lister);
}

void TnrComm::SetInProcessLines(InProcessLineFinder finder)
{
    InProcessLines() = std::move(finder);
}

// Posted, so the window reads the bytes from the event loop as it reads a
// device's, never inside the far end's write.
void TnrComm::DeliverFromLine(const std::uint8_t* bytes, std::size_t n)
{
    if (!inProcess_ || n == 0)
        return;
    QByteArray chunk(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(n));
    QMetaObject::invokeMethod(
        this,
        [this, opening = openings_, chunk] {
            if (opening != openings_ || !inProcess_ || !OnAfterReceive)
                return;
            const auto handler = OnAfterReceive;
            CallHandler([&] {
                handler(this, reinterpret_cast<const std::uint8_t*>(chunk.constData()),
                        static_cast<std::uint32_t>(chunk.size()));
            });
        },
        Qt::QueuedConnection);
}

void TnrComm::LoseLine()
{
    if (!inProcess_)
        return;
    inProcess_ = nullptr;
    QMetaObject::invokeMethod(
        this,
        [this, opening = openings_] { RaiseLineLost(opening, "the serial line went away (the device was removed)"); },
        Qt::QueuedConnection);
}

// A handler that runs a nested event loop (a message box) holds back Qt's next
// readyRead, so whatever arrived meanwhile is delivered here afterwards.
void TnrComm::ReadAvailable()
{
    ++inPortSignal_;
    const struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{inPortSignal_};
    while (port_ && port_->isOpen() && port_->bytesAvailable() > 0) {
        const QByteArray chunk = port_->readAll();
        if (!OnAfterReceive)
            continue;
        const auto handler = OnAfterReceive;
        CallHandler([&] {
            handler(this, reinterpret_cast<const std::uint8_t*>(chunk.constData()),
                    static_cast<std::uint32_t>(chunk.size()));
        });
    }
}

// A line that went away (cable unplugged, far end closed) leaves Qt reporting
// errors in a tight loop for as long as the port stays open, so the port is
// closed here and not reopened. The owner hears of it from the event loop,
// never from inside the send or read that met the error.
void TnrComm::HandleError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError ||
        error == QSerialPort::NotOpenError || !Active())
        return;
    lastError_ = SystemWording(port_->errorString().toStdString());
    const std::string reason = "the serial line went away (" + lastError_ + ")";
    readNudge_.stop();
    // Closed here, on the window's thread, inside the port's own signal: a
    // line already gone closes at once. The port goes back to its opening
    // for deleting once the signal has returned.
    port_->close();
    port_->disconnect(this);
    port_ = nullptr;
    if (const std::shared_ptr<PortOpening> opening = std::exchange(opening_, nullptr)) {
        openingTaken_ = false;
        CloseFromEventLoop(opening, 0);
    }
    QMetaObject::invokeMethod(
        this, [this, opening = openings_, reason] { RaiseLineLost(opening, reason); }, Qt::QueuedConnection);
}

// Setting the read buffer's size is the port's one public call that starts a
// read when none is under way (0, unlimited, is the size it keeps). A read
// that finds bytes raises readyRead as any other.
void TnrComm::NudgeRead()
{
    if (port_ && port_->isOpen())
        port_->setReadBufferSize(0);
}

void TnrComm::RaiseLineLost(int opening, const std::string& reason)
{
    if (opening != openings_ || Active() || !OnLineLost)
        return;
    const auto handler = OnLineLost;
    CallHandler([&] { handler(this, reason); });
}
