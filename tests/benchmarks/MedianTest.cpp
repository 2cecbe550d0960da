// The benchmarks' median: a figure is the middle run, not the best or a blend.
#include "benchmarks/Median.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

struct MedianCase {
    const char* name;
    std::vector<double> values;
    double median;
};

void PrintTo(const MedianCase& c, std::ostream* out)
{
    *out << c.name;
}

class MedianOfValues : public ::testing::TestWithParam<MedianCase> {};

TEST_P(MedianOfValues, IsTheMiddleValue)
{
    EXPECT_EQ(Median(GetParam().values), GetParam().median);
}

INSTANTIATE_TEST_SUITE_P(
    Median, MedianOfValues,
    ::testing::Values(MedianCase{"One", {4.5}, 4.5},
                      MedianCase{"OddInOrder", {1, 2, 3, 4, 5}, 3},
                      MedianCase{"OddShuffled", {9, 1, 7, 3, 5}, 5},
                      MedianCase{"OneOutlierDoesNotMoveIt", {1.1, 1.0, 250.0, 1.2, 0.9}, 1.1},
                      // Of an even count the upper middle value, one that was measured.
                      MedianCase{"EvenTakesTheUpperMiddle", {4, 1, 3, 2}, 3},
                      MedianCase{"Repeats", {2, 7, 2, 7, 2}, 2}),
    [](const ::testing::TestParamInfo<MedianCase>& info) { return info.param.name; });

// A run's time picks the run; its bytes come with it.
TEST(Median, ByKeyKeepsTheWholeMiddleRun)
{
    struct Run {
        double ms;
        int bytes;
    };
    const Run middle = Median(std::vector<Run>{{50, 40}, {30, 36}, {45, 38}, {31, 50}, {60, 36}}, &Run::ms);
    EXPECT_EQ(middle.ms, 45);
    EXPECT_EQ(middle.bytes, 38);
}

TEST(Median, OfNoValuesIsAnError)
{
    EXPECT_THROW(Median(std::vector<double>{}), std::invalid_argument);
}

}  // namespace
