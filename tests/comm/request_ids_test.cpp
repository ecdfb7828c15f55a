/*
 * Checks that request ids carry their kind above a ten-bit running number, and that reply tags
 * split into unit and kind and fall into fixed ranges.
 */
#include <gtest/gtest.h>

#include "comm/request_ids.h"

TEST(RequestIds, NextRequestIdStartsAtTheKindAndWrapsToOne) {
    std::uint16_t counter = 0;
    EXPECT_EQ(NextRequestId(&counter, 2), 2049);
    EXPECT_EQ(counter, 2049);
    // Here the low ten bits are full; adding one would give 3072, an id of kind 3, so the number
    // goes back to 1.
    counter = 2 * 1024 + 1023;
    EXPECT_EQ(NextRequestId(&counter, 2), 2049);
    EXPECT_EQ(GetSeqKind(NextRequestId(&counter, 2)), 2);
    std::uint16_t frame = 0;
    EXPECT_EQ(NextRequestId(&frame, 0), 1);
    EXPECT_EQ(NextRequestId(nullptr, 3), 0);
}

TEST(RequestIds, TagsSplitAndClassify) {
    int unit = 0, kind = 0;
    SplitReplyTag(0x0305, &unit, &kind);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(MakeReplyTag(2, 5), 0x0305);

    struct Case {
        int tag;
        int kind;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {9, 0},  {10, 1}, {11, 1},  {12, 0},  {39, 0},   {40, 2},
                          {99, 2}, {100, 3}, {255, 3}, {256, 0}, {0x0305, 0}, {65535, 0}};
    for (const Case& c : cases) EXPECT_EQ(GetTagKind(c.tag), c.kind) << "tag " << c.tag;
}
