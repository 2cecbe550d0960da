// Plugging and unplugging the simulated device's cable, and passing bytes both ways while a port has it open.
#include "tools/simulator/SerialLine.h"

#include "tools/simulator/LineEnd.h"

namespace sim {

void SerialLine::SetInProcess(bool inProcess)
{
    ChooseInProcessLines(inProcess);
}

bool SerialLine::InProcess()
{
    return InProcessLinesChosen();
}

SerialLine::SerialLine(QObject* parent) : QObject(parent)
{
    Plug();
}

SerialLine::~SerialLine()
{
    Unplug();
}

std::string SerialLine::DevicePath() const
{
    return end_ ? end_->DevicePath() : std::string();
}

void SerialLine::Plug()
{
    if (Plugged())
        Unplug();
    end_ = MakeLineEnd(this);
    end_->SetDropUnreadOnClose(discardWhileClosed_);
    // Looks OnReceive up for each chunk, so a handler set after the constructor has plugged in is
    // still called.
    end_->OnReceive = [this](const std::uint8_t* bytes, std::size_t count) {
        if (OnReceive)
            OnReceive(bytes, count);
    };
    emit PluggedChanged(true);
}

void SerialLine::Unplug()
{
    if (!Plugged())
        return;
    end_->Unplug();
    // Its read handler may be what unplugged the line, so it goes later.
    end_->deleteLater();
    // Cleared before the signal, so slots already see an unplugged line.
    end_ = nullptr;
    emit PluggedChanged(false);
}

bool SerialLine::PeerHasPortOpen() const
{
    return end_ && end_->PeerHasPortOpen();
}

bool SerialLine::Write(const std::uint8_t* bytes, std::size_t count)
{
    if (!Plugged())
        return false;
    if (discardWhileClosed_ && !PeerHasPortOpen())
        return false;
    return end_->Write(bytes, count);
}

void SerialLine::SetDiscardWhilePortClosed(bool discard)
{
    discardWhileClosed_ = discard;
    if (end_)
        end_->SetDropUnreadOnClose(discard);
}

}  // namespace sim
