#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include <sys/types.h>

namespace explore {

// The few things a process that forks copies of itself must get right: one
// thread only (a fork copies only the calling thread, and a lock another
// thread held stays locked in the copy), nothing buffered in stdio or the
// C++ streams (the copy would write it again), and every child waited for.

// The threads this process runs; 0 when that cannot be told.
std::size_t ThreadsRunning();

// Forks once the output buffers are flushed; -1 when the fork failed.
pid_t ForkFlushed();

// Ends a forked child at once: no destructors, no handlers at exit, no
// flushing of buffers that belong to the parent's copy as well.
[[noreturn]] void EndChild(int status);

// Stops the calling process with SIGALRM once limit has passed (a child's
// guard against hanging); zero cancels it.
void StopAfter(std::chrono::seconds limit);

// Waits for the child to end. Nothing when it ended with status expected,
// else how it ended, in words ("crashed: ended by signal 6 (Aborted)").
// A child stopped by its own SIGALRM hung for limit.
std::optional<std::string> WaitForChild(pid_t child, int expected, std::chrono::seconds limit);

}  // namespace explore
