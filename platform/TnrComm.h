// The serial component the window talks through: the ports present, the chosen port opened and closed, bytes sent and received, and a lost line reported.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PortOpening;

// The serial component: the list of ports present, opening and closing the
// selected one at 9600 baud 8N1 without flow control, sending, and a receive
// event delivered on the window's thread once per chunk read. A line that
// goes away while open (cable unplugged) closes the port, which is not
// reopened, and raises the line-lost event.
//
// A device port is opened and closed on a thread of its own (PortOpening), so
// a port whose open or close hangs (a Bluetooth link whose device is away)
// never holds up the window: an open that has not ended within a brief wait
// goes on behind the window, which hears when it settles and may give it up.
class TnrComm : public QObject {
    Q_OBJECT
public:
    using ReceiveHandler =
        std::function<void(QObject* Com, const std::uint8_t* Buffer, std::uint32_t Received)>;
    using DeviceLister = std::function<std::vector<std::string>()>;
    using LineLostHandler = std::function<void(QObject* Com, const std::string& Reason)>;

    explicit TnrComm(QObject* owner = nullptr);
    ~TnrComm() override;

    // Writing true opens the selected port; a port that cannot be opened
    // raises Exception naming the port and the cause. An open that has not
    // ended within BriefWaitMs is left under way (Opening()): Active() stays
    // false, and the open-settled event tells when it ended; writing true
    // again then takes its outcome. A port whose earlier open was given up
    // and has still not returned raises at once, with the reason it was given
    // up for. Writing false closes the port, or gives up an open under way.
    bool Active() const;
    void SetActive(bool active);

    // An open of the selected port begun by writing Active and not taken yet
    // (under way, or ended since the last write).
    bool Opening() const;
    // Gives up the open under way and raises Exception with why: it did not
    // open within waitedMs. If it opens later it is closed again at once,
    // without a byte sent. An open that has ended meanwhile is taken instead,
    // as writing Active takes it. Nothing happens when no open is begun.
    void GiveUpOpening(int waitedMs);
    // How long writing Active waits for an open, or closing for its close,
    // before leaving it to go on behind the window.
    static constexpr int BriefWaitMs = 50;

    void DeviceListLoad();
    int DeviceCount() const;
    // -1 when the selected port is not in the list; writes outside
    // 0..DeviceCount()-1 are ignored. Selecting another port while one is
    // open closes the open one.
    int DeviceIndex() const;
    void SetDeviceIndex(int index);
    std::string ComName() const;
    // The port's name and, where the system says it, its kind, for the trace:
    // "COM4 (Standard Serial over Bluetooth link)".
    std::string PortTitle() const;

    // Hands n bytes to the open port. Raises Exception when the port is not
    // open, or closes because its line went away while sending: the bytes
    // did not reach an open port.
    void SendData(const void* buffer, int n);

    // The system's port while a device is open, else nullptr: for tests that
    // watch what the port itself signals.
    QSerialPort* DevicePort() const { return port_; }

    ReceiveHandler OnAfterReceive;
    // The port closed itself because its line went away; Reason says why.
    // Delivered from the event loop on the window's thread, like received
    // bytes, and only while the port has not been opened again since.
    LineLostHandler OnLineLost;
    // An open left under way has ended (opened or failed); delivered from the
    // event loop on the window's thread, only while that open is still the
    // selected port's and has not been given up.
    std::function<void(QObject* Com)> OnOpenSettled;

    // Replaces the system's port enumeration (tests and the simulator bench).
    // Each string is a device path, in scan order. An empty function restores
    // the system's list.
    static void SetDeviceLister(DeviceLister lister);

    // The far end of a serial line inside this process, for the tests and
    // tools that run the window against a simulated device without a device
    // file (and where the system has no pseudo-terminals). The program never
    // installs one.
    class InProcessLine {
    public:
        virtual ~InProcessLine() = default;
        // A port opened on this line, or closed it. Between the two, the
        // line hands its bytes to the port with DeliverFromLine.
        virtual void PortOpened(TnrComm& port) = 0;
        virtual void PortClosed(TnrComm& port) = 0;
        // Bytes the port sent; handed over before SendData returns.
        virtual void Receive(const std::uint8_t* bytes, int n) = 0;
    };
    // Tells which device path is a line inside this process (nullptr: a
    // real device). An empty function leaves every path to the system.
    using InProcessLineFinder = std::function<InProcessLine*(const std::string& path)>;
    static void SetInProcessLines(InProcessLineFinder finder);

    // For an in-process line's far end, while this port is open on it: bytes
    // arriving, received from the event loop as one chunk like a read; and
    // the line going away (cable unplugged), which closes the port and
    // raises the line-lost event as a device's failure does.
    void DeliverFromLine(const std::uint8_t* bytes, std::size_t n);
    void LoseLine();

private:
    void Open();
    void TakeOpening();
    void OpeningSettled(int begun);
    void Close();
    void CloseFromEventLoop(const std::shared_ptr<PortOpening>& opening, int writeTimeoutMs);
    void CloseWaiting();
    void ReadAvailable();
    void HandleError(QSerialPort::SerialPortError error);
    void RaiseLineLost(int opening, const std::string& reason);
    void NudgeRead();

    // The device port while open; its opening owns it and closes it.
    QSerialPort* port_ = nullptr;
    // The selected port's opening: under way, or the one that opened port_
    // (or the in-process line).
    std::shared_ptr<PortOpening> opening_;
    bool openingTaken_ = false;
    int openingsBegun_ = 0;
    // Each port's last opening: a new one of the same port waits for it to
    // close, and one given up that has not returned yet refuses another.
    std::map<std::string, std::shared_ptr<PortOpening>> lastOpenings_;
    // The system's name of each listed port's kind, where it gives one.
    std::map<std::string, std::string> kinds_;
    // Inside a handler of the port's own signal: a close then is handed over
    // from the event loop, once the port's signal has returned.
    int inPortSignal_ = 0;
    std::vector<std::pair<std::shared_ptr<PortOpening>, int>> closesWaiting_;
    std::string lastError_;
    // Why each port's open was given up, for as long as it has not returned.
    std::map<std::string, std::string> givenUp_;
    // Asks an open device port to read now and then, for drivers that never
    // signal that bytes arrived (see TnrComm.cpp).
    QTimer readNudge_;
    std::vector<std::string> devices_;
    std::string selected_;
    // Counts the openings, so a line-lost event that comes after the port
    // was opened again is recognised as stale.
    int openings_ = 0;
    // The in-process line the port is open on, rather than a device.
    InProcessLine* inProcess_ = nullptr;
};
