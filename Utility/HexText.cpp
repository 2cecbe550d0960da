#include "Utility/HexText.h"

std::string HexText(const std::uint8_t* bytes, int count)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    if (count <= 0)
        return text;
    text.reserve(3 * static_cast<std::size_t>(count) - 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0x0F];
    }
    return text;
}
