// The table of figures the benchmarks print: each figure with its floor, their ratio and its target.
#include "FigureTable.h"

#include <iomanip>
#include <sstream>

namespace {

// Prints benchmark figures as left-aligned rows, with Amount joining number and unit into one cell
// and the ratio worked out row by row.
std::string Amount(double value, const std::string& unit)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(value < 10 ? 2 : 1) << value << ' ' << unit;
    return text.str();
}

}  // namespace

void PrintFigures(std::ostream& out, const std::vector<Figure>& figures)
{
    out << std::left << std::setw(46) << "figure" << std::setw(16) << "value" << std::setw(16) << "floor"
        << std::setw(8) << "ratio" << "target\n";
    for (const Figure& f : figures) {
        std::ostringstream ratio;
        // Without a positive floor there is nothing to divide by, so a dash stands in.
        if (f.floor > 0)
            ratio << std::fixed << std::setprecision(2) << f.value / f.floor;
        else
            ratio << "-";
        // setw pads just the next item, so each cell is a finished string first.
        out << std::left << std::setw(46) << f.name << std::setw(16) << Amount(f.value, f.unit) << std::setw(16)
            << Amount(f.floor, f.unit) << std::setw(8) << ratio.str() << f.target << '\n';
    }
}
