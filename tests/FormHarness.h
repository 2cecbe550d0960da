#pragma once

#include "platform/Application.h"
#include "platform/Edit.h"
#include "platform/RadioGroup.h"
#include "platform/Timer.h"
#include "platform/TnrComm.h"
#include "window/Form.h"
#include "window/Trace.h"

#include "EventLoopWait.h"
#include "PseudoTerminal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using ByteList = std::vector<std::uint8_t>;

// "61 03 FF 63" -> the bytes 0x61 0x03 0xFF 0x63.
inline ByteList HexBytes(const std::string& text)
{
    ByteList bytes;
    std::istringstream in(text);
    unsigned value = 0;
    while (in >> std::hex >> value)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// The real window with its session engine held still: the timer is stopped
// right after construction, so ticks and received chunks happen only when a
// test calls TimerTickTimer or PortAfterReceive. The port list holds the paths
// a test adds: pseudo-terminals that open, missing paths that do not.
class FormHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetTraceSink([this](const std::string& line) { traced.push_back(MessageOf(line)); });
        SetExceptionDisplay([this](const std::string& message) { shown.push_back(message); });
        TnrComm::SetDeviceLister([this] { return paths; });
        form = std::make_unique<TProgrammerForm>();
        form->TimerTick->SetEnabled(false);
    }

    void TearDown() override
    {
        form.reset();
        lines.clear();
        TnrComm::SetDeviceLister(nullptr);
        SetExceptionDisplay(nullptr);
        SetTraceSink(nullptr);
        QLocale::setDefault(savedLocale);
    }

    // The message of a trace line, after the time text and ": ".
    static std::string MessageOf(const std::string& line)
    {
        const std::size_t at = line.find(": ");
        return at == std::string::npos ? line : line.substr(at + 2);
    }

    // Adds a serial line that opens; the test plays the transmitter's end.
    PseudoTerminal& AddLine()
    {
        lines.push_back(std::make_unique<PseudoTerminal>());
        paths.push_back(lines.back()->SlavePath());
        return *lines.back();
    }

    // Adds a port that is listed but cannot be opened.
    std::string AddMissingPort()
    {
        paths.push_back("/dev/nonexistent-kw" + std::to_string(paths.size()));
        return paths.back();
    }

    // Selects and opens the first listed port, as a scan would have left it.
    void OpenFirstPort()
    {
        form->Port->DeviceListLoad();
        form->Port->SetDeviceIndex(0);
        form->Port->SetActive(true);
    }

    void Tick() { form->TimerTickTimer(nullptr); }

    void Deliver(const ByteList& bytes)
    {
        form->PortAfterReceive(nullptr, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    void Deliver(const std::string& hex) { Deliver(HexBytes(hex)); }

    // Runs a scan over a single line up to the recognition of a KW3608; the
    // session is then in READING_TXID with the port open.
    PseudoTerminal& ConnectTransmitter()
    {
        PseudoTerminal& line = lines.empty() ? AddLine() : *lines.front();
        form->SetState(SCAN_BEGIN, 1);
        Tick();
        Tick();
        Deliver("61 05 B2 1E 25 5B");
        Tick();
        EXPECT_EQ(form->State(), READING_TXID);
        EXPECT_TRUE(form->TransmitterRecognised());
        return line;
    }

    // The replies of a complete read, in the order the reading states ask:
    // TXID 123456, Ambient, 80 and 40 °F, 3 and 1 minutes.
    static const std::vector<std::string>& ReadReplies()
    {
        static const std::vector<std::string> replies = {
            "61 05 01 E2 40 89", "61 04 00 16 7B",       "61 06 00 00 A0 42 49",
            "61 06 00 00 20 42 C9", "61 06 A0 BB 0D 00 CF", "61 06 E0 93 04 00 DE"};
        return replies;
    }

    // Connects and answers the first replies of the read, each followed by
    // its tick; the session then awaits reply number answered.
    PseudoTerminal& ConnectAndAnswer(std::size_t answered)
    {
        PseudoTerminal& line = ConnectTransmitter();
        for (std::size_t i = 0; i < answered; ++i) {
            Deliver(ReadReplies().at(i));
            Tick();
        }
        return line;
    }

    // Connects and reads the whole configuration; the session then stands at
    // MONITORING_BEGIN with the window showing what was read.
    PseudoTerminal& ReadTransmitterCompletely()
    {
        PseudoTerminal& line = ConnectAndAnswer(ReadReplies().size());
        EXPECT_EQ(form->State(), MONITORING_BEGIN);
        EXPECT_TRUE(form->TransmitterReadCompletely());
        return line;
    }

    // What the far end has received, gathered until at least count bytes came
    // or a generous deadline passed.
    static ByteList Received(PseudoTerminal& line, std::size_t count)
    {
        ByteList bytes;
        WaitUntil(
            [&] {
                line.Collect(bytes);
                return bytes.size() >= count;
            },
            2000);
        return bytes;
    }

    // What the far end has received after a short grace period; for checks
    // that nothing was sent.
    static ByteList ReceivedSoFar(PseudoTerminal& line)
    {
        RunEventLoopFor(50);
        ByteList bytes;
        line.Collect(bytes);
        return bytes;
    }

    std::size_t Mark() const { return traced.size(); }

    std::vector<std::string> TracedSince(std::size_t mark) const
    {
        return {traced.begin() + static_cast<std::ptrdiff_t>(mark), traced.end()};
    }

    // The "TX: " lines traced since mark.
    std::vector<std::string> SentSince(std::size_t mark) const
    {
        std::vector<std::string> sent;
        for (const std::string& message : TracedSince(mark))
            if (message.rfind("TX: ", 0) == 0)
                sent.push_back(message);
        return sent;
    }

    static std::string StateLine(const std::string& name) { return "timer triggered for state " + name; }

    std::string Status() const { return form->StatusPanel1->text().toStdString(); }
    std::string Connection() const { return form->StatusPanel0->text().toStdString(); }

    QLocale savedLocale;
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<PseudoTerminal>> lines;
    std::vector<std::string> traced;
    std::vector<std::string> shown;
    std::unique_ptr<TProgrammerForm> form;
};
