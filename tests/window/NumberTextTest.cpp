// How the window turns numbers into text and back: fifteen-digit floats, one decimal rounded, the user's decimal comma, and conversion errors that quote the text.
#include "window/NumberText.h"

#include "platform/Exception.h"

#include <QLocale>

#include <boost/math/policies/error_handling.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Sets the default locale for one test and puts the previous one back.
class NumberTextTest : public ::testing::Test {
protected:
    void UseLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    void SetUp() override { UseLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(saved_); }

private:
    // A default-constructed QLocale copies the default in force at that moment. The fixture is
    // constructed before SetUp runs, so this holds the locale from before the test changed it.
    QLocale saved_;
};

// One value with its expected text under US English (point) and under German (comma).
struct FloatTextCase {
    const char* name;
    double value;
    const char* point;
    const char* comma;
};

const FloatTextCase FloatTextCases[] = {
    {"whole", 80.0, "80", "80"},
    {"negative whole", -40.0, "-40", "-40"},
    {"zero", 0.0, "0", "0"},
    {"negative zero", -0.0, "0", "0"},
    {"float nearest 80.6", static_cast<double>(80.6f), "80.5999984741211", "80,5999984741211"},
    {"float nearest 80.4", static_cast<double>(80.4f), "80.4000015258789", "80,4000015258789"},
    {"float nearest -37.77778", static_cast<double>(-37.77778f), "-37.7777786254883",
     "-37,7777786254883"},
    {"half", 0.5, "0.5", "0,5"},
    // Exact binary ties at the 16th digit: halves go away from zero, where
    // round-half-even would give ...312.
    {"tie rounds up", 100.0411376953125, "100.041137695313", "100,041137695313"},
    {"negative tie rounds away", -100.0411376953125, "-100.041137695313", "-100,041137695313"},
    {"tie with even 15th digit", 1005.342041015625, "1005.34204101563", "1005,34204101563"},
    {"below a tie", 100.04113769531249, "100.041137695312", "100,041137695312"},
    {"fifteen integer digits", 999999999999999.0, "999999999999999", "999999999999999"},
    {"carry into sixteen digits", 999999999999999.5, "1E15", "1E15"},
    {"sixteen integer digits", 1e15, "1E15", "1E15"},
    {"large", 1e20, "1E20", "1E20"},
    {"large with digits", -123456789012345678.0, "-1.23456789012346E17", "-1,23456789012346E17"},
    {"smallest fixed", 0.00001, "0.00001", "0,00001"},
    {"small", 0.0000015, "1.5E-6", "1,5E-6"},
    {"largest float", 3.4028234663852886e38, "3.40282346638529E38", "3,40282346638529E38"},
    // Held as 60.78808382102324...: seventeen digits would round it to a
    // tie at the sixteenth and on up; the exact expansion goes down.
    {"a digit past the seventeenth decides", 60.78808382102325, "60.7880838210232", "60,7880838210232"},
    {"smallest subnormal", 4.9406564584124654e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
    {"smallest normal", 2.2250738585072014e-308, "2.2250738585072E-308", "2,2250738585072E-308"},
    {"largest double", 1.7976931348623157e308, "1.79769313486232E308", "1,79769313486232E308"},
    {"plus infinity", Inf, "INF", "INF"},
    {"minus infinity", -Inf, "-INF", "-INF"},
    {"not a number", NaN, "NAN", "NAN"},
};

TEST_F(NumberTextTest, FloatToStrGivesFifteenDigitGeneralForm)
{
    for (const FloatTextCase& c : FloatTextCases) {
        SCOPED_TRACE(c.name);
        // Set again on every pass, since the previous pass ended in German.
        UseLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(FloatToStr(c.value), c.point);
        UseLocale(QLocale(QLocale::German));
        EXPECT_EQ(FloatToStr(c.value), c.comma);
    }
}

struct OneDecimalCase {
    const char* name;
    double value;
    const char* text;
};

const OneDecimalCase OneDecimalCases[] = {
    {"exact half", 72.5, "72.5"},
    {"tie rounds up", 72.25, "72.3"},
    {"negative tie rounds away", -72.25, "-72.3"},
    {"tie below one", 0.25, "0.3"},
    {"small negative shows unsigned zero", -0.04, "0.0"},
    {"negative zero", -0.0, "0.0"},
    {"zero", 0.0, "0.0"},
    {"negative half tenth", -0.05, "-0.1"},
    {"half tenth", 0.05, "0.1"},
    // 9.95 is held as 9.9499999999999993: no tie, it goes down.
    {"just below a tie", 9.95, "9.9"},
    // One step of the double below or above a tie, sixty digits down.
    {"a step below a tie", 72.24999999999998578915, "72.2"},
    {"a step below a tie below one", 0.24999999999999997224, "0.2"},
    {"a step above a tie", 99.950000000000017053, "100.0"},
    {"carry into hundreds", 99.96, "100.0"},
    {"no group separators", 1234567.0, "1234567.0"},
    {"float of 22.5", static_cast<double>(22.5f), "22.5"},
    {"float nearest 26.666666", static_cast<double>(26.666666f), "26.7"},
    {"plus infinity", Inf, "INF"},
};

TEST_F(NumberTextTest, FormatOneDecimalRoundsHalvesAwayFromZero)
{
    for (const OneDecimalCase& c : OneDecimalCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatOneDecimal(c.value).toStdString(), c.text);
    }
}

