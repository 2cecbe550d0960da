#pragma once

#include <QObject>
#include <QSerialPort>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The serial component: the list of ports present, opening and closing the
// selected one at 9600 baud 8N1 without flow control, sending, and a receive
// event delivered on the window's thread once per chunk read. A line that
// goes away while open (cable unplugged) closes the port; it is not reopened.
class TnrComm : public QObject {
    Q_OBJECT
public:
    using ReceiveHandler =
        std::function<void(QObject* Com, const std::uint8_t* Buffer, std::uint32_t Received)>;
    using DeviceLister = std::function<std::vector<std::string>()>;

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

    // Queues n bytes on the open port; on a closed port the bytes are dropped.
    void SendData(const void* buffer, int n);

    ReceiveHandler OnAfterReceive;

    // Replaces the system's port enumeration (tests and the simulator bench).
    // Each string is a device path, in scan order. An empty function restores
    // the system's list.
    static void SetDeviceLister(DeviceLister lister);

private:
    void Open();
    void Close();
    void ReadAvailable();
    void HandleError(QSerialPort::SerialPortError error);

    std::unique_ptr<QSerialPort> port_;
    std::vector<std::string> devices_;
    std::string selected_;
};
