// The median run the benchmarks report: always one run as measured, never the best or a blend of two.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <vector>

// The middle of the values as ordered by key; of an even count the upper of
// the two middle ones. Always one of the values given, so a median run keeps
// all it measured together (its time and its bytes), never a blend of two.
template <typename T, typename Key = std::identity>
T Median(std::vector<T> values, Key key = {})
{
    if (values.empty())
        throw std::invalid_argument("no values to take the median of");
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end(),
                     [&key](const T& a, const T& b) { return std::invoke(key, a) < std::invoke(key, b); });
    return *middle;
}