TEST_F(NumberTextTest, FormatOneDecimalUsesTheLocaleSeparator)
{
    UseLocale(QLocale(QLocale::German));
    EXPECT_EQ(FormatOneDecimal(72.25).toStdString(), "72,3");
    EXPECT_EQ(FormatOneDecimal(-0.04).toStdString(), "0,0");
    EXPECT_EQ(FormatOneDecimal(1234567.0).toStdString(), "1234567,0");
}

struct ParseCase {
    const char* name;
    const char* text;
    float value;
};

// The largest float is about 3.40282347e38 and the halfway point to the next step about
// 3.40282357e38. So 3.40282356e38 still rounds down to the largest float, while 3.4028236e38, in
// the overflow test below, is refused.
const ParseCase PointParseCases[] = {
    {"whole", "80", 80.0f},
    {"surrounding spaces", "  80.4  ", 80.4f},
    {"negative", "-2.5", -2.5f},
    {"plus sign", "+3", 3.0f},
    {"exponent", "1e3", 1000.0f},
    {"signed upper-case exponent", "1.5E-2", 0.015f},
    {"no integer digits", ".5", 0.5f},
    {"bare separator at end", "5.", 5.0f},
    {"leading zeros", "007", 7.0f},
    {"largest float", "3.4028234e38", std::numeric_limits<float>::max()},
    {"rounds down to the largest float", "3.40282356e38", std::numeric_limits<float>::max()},
    {"underflow gives zero", "1e-50", 0.0f},
    {"underflow beyond a double", "1e-400", 0.0f},
    {"zero with huge exponent", "0e999999", 0.0f},
};

TEST_F(NumberTextTest, StrToFloatTakesLocaleNumbers)
{
    for (const ParseCase& c : PointParseCases) {
        SCOPED_TRACE(c.name);
        // Compared exactly, without tolerance: the result must be the same float the compiler
        // makes of the literal.
        EXPECT_EQ(StrToFloat(QString::fromUtf8(c.text)), c.value);
    }
}

TEST_F(NumberTextTest, StrToFloatTakesTheCommaOfAGermanUser)
{
    UseLocale(QLocale(QLocale::German));
    EXPECT_EQ(StrToFloat("1,5"), 1.5f);
    EXPECT_EQ(StrToFloat(" -2,5e1 "), -25.0f);
    // This is the text FloatToStr gives for 80.6f in German, so a float written out reads back
    // unchanged.
    EXPECT_EQ(StrToFloat("80,5999984741211"), 80.6f);
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
    // The point is the German group separator: refused, not skipped.
    EXPECT_THROW(StrToFloat("1.000"), EConvertError);
}

