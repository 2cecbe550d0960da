// Writing bytes as the hex text the trace shows, and reading such text back as bytes.
#include "Utility/HexText.h"

#include <stdexcept>

namespace {

// Converts between raw bytes and spaced hex text. HexText looks up two digits for each byte;
// HexBytes cuts the text at white space with IsSpace and builds each byte from DigitValue, which
// gives -1 for a non-digit.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string HexText(const std::uint8_t* bytes, int count)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    if (count <= 0)
        return text;
    // Two digits a byte and a space between neighbours: 4 bytes take 3 * 4 - 1 = 11. A count of 0
    // would wrap below zero here, hence the return above.
    text.reserve(3 * static_cast<std::size_t>(count) - 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0x0F];
    }
    return text;
}

std::vector<std::uint8_t> HexBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsSpace(text[i])) {
            ++i;
            continue;
        }
        int value = 0;
        std::size_t digits = 0;
        for (; i < text.size() && !IsSpace(text[i]); ++i, ++digits) {
            const int digit = DigitValue(text[i]);
            // A third digit throws before value can pass 255.
            if (digit < 0 || digits == 2)
                throw std::invalid_argument("not a hex byte in \"" + std::string(text) + "\"");
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}
