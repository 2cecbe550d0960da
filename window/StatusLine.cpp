// The only ways the program writes its trace and its status line: messages, frames sent and chunks received.
#include "window/Form.h"
#include "window/TracePhrases.h"

#include <QLabel>

#include <algorithm>

// The only ways the program writes its trace and its status line. Panel 0
// (the connection state) is never written here.

void TProgrammerForm::Report(const std::string& message, bool toStatusPanel)
{
    TraceWriter.DebugTrace(message);
    if (toStatusPanel)
        StatusPanel1->setText(QString::fromStdString(message));
}

void TProgrammerForm::ReportHeldUp(int heldUpMs)
{
    const bool known = CurrentState >= 0 && CurrentState < SessionStateCount;
    Report(Phrase(HeldUpPhrase, std::to_string(heldUpMs) + " ms, in state " +
                                    (known ? StateNames[CurrentState] : std::string("?"))),
           false);
}

void TProgrammerForm::TraceSent()
{
    TraceWriter.DebugTrace(std::string(SentPhrase) + Framer.LastSentText());
}

void TProgrammerForm::TraceReceived(const std::uint8_t* Buffer, std::uint32_t Received)
{
    const int count = static_cast<int>(std::min<std::uint32_t>(Received, 0x7FFFFFFF));
    TraceWriter.DebugTrace(std::string(ReceivedPhrase) + HexText(Buffer, count));
}
