// The serial component the window talks through: the ports present, the chosen port opened and closed, bytes sent and received, and a lost line reported.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The serial component: the list of ports present, opening and closing the
// selected one at 9600 baud 8N1 without flow control, sending, and a receive
// event delivered on the window's thread once per chunk read. A line that
// goes away while open (cable unplugged) closes the port, which is not
// reopened, and raises the line-lost event.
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
    // raises Exception naming the port and the cause. Writing false closes it.
    bool Active() const;
    void SetActive(bool active);

    void DeviceListLoad();
    int DeviceCount() const;
    // -1 when the selected port is not in the list; writes outside
    // 0..DeviceCount()-1 are ignored. Selecting another port while one is
    // open closes the open one.
    int DeviceIndex() const;
    void SetDeviceIndex(int index);
    std::string ComName() const;

    // Hands n bytes to the open port. Raises Exception when the port is not
    // open, or closes because its line went away while sending: the bytes
    // did not reach an open port.
    void SendData(const void* buffer, int n);

    ReceiveHandler OnAfterReceive;
    // The port closed itself because its line went away; Reason says why.
    // Delivered from the event loop on the window's thread, like received
    // bytes, and only while the port has not been opened again since.
    LineLostHandler OnLineLost;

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
    void Close();
    void ReadAvailable();
    void HandleError(QSerialPort::SerialPortError error);
    void RaiseLineLost(int opening, const std::string& reason);
    void NudgeRead();

    std::unique_ptr<QSerialPort> port_;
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
