// Bytes as the hex text the trace shows ("61 03 FF 63"), and that text read back, for the trace, the tools and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bytes as two upper-case hex digits each, separated by single spaces:
// "61 03 FF 63". A count of 0 or less gives the empty text.
std::string HexText(const std::uint8_t* bytes, int count);

// The bytes such a text names, read back: one or two hex digits a byte, in
// either case, separated by any white space ("61 03 ff 63" too). Throws
// std::invalid_argument for anything else, so a mistyped frame is not read
// as a shorter one.
std::vector<std::uint8_t> HexBytes(std::string_view text);
