// What one programming run keeps while it goes: the TXID proven before each write, what each write sent, and how far its closing reads have come.
#pragma once

#include <cstdint>
#include <string>

// What one programming run keeps while it goes: whether the transmitter on
// the line has just proven to be the one the window read, what each write
// sent, and how far the reads that end the run have come.
//
// A write frame carries no TXID, so the cable's far end may have moved to
// another transmitter (or gone) at any moment of a run. The run therefore
// asks for the TXID before every write but one sent right after such an
// answer, and ends by reading every setting back and asking for the TXID
// last: "Transmitter programmed" then rests on the transmitter that answered
// last, holding what the window shows.
struct ProgrammingRun {
    // The reads that end a run, in order: the settings as the transmitter now
    // holds them, the probe's temperature when the probe is selected, and the
    // TXID last.
    enum class FinalRead : std::uint8_t {
        None,
        Source,
        ExternEnable,
        High,
        Low,
        Supervision,
        Measurement,
        Temperature,
        Txid,
    };

    // The TXID answered as the window's, and nothing has been written since.
    bool txidConfirmed = false;
    // The current action asked for the TXID and judges the answer next.
    bool txidAsked = false;

    // What each write sent, so that its read-back is judged against the
    // value written (a setting changed in the window meanwhile is not a
    // device failure; the end of the run writes it).
    int writtenSource = -1;
    std::int32_t writtenExternEnable = -1;
    std::string writtenHigh;
    std::string writtenLow;
    int writtenSupervision = -1;
    int writtenMeasurement = -1;

    FinalRead finalRead = FinalRead::None;
    // The probe answered the run's closing temperature read: what the claim's
    // suffix says, whatever the operator's source switches did to the
    // temperature shown since.
    bool probeAnswered = false;
    // That read was asked and judged with the probe selected, no switch
    // between: only then may the claim's suffix rest on probeAnswered.
    bool probeRead = false;
    // The window's count of source switches when that read was asked.
    int sourceSwitchesAtTemperatureRead = 0;
};
