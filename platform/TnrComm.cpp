// The serial port at 9600 baud 8N1: listing, opening and closing ports, sending, delivering received chunks, and telling of a line that went away.
#include "platform/TnrComm.h"

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/OpenFailure.h"
#include "platform/PortList.h"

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

std::string FailureCause(const QSerialPort& port, const std::string& path)
{
    const QFileInfo file(QString::fromStdString(path));
    return OpenFailureCause(port.error(), ThisPortSystem, file.isReadable() && file.isWritable(),
                            port.errorString().toStdString());
}

}  // namespace

// The port is also a child, so it follows this object in the object tree;
// port_ deletes it first, which takes it off the children.
TnrComm::TnrComm(QObject* owner) : QObject(owner), port_(std::make_unique<QSerialPort>(this))
{
    connect(port_.get(), &QSerialPort::readyRead, this, &TnrComm::ReadAvailable);
    connect(port_.get(), &QSerialPort::errorOccurred, this, &TnrComm::HandleError);
    readNudge_.setInterval(ReadNudgeMs);
    connect(&readNudge_, &QTimer::timeout, this, &TnrComm::NudgeRead);
}

// Deleting the port closes a device; a line inside the process is told.
TnrComm::~TnrComm()
{
    if (inProcess_)
        inProcess_->PortClosed(*this);
}

bool TnrComm::Active() const
{
    return inProcess_ != nullptr || port_->isOpen();
}

void TnrComm::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active)
        Open();
    else
        Close();
}

void TnrComm::Open()
{
    if (selected_.empty())
        throw Exception("Cannot open the serial port: no port is selected.");
    if (InProcessLine* line = InProcessLines() ? InProcessLines()(selected_) : nullptr) {
        inProcess_ = line;
        ++openings_;
        line->PortOpened(*this);
        return;
    }
    port_->setPortName(QString::fromStdString(selected_));
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite))
        throw Exception(std::string(CannotOpenPhrase) + selected_ + ": " +
                        FailureCause(*port_, selected_) + ".");
    ++openings_;
    if (ReadNudgeMs > 0)
        readNudge_.start();
}

void TnrComm::Close()
{
    if (inProcess_) {
        InProcessLine* const line = std::exchange(inProcess_, nullptr);
        line->PortClosed(*this);
        return;
    }
    readNudge_.stop();
    if (port_->bytesToWrite() > 0)
        port_->waitForBytesWritten(WriteTimeoutMs);
    port_->close();
}

void TnrComm::DeviceListLoad()
{
    devices_ = Lister() ? WithoutRepeats(Lister()()) : SystemSerialPorts();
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
    if (chosen != selected_ && Active())
        Close();
    selected_ = chosen;
}

std::string TnrComm::ComName() const
{
    return selected_;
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
                        port_->errorString().toStdString() + ".");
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
    while (Active() && port_->bytesAvailable() > 0) {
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
    const std::string reason =
        "the serial line went away (" + SystemWording(port_->errorString().toStdString()) + ")";
    readNudge_.stop();
    port_->close();
    QMetaObject::invokeMethod(
        this, [this, opening = openings_, reason] { RaiseLineLost(opening, reason); }, Qt::QueuedConnection);
}

// Setting the read buffer's size is the port's one public call that starts a
// read when none is under way (0, unlimited, is the size it keeps). A read
// that finds bytes raises readyRead as any other.
void TnrComm::NudgeRead()
{
    if (port_->isOpen())
        port_->setReadBufferSize(0);
}

void TnrComm::RaiseLineLost(int opening, const std::string& reason)
{
    if (opening != openings_ || Active() || !OnLineLost)
        return;
    const auto handler = OnLineLost;
    CallHandler([&] { handler(this, reason); });
}
