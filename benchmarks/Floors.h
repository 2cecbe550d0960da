#pragma once

#include <chrono>
#include <string>

// The floors the figures are judged against, measured in the same run.
namespace floors {

using Milliseconds = std::chrono::duration<double, std::milli>;

// The time one byte takes on a 9600-baud 8N1 line: start, 8 data, stop bit.
constexpr Milliseconds ByteTime{10.0 / 9.6};

// What a 1 ms step of a precise Qt timer takes on this machine now.
Milliseconds TimerStep();

// One read of the product type straight over the line to the simulator and
// its reply back, without the programmer: the line's and the simulator's
// share of every step. The line must not be open elsewhere.
Milliseconds RoundTrip(const std::string& devicePath);

}  // namespace floors
