// When a poll slows down and when it speeds up again.
#include "PollingPace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quillon::PollingPace;

TEST (PollingPace, SlowsAfterAQuietWhileAndSpeedsUpAtTheFirstChange)
{
    struct Case
    {
        const char* what;
        std::string looks;          // one per look: 'c' found a change, '.' found none
        std::vector<int> intervals; // what each look answers
    };

    // 50 ms at the fastest, 200 at the slowest, after 150 ms (three looks) without a change.
    const Case cases[] {
        { "a quiet start slows at the third look", "....", { 50, 50, 200, 200 } },
        { "a change keeps it fast", "c.c...", { 50, 50, 50, 50, 50, 200 } },
        { "the first change after a quiet while is fast at once", "...c", { 50, 50, 200, 50 } },
        { "and the quiet while starts over from it", "...c...", { 50, 50, 200, 50, 50, 50, 200 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PollingPace pace (50, 200, 150);
        EXPECT_EQ (pace.interval(), 50) << "the first look comes soon";

        std::vector<int> intervals;
        for (const char look : c.looks)
            intervals.push_back (pace.afterLook (look == 'c'));

        EXPECT_EQ (intervals, c.intervals);
        EXPECT_EQ (pace.interval(), c.intervals.back());
    }
}
