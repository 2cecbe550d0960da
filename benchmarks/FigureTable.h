// A benchmark figure with the floor it is judged against, and the table that prints them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// One benchmark figure with the floor it is judged against, measured in the
// same run, so a busy machine moves both alike.
struct Figure {
    std::string name;
    double value = 0;
    double floor = 0;
    std::string unit;
    std::string target;  // what the figure should meet, in words
};

void PrintFigures(std::ostream& out, const std::vector<Figure>& figures);
