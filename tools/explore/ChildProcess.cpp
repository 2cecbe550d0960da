/*
 * Wraps fork, alarm and waitpid for a parent that runs work in child processes. The parent forks
 * with ForkFlushed, the child guards itself with StopAfter and leaves through EndChild, and
 * WaitForChild turns the wait status into nothing or a phrase for a report.
 */
#include "tools/explore/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

namespace explore {

std::size_t ThreadsRunning()
{
    std::error_code error;
    std::size_t threads = 0;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error))
        ++threads;
    // An error part way leaves a partial count, which is dropped for 0.
    return error ? 0 : threads;
}

pid_t ForkFlushed()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    return ::fork();
}

void EndChild(int status)
{
    ::_exit(status);
}

// Call this in the child: a fork does not pass on a pending alarm. A later call replaces the
// earlier alarm.
void StopAfter(std::chrono::seconds limit)
{
    // The default action, whatever the parent had, so the alarm does stop.
    std::signal(SIGALRM, SIG_DFL);
    ::alarm(static_cast<unsigned>(limit.count()));
}

std::optional<std::string> WaitForChild(pid_t child, int expected, std::chrono::seconds limit)
{
    int status = 0;
    // A signal handled in the parent can interrupt the wait while the child still runs, so EINTR
    // waits again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return "was lost: waiting for its process failed (" + std::string(std::strerror(errno)) + ")";
    }
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == expected)
            return std::nullopt;
        return "ended with exit status " + std::to_string(WEXITSTATUS(status)) +
               " before saying what the sequence came to";
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The limit serves only the wording here; waitpid itself has no timeout and relies on the
        // child's alarm.
        if (signal == SIGALRM)
            return "hung: its process was still running after " + std::to_string(limit.count()) +
                   " s and was stopped";
        return "crashed: its process ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    return "ended in a way waitpid does not name (status " + std::to_string(status) + ")";
}

}  // namespace explore
