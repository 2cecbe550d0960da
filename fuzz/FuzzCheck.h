// The fuzz targets' invariant check: a broken one is printed and aborts the run, so the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant is a finding: it is printed and the run aborts, so the
// fuzzer keeps the input that caused it.
#define FUZZ_REQUIRE(condition, ...)                                                   \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n  ", #condition,       \
                         __FILE__, __LINE__);                                          \
            std::fprintf(stderr, __VA_ARGS__);                                         \
            std::fprintf(stderr, "\n");                                                \
            std::abort();                                                              \
        }                                                                              \
    } while (false)
