// The fuzz targets' checks: a broken expectation aborts, so libFuzzer keeps the input and the replay test fails.
#pragma once

#include <cstdio>
#include <cstdlib>

// Not assert(): the replay tests run in the normal build, where NDEBUG would switch the checks off.
#define FUZZ_CHECK(condition, message)                                                                       \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #condition, message); \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
