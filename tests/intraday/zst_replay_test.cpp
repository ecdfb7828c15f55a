// Replay of the intraday chart (the replay dialog's messages 2244..2246): the
// shown-minute count of each step, and what the view is told of the day and
// the minute a step reaches.
#include <gtest/gtest.h>

#include "intraday/zst_messages.h"
#include "intraday_fixture.h"

using namespace zsttest;

namespace {

class ZstReplayTest : public IntradayTest {};

TEST_F(ZstReplayTest, StartNeedsRecords) {
    auto u = Make(0, share);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStart, 1, 0), 0);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayQuery, 0, 0), 0);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStep, 2, 0), 0);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayQuery, 0, 0), 0);
    EXPECT_EQ(u->data.shownCount, 0);
}

TEST_F(ZstReplayTest, StepsOfADay) {
    auto u = Make(0, share);
    SingleDay(*u);
    FillToday(*u, 240);
    u->cursor.tip = 1;
    const struct {
        UINT step;
        int shown;
    } steps[] = {{0, 1}, {2, 11}, {2, 21}, {1, 11}, {3, 240}, {4, 240}, {1, 230}, {4, 231}, {0, 1}, {1, 1}};
    for (const auto& s : steps) {
        EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStep, s.step, 0), 1);
        EXPECT_EQ(u->data.shownCount, s.shown) << s.step;
        EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayQuery, 0, 0), 1);
    }
    EXPECT_EQ(u->cursor.tip, 0);  // the start switched the cursor off
    EXPECT_EQ(u->ToSelf(zstmsg::kReplayStart), (std::vector<Got>{{2244, 1, 0}}));  // once, at the first step
    // Each step tells the view the minute it reached.
    const std::vector<Got> notes = view.Of(UM_UNIT_NOTIFY);
    ASSERT_EQ(notes.size(), std::size(steps));
    EXPECT_EQ(notes[1], (Got{5087, 2, u->data.minutes[10].minute}));
    EXPECT_EQ(notes[4], (Got{5087, 2, 900}));
    EXPECT_TRUE(view.Of(5083).empty());  // one day: no other day to show
    // Stopping shows the whole day again.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStart, 0, 0), 1);
    EXPECT_EQ(u->data.shownCount, 240);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayQuery, 0, 0), 0);
}

TEST_F(ZstReplayTest, StepsAcrossDaysTellTheViewTheDate) {
    auto u = Make(0, share);
    MultiDay(*u, 2);
    FillToday(*u, 240);
    // The start is the first minute of the oldest day.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStart, 1, 0), 1);
    EXPECT_EQ(u->data.shownCount, 1 - 2 * 240);
    view.got.clear();
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStep, 0, 0), 1);
    // At a day's first minute the view hears of the day before the step.
    EXPECT_EQ(view.got, (std::vector<Got>{{5083, 20240301, 0}, {5087, 2, u->overlays.dayBuffers[0][0].minute}}));

    // From the last minutes of the oldest day into the next one.
    u->data.shownCount = -245;  // day 0, minute 235
    view.got.clear();
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStep, 2, 0), 1);
    EXPECT_EQ(u->data.shownCount, -235);
    EXPECT_EQ(view.got, (std::vector<Got>{{5083, 20240304, 0}, {5087, 2, u->overlays.dayBuffers[1][4].minute}}));

    // Into today: the data date.
    u->data.shownCount = -5;
    view.got.clear();
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStep, 2, 0), 1);
    EXPECT_EQ(u->data.shownCount, 5);
    EXPECT_EQ(view.got, (std::vector<Got>{{5083, static_cast<WPARAM>(kToday), 0}, {5087, 2, u->data.minutes[4].minute}}));

    // Within a day only the minute.
    view.got.clear();
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStep, 4, 0), 1);
    EXPECT_EQ(view.got, (std::vector<Got>{{5087, 2, u->data.minutes[5].minute}}));
    // Back ten from the start of the oldest day stays there.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStep, 0, 0), 1);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kReplayStep, 1, 0), 1);
    EXPECT_EQ(u->data.shownCount, -479);
}

TEST_F(ZstReplayTest, OptionChangeRecomputesTheCentreAndRepaints) {
    auto u = Make(0, share);
    u->data.quote.prevClose = 9.5f;
    u->received.clear();
    EXPECT_EQ(u->ProcessMsg(zstmsg::kOptionsChanged, 0, 0), 1);
    EXPECT_DOUBLE_EQ(u->layout.axisCentre, 9.5);
    EXPECT_EQ(u->ToSelf(UNIT_PAINT).size(), 1u);
}

}  // namespace
