#pragma once

#include <cstdint>
#include <string>

// Bytes as two upper-case hex digits each, separated by single spaces:
// "61 03 FF 63". A count of 0 or less gives the empty text.
std::string HexText(const std::uint8_t* bytes, int count);
