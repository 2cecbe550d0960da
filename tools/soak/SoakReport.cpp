// Printing a soak run's counts, worst figures, memory and descriptors, and the violations found, as it goes and at the end.
#include "tools/soak/SoakReport.h"

#include <iomanip>
#include <numeric>

namespace {

// Formats the run's counts and figures as text. Print lays them out as labelled rows with the
// verdict last, while PrintProgress puts a few of them on one line; both use Breakdown and Total
// on the maps of name to count. Breakdown lists entries in key order behind a leading space, so
// NAKs 2 and noise 1 become " (NAKs 2, noise 1)", and an empty map adds nothing.
template <typename Map>
std::string Breakdown(const Map& counts)
{
    std::string text;
    for (const auto& [name, count] : counts)
        text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
    return text.empty() ? "" : " (" + text + ")";
}

template <typename Map>
int Total(const Map& counts)
{
    return std::accumulate(counts.begin(), counts.end(), 0, [](int sum, const auto& entry) { return sum + entry.second; });
}

}  // namespace

void SoakReport::Print(std::ostream& out) const
{
    // The width holds for the next item only, so it pads the label; the stream is returned for the
    // value to follow.
    const auto row = [&out](const char* what) -> std::ostream& {
        return out << "  " << std::left << std::setw(36) << what;
    };
    out << std::fixed << std::setprecision(1);
    out << "kw3608-soak: " << minutes << " minutes, seed " << seed << "\n";
    row("monitoring cycles") << cycles << "\n";
    row("complete reads") << reads << "\n";
    row("programming runs") << Total(programming) << Breakdown(programming) << "\n";
    row("faults injected") << Total(faults) << Breakdown(faults) << "\n";
    // Dividing by 1000.0 keeps the fraction, so 1500 ms prints as 1.5. The parentheses are left
    // out while no fault has set a worst figure.
    row("worst return to monitoring") << worstReturn.count() / 1000.0 << " s after a fault ended"
                                      << (worstReturnFault.empty() ? "" : " (" + worstReturnFault + ")") << "\n";
    row("longest tick beyond its wait") << longestLateTick.count() << " ms\n";
    row("resident memory") << residentKbStart / 1024.0 << " MB at the start, " << residentKbEnd / 1024.0
                           << " MB at the end\n";
    row("open descriptors") << descriptorsStart << " at the start, " << descriptorsEnd << " at the end\n";
    for (const std::string& violation : violations)
        out << "  FAILED: " << violation << "\n";
    out << "result: " << (Passed() ? "pass" : "FAIL") << "\n";
}

void SoakReport::PrintProgress(std::ostream& out, double minutesSoFar) const
{
    // Ending with std::endl flushes the line, so it shows while the run goes on.
    out << std::fixed << std::setprecision(1) << "kw3608-soak: " << minutesSoFar << " of " << minutes
        << " minutes; faults injected " << Total(faults) << Breakdown(faults) << ", recovered from "
        << recoveries << "; programming runs " << Total(programming) << "; monitoring cycles " << cycles
        << "; failures " << violations.size() << std::endl;
}
