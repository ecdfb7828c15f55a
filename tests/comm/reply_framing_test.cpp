#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "comm/reply_framing.h"
#include "hostsim/demo_host.h"

namespace {

struct Areas {
    std::array<std::uint8_t, proto::kReplyHeaderSize> header{};
    // The body area with guard bytes on both sides, to catch any write beyond it.
    std::array<std::uint8_t, proto::kReplyBodyArea + 64> raw{};
    std::uint8_t* body() { return raw.data() + 32; }
    Areas() { raw.fill(0xEE); }
    bool GuardsIntact() const {
        return std::all_of(raw.begin(), raw.begin() + 32, [](auto b) { return b == 0xEE; }) &&
               std::all_of(raw.end() - 32, raw.end(), [](auto b) { return b == 0xEE; });
    }
};

std::vector<std::uint8_t> Body(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

}  // namespace

TEST(ReplyFraming, TwoRepliesInOneReadComeOutInOrder) {
    ReplyAssembler a;
    Areas ar;
    auto r1 = hostsim::BuildReply(1, 300, Body(10, 1));
    auto r2 = hostsim::BuildReply(2, 301, Body(0, 0));  // body length 0: the header alone is a reply
    r1.insert(r1.end(), r2.begin(), r2.end());
    ASSERT_TRUE(a.Append(r1));
    auto x = a.Next(ar.header.data(), ar.body());
    ASSERT_EQ(x.step, ReplyAssembler::Step::kReply);
    EXPECT_EQ(+x.header.tag, 300);
    EXPECT_TRUE(std::equal(ar.body(), ar.body() + 10, Body(10, 1).begin()));
    auto y = a.Next(ar.header.data(), ar.body());
    ASSERT_EQ(y.step, ReplyAssembler::Step::kReply);
    EXPECT_EQ(+y.header.seqId, 2);
    EXPECT_EQ(ar.body()[0], 0);  // the area is zeroed for every reply
    EXPECT_EQ(a.Next(ar.header.data(), ar.body()).step, ReplyAssembler::Step::kNeedMore);
    EXPECT_EQ(a.Held(), 0u);
}

TEST(ReplyFraming, OneReplySplitOverThreeReadsComesOutOnce) {
    ReplyAssembler a;
    Areas ar;
    const auto whole = hostsim::BuildReply(7, 0x0102, Body(100, 3));
    const std::size_t cuts[] = {5, 40, whole.size()};
    std::size_t from = 0;
    int replies = 0;
    for (std::size_t cut : cuts) {
        ASSERT_TRUE(a.Append(std::span(whole).subspan(from, cut - from)));
        from = cut;
        while (a.Next(ar.header.data(), ar.body()).step == ReplyAssembler::Step::kReply) ++replies;
        EXPECT_EQ(replies, cut == whole.size() ? 1 : 0);
    }
}

TEST(ReplyFraming, CompressedBodyIsInflatedAndTheHeaderKeepsTheUnpackedLength) {
    ReplyAssembler a;
    Areas ar;
    const auto body = Body(30000, 9);
    hostsim::ReplyOptions o;
    o.compress = true;
    ASSERT_TRUE(a.Append(hostsim::BuildReply(1, 40, body, o)));
    auto r = a.Next(ar.header.data(), ar.body());
    ASSERT_EQ(r.step, ReplyAssembler::Step::kReply);
    EXPECT_EQ(+wire::ReadReplyHeader(ar.header.data()).unpackedLength, 30000);
    EXPECT_LT(+r.header.bodyLength, 30000);
    EXPECT_TRUE(std::equal(body.begin(), body.end(), ar.body()));
    EXPECT_TRUE(ar.GuardsIntact());
}

TEST(ReplyFraming, BadHeadersAndBodiesNeverReachBeyondTheAreas) {
    struct Case {
        const char* name;
        hostsim::ReplyOptions opt;
        std::size_t bodySize;
        ReplyAssembler::Step step;
    };
    hostsim::ReplyOptions bigBody, bigUnpacked, smallUnpacked, notPacked;
    bigBody.announceBody = 40000;
    bigUnpacked.compress = true;
    bigUnpacked.announceUnpacked = 65535;
    smallUnpacked.compress = true;
    smallUnpacked.announceUnpacked = 100;  // inflates to more than announced
    notPacked.corruptPacked = true;
    const Case cases[] = {
        {"body length over the area", bigBody, 10, ReplyAssembler::Step::kOversize},
        {"unpacked length over the area", bigUnpacked, 1000, ReplyAssembler::Step::kOversize},
        {"inflates beyond the announced length", smallUnpacked, 1000, ReplyAssembler::Step::kBadBody},
        {"flagged packed but not", notPacked, 200, ReplyAssembler::Step::kBadBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyAssembler a;
        Areas ar;
        ASSERT_TRUE(a.Append(hostsim::BuildReply(1, 300, Body(c.bodySize, 5), c.opt)));
        EXPECT_EQ(a.Next(ar.header.data(), ar.body()).step, c.step);
        EXPECT_TRUE(ar.GuardsIntact());
        if (c.step == ReplyAssembler::Step::kBadBody) {
            // The packed bytes are not handed on as a body.
            EXPECT_TRUE(std::all_of(ar.body(), ar.body() + proto::kReplyBodyArea, [](auto b) { return b == 0; }));
        } else {
            EXPECT_EQ(a.Next(ar.header.data(), ar.body()).step, ReplyAssembler::Step::kOversize);
        }
    }
}

TEST(ReplyFraming, LargestReplyFitsTheBuffer) {
    ReplyAssembler a;
    Areas ar;
    ASSERT_TRUE(a.Append(hostsim::BuildReply(1, 300, Body(proto::kReplyBodyArea, 1))));
    EXPECT_EQ(a.Next(ar.header.data(), ar.body()).step, ReplyAssembler::Step::kReply);
    EXPECT_TRUE(ar.GuardsIntact());
}
