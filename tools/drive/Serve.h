// Serving the event loop for a time or until a condition holds, so a driver lets the window and its lines run.
#pragma once

#include <functional>

namespace drive {

constexpr int DefaultTimeoutMs = 5000;

// Serves the event loop for ms milliseconds: the window's timer, its serial
// port and the simulated lines all run meanwhile.
void Serve(int ms);
// Serves the event loop until condition holds; false when timeoutMs passed
// first (by default a generous bound for what takes moments). The condition
// is checked every few milliseconds.
bool ServeUntil(const std::function<bool()>& condition, int timeoutMs = DefaultTimeoutMs);

}  // namespace drive
