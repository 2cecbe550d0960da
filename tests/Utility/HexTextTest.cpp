// Bytes written as hex text, two upper-case digits each, and read back in either case with any white space, refusing what is not a hex byte.
#include "Utility/HexText.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct HexCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Kept apart from the vector's size so that a case can ask for fewer bytes than it has, or for
    // a negative number.
    int count;
    std::string expected;
};

const HexCase HexCases[] = {
    {"no bytes", {}, 0, ""},
    {"negative count reads nothing", {0x61, 0x03}, -3, ""},
    {"one byte has no space and is upper case", {0x0A}, 1, "0A"},
    {"single ACK byte", {0x06}, 1, "06"},
    {"zero and letters", {0x00, 0xAB, 0xcd, 0xEF}, 4, "00 AB CD EF"},
    {"product-type request", {0x61, 0x03, 0xFF, 0x63}, 4, "61 03 FF 63"},
    {"only count bytes are shown", {0x61, 0x03, 0xFF, 0x63}, 2, "61 03"},
};

TEST(HexTextTest, WritesTwoUpperCaseDigitsPerByteWithSingleSpaces)
{
    for (const HexCase& c : HexCases) {
        SCOPED_TRACE(c.name);
        // An empty vector is passed as a null pointer, so a count of 0 must not lead to a read.
        EXPECT_EQ(HexText(c.bytes.empty() ? nullptr : c.bytes.data(), c.count), c.expected);
    }
}

TEST(HexTextTest, EveryByteValueHasItsOwnTwoDigits)
{
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    const std::string text = HexText(all.data(), 256);
    // 256 pairs of digits and 255 spaces between them, with none at the end: 767 characters.
    ASSERT_EQ(text.size(), 3u * 256 - 1);
    for (int i = 0; i < 256; ++i) {
        char expected[3];
        std::snprintf(expected, sizeof expected, "%02X", i);
        EXPECT_EQ(text.substr(3 * i, 2), expected) << "byte " << i;
        if (i < 255) {
            EXPECT_EQ(text[3 * i + 2], ' ') << "after byte " << i;
        }
    }
}

TEST(HexTextTest, ReadsBackWhatItWrites)
{
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(255 - i);
    EXPECT_EQ(HexBytes(HexText(all.data(), 256)), all);
    EXPECT_TRUE(HexBytes("").empty());
}

TEST(HexTextTest, ReadsEitherCaseSingleDigitsAndAnyWhiteSpace)
{
    EXPECT_EQ(HexBytes("61 03 ff 63"), (std::vector<std::uint8_t>{0x61, 0x03, 0xFF, 0x63}));
    // A lone digit is a whole byte: "6 a" reads as 0x06 and 0x0A.
    EXPECT_EQ(HexBytes("  6 a\t0A\n"), (std::vector<std::uint8_t>{0x06, 0x0A, 0x0A}));
}

TEST(HexTextTest, RefusesWhatIsNotAHexByte)
{
    // Three digits in a row are refused, not split, and neither a 0x prefix nor a sign is
    // accepted, although common number parsers take both.
    for (const char* text : {"61 03 FG", "610", "61,03", "0x61", "61 -3"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(HexBytes(text), std::invalid_argument);
    }
}

} // namespace