TEST_F(NumberTextTest, StrToFloatRefusesWhatIsNotWhollyANumber)
{
    // Empty and blank texts raise an error instead of counting as zero. The words for infinity and
    // not-a-number are refused too, although FloatToStr writes such values as words. The last
    // entry is a digit three from outside ASCII, which is why the texts go through fromUtf8.
    const char* const texts[] = {"",     "   ",   "abc", "nan",  "NaN",   "inf",  "-inf",
                                 "1,000", "1.2.3", "1e",  "e5",   "--1",   "1 000", "0x10",
                                 "1e+",  "+",     ".",   "12abc", "1e5.5", "\u0663"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(StrToFloat(QString::fromUtf8(text)), EConvertError);
    }
}

TEST_F(NumberTextTest, ConversionErrorQuotesTheText)
{
    try {
        StrToFloat("abc");
        // Without this the test would pass when nothing is thrown, as the only check sits in the
        // handler.
        FAIL() << "no error raised";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

TEST_F(NumberTextTest, StrToFloatRefusesNumbersBeyondTheFloatRange)
{
    // These are well-formed numbers, so the error is EOverflow and not EConvertError. 1e400
    // exceeds even a double, and the last exponent is too long for a 64-bit integer.
    const char* const texts[] = {"3.5e38", "-1e39", "3.4028236e38", "1e400", "-1e99999999999999999999"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(StrToFloat(text), EOverflow);
    }
}

TEST_F(NumberTextTest, StrToIntTakesDecimalIntegers)
{
    EXPECT_EQ(StrToInt("03"), 3);
    EXPECT_EQ(StrToInt("60"), 60);
    EXPECT_EQ(StrToInt("-5"), -5);
    EXPECT_EQ(StrToInt(" 7 "), 7);
    // Written as a subtraction because 2147483648 doesn't fit an int before the minus sign
    // applies.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
    // 2147483648 is one above the largest int; here a number out of range is expected as
    // EConvertError, unlike in StrToFloat.
    for (const char* text : {"", "x", "1.5", "2147483648", "+-1", "3 0"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(StrToInt(text), EConvertError);
    }
}

struct WholeCase {
    const char* name;
    float value;
    int whole;
};

// The result is the floor of x + 0.5, so negative halves go towards zero: -2.5 + 0.5 is -2,
// whereas FormatOneDecimal takes -72.25 away from zero to -72.3. For -37.77778 the sum is
// -37.27778 and the floor -38.
const WholeCase WholeCases[] = {
    {"half goes up", 2.5f, 3},
    {"negative half goes up", -2.5f, -2},
    {"minus a half", -0.5f, 0},
    {"80 F in Celsius", 26.666666f, 27},
    {"-36 F in Celsius", -37.77778f, -38},
    {"40 F in Celsius", 4.4444447f, 4},
    // x + 0.5 is rounded to a float before the floor: 0.99999997 becomes 1.
    {"sum rounded to float first", 0.49999997f, 1},
    {"largest float below 2^31", 2147483520.0f, 2147483520},
    {"most negative accepted", -2147483520.0f, -2147483520},
};

TEST_F(NumberTextTest, WholeNumberRoundsHalvesUpward)
{
    for (const WholeCase& c : WholeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WholeNumber(c.value), c.whole);
    }
}

TEST_F(NumberTextTest, WholeNumberRaisesRoundingErrorWithoutAWholeNumber)
{
    // -2147483648 would fit an int but is refused as well; the nearest float accepted on that side
    // is -2147483520.
    const float values[] = {std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), 2147483648.0f,
                            -2147483648.0f, 3e38f};
    for (float value : values) {
        SCOPED_TRACE(value);
        EXPECT_THROW(WholeNumber(value), boost::math::rounding_error);
        // Boost's rounding_error derives from std::runtime_error, so a handler for the general
        // type catches it too.
        EXPECT_THROW(WholeNumber(value), std::runtime_error);
    }
}

}  // namespace
