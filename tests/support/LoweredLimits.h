#pragma once
// Tests at the text limits need them lowered: the sanitizer build of scripts/test
// configures -DTESVOR_MAX_LINE_BYTES=16777216 -DTESVOR_MAX_LINE_COUNT=1000000; with the
// real limits a test text would take gigabytes, so such a test skips itself.

#include <gtest/gtest.h>

#include <cstddef>

constexpr std::size_t TestableLimit = std::size_t{1} << 24;

#define REQUIRE_LOWERED(Limit)                                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((Limit) > TestableLimit)                                                                                   \
            GTEST_SKIP() << #Limit " is " << (Limit)                                                                   \
                         << ": configure with -DTESVOR_MAX_LINE_BYTES=16777216 -DTESVOR_MAX_LINE_COUNT=1000000 "       \
                            "(scripts/test's sanitizer build does) to run this test";                                  \
    } while (0)
