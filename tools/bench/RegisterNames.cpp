// The table of the transmitter's registers with their names and meanings.
#include "tools/bench/RegisterNames.h"

#include "tools/simulator/RegisterBank.h"

namespace bench {

// The table is built on the first call and never changes afterwards, so references and pointers
// into it stay valid while the program runs. A register missing here is treated as unknown by the
// decoder, even if it has a layout.
const std::vector<RegisterName>& AllRegisterNames()
{
    static const std::vector<RegisterName> names = {
        {sim::reg::ProductType, "product type", Meaning::ProductType},
        {sim::reg::Txid, "TXID", Meaning::Identity},
        {sim::reg::TempSource, "temperature source", Meaning::Source},
        {sim::reg::ThreshHigh, "high threshold", Meaning::Temperature},
        {sim::reg::ThreshLow, "low threshold", Meaning::Temperature},
        {sim::reg::SupInterval, "supervision interval", Meaning::Interval},
        {sim::reg::MeasInterval, "measurement interval", Meaning::Interval},
        {sim::reg::AmbientTemp, "ambient temperature", Meaning::Temperature},
        {sim::reg::ProbeTemp, "probe temperature", Meaning::Temperature},
        {sim::reg::ExternEnable, "external-input enable", Meaning::ExternEnable},
    };
    return names;
}

const RegisterName* FindRegisterName(std::uint8_t number)
{
    // The loop variable must be a reference: the address returned has to point into the table, not
    // at a copy that ends with the loop.
    for (const RegisterName& name : AllRegisterNames())
        if (name.number == number)
            return &name;
    return nullptr;
}

}  // namespace bench
