// Placement of the K-line event marks on day bars and the texts of their tips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kline/marks/event_marks.h"

namespace {

// Weekday bars of 2024-03-04..15.
const std::vector<std::uint32_t> kBars = {20240304, 20240305, 20240306, 20240307, 20240308,
                                          20240311, 20240312, 20240313, 20240314, 20240315};

// Returns the first slot that holds the record's index. The scan also covers the one slot past the
// last bar, so a record left there would come back as 10, not as -1.
int MarkedBar(const std::vector<int>& marks, int record) {
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i] == record) return static_cast<int>(i);
    return -1;
}

TEST(EventMarks, DatedRecordsGoToTheNextTradingBar) {
    struct Case {
        std::uint32_t date;
        int bar;
    };
    const Case cases[] = {
        {20240309, 5},   // Saturday: Monday the 11th
        {20240303, -1},  // the eve of bar 0: bar 0 takes only its own date
        {20240304, 0},
        {20240315, 9},
        {20240316, -1},  // after the last bar
    };
    for (const Case& c : cases) {
        // The list holds a single record, so a placed mark has the value 0, which is what the
        // search below looks for.
        const std::vector<int> marks = kmarks::PlaceDated({c.date}, kBars.data(), static_cast<int>(kBars.size()));
        ASSERT_EQ(marks.size(), kBars.size() + 1);
        EXPECT_EQ(MarkedBar(marks, 0), c.bar) << c.date;
    }
    // Two records in one bar's range: the first in file order is the mark.
    const std::vector<int> two = kmarks::PlaceDated({20240309, 20240310}, kBars.data(), 10);
    // Both weekend dates lie after bar 4 (Friday the 8th) and before bar 5 (Monday the 11th), so
    // they compete for bar 5 and index 0 stays.
    EXPECT_EQ(two[5], 0);
}

TEST(EventMarks, MinesFromTheLastBarBack) {
    // Indices 0 to 8 share the date of bar 2. The two dates pushed next become indices 9 and 10.
    std::vector<std::uint32_t> dates(9, 20240306);
    dates.push_back(20240320);  // after the last bar: it belongs to the last bar
    dates.push_back(20240301);  // before bar 0: no bar
    const kmarks::MineMarks m = kmarks::PlaceMines(dates, kBars.data(), 10);
    EXPECT_EQ(m.count[2], 9);
    EXPECT_EQ(m.mark[2], 0);
    EXPECT_EQ(m.count[9], 1);
    EXPECT_EQ(m.mark[9], 9);
    EXPECT_EQ(m.count[0] + m.count[1], 0);
    // The sum runs over the whole count vector: 9 + 1 = 10 of the 11 records, so the one before
    // bar 0 is counted nowhere.
    int total = 0;
    for (int c : m.count) total += c;
    EXPECT_EQ(total, 10);
}

// The strategy number goes into type and the side into kind, where 1 is a buy and 2 a sell. The
// fields not set here stay zero.
StockEventRecord Signal(int strategy, std::uint32_t date, int side) {
    StockEventRecord r{};
    r.market = 0;
    r.type = static_cast<std::int16_t>(strategy);
    r.date = date;
    r.kind = static_cast<std::uint8_t>(side);
    return r;
}

TEST(EventMarks, SignalCodesAndMixedBars) {
    // Record indices by bar: 0 and 1 on bar 5, 2 and 3 on bar 6, 4 and 5 on bar 7, and 6 on bar 8.
    const std::vector<StockEventRecord> rec = {Signal(1, 20240311, 1), Signal(2, 20240311, 2),
                                               Signal(1, 20240312, 1), Signal(3, 20240312, 1),
                                               Signal(2, 20240313, 2), Signal(3, 20240313, 2),
                                               Signal(2, 20240314, 1)};
    const bool all[3] = {true, true, true};
    const kmarks::SignalMarks s = kmarks::PlaceSignals(rec, kBars.data(), 10, all);
    // A lone signal has the code (strategy - 1) * 2 + side, so strategy 2 selling gives 2 + 2 = 4.
    // Codes 7 to 9 stand for bars with several signals.
    EXPECT_EQ(s.flag[5], 7) << "a buy (code 1) and a sell (code 4) meet";
    EXPECT_EQ(s.mark[5], 1) << "the last record of the day is the mark";
    EXPECT_EQ(s.flag[6], 8) << "several buys";
    EXPECT_EQ(s.flag[7], 9) << "several sells";
    EXPECT_EQ(s.flag[8], 3) << "a single buy of strategy 2: 1 + 2";
    // The switches are indexed by strategy - 1, so the middle one belongs to strategy 2.
    const bool noTwo[3] = {true, false, true};
    const kmarks::SignalMarks t = kmarks::PlaceSignals(rec, kBars.data(), 10, noTwo);
    EXPECT_EQ(t.flag[5], 1) << "strategy 2 left out";
    // The only record of bar 8 is of strategy 2, so the bar is left with no mark at all.
    EXPECT_EQ(t.mark[8], -1);
}

GbbqRecord Gbbq(std::uint32_t date, int category, float v1, float v2, float v3, float v4) {
    GbbqRecord r{};
    r.date = date;
    r.category = static_cast<std::uint8_t>(category);
    r.v1 = v1;
    r.v2 = v2;
    r.v3 = v3;
    r.v4 = v4;
    return r;
}

TEST(EventMarks, SplitTips) {
    struct Case {
        std::vector<GbbqRecord> records;
        bool fundCash;
        std::string text;
    };
    const Case cases[] = {
        {{Gbbq(20240309, 1, 3, 0, 0, 0)}, false, "权息资料变动\n除权,除息:2024/03/09\n每10股派现金3.000元"},
        {{Gbbq(20240309, 1, 3, 0, 0, 0)}, true, "权息资料变动\n除权,除息:2024/03/09\n每10股派现金0.030元"},
        {{Gbbq(20240309, 11, 0, 0, 2, 0)}, false, "权息资料变动\n流通股扩股:2024/03/09\n扩股比例:2.000倍"},
        {{Gbbq(20240309, 1, 0, 0, 10, 0), Gbbq(20240310, 4, 1, 1, 1, 1), Gbbq(20240311, 12, 0, 0, 0.5f, 0),
          Gbbq(20240312, 1, 1, 0, 0, 0)},
         false,
         "权息资料变动\n除权,除息:2024/03/09\n每10股送转股比例10.000股\r\n\r\n非流通股缩股:2024/03/11\n缩股比例:0.500倍"},
    };
    // The two dates bound the records taken, the last one included: in the final case the 11th is
    // in and the 12th is out. The category 4 record between them adds no text, not even a
    // separator.
    for (const Case& c : cases) EXPECT_EQ(kmarks::GbbqTip(c.records, 0, 20240311, c.fundCash), c.text);
}

TEST(EventMarks, FundCashRule) {
    struct Case {
        const char* code;
        float prevClose;
        bool fund;
    };
    // The price limit is strict: 51 passes and 50 does not. The code's leading digits matter as
    // well, since 510050 passes at 60 while 500001 fails.
    for (const Case& c : {Case{"159901", 60, true}, Case{"159901", 50, false}, Case{"160105", 51, true},
                          Case{"510050", 60, true}, Case{"500001", 60, false}, Case{"000001", 60, false}})
        EXPECT_EQ(kmarks::IsFundCash(c.code, c.prevClose), c.fund) << c.code << " " << c.prevClose;
}

TEST(EventMarks, MineSignalAndRenameTips) {
    std::vector<std::string> titles;
    for (int i = 0; i < 8; ++i) titles.push_back("t" + std::to_string(i));
    const std::string eight = "历史信息地雷(双击标记进入查看)\nt0\nt1\nt2\nt3\nt4\nt5\nt6\nt7";
    EXPECT_EQ(kmarks::MineTip(titles), eight);
    // The ninth title is not shown itself; it only brings the line of dots.
    titles.push_back("t8");
    EXPECT_EQ(kmarks::MineTip(titles), eight + "\r\n........");

    EXPECT_EQ(kmarks::SignalTip({Signal(1, 20240311, 1)}, 1), "2024/03/11\n1号策略\n买入信号");
    // Code 7 selects the form for several signals: one comma-separated line per record, each ended
    // by a newline. The single form above has no newline at its end.
    EXPECT_EQ(kmarks::SignalTip({Signal(1, 20240311, 1), Signal(2, 20240311, 2)}, 7),
              "2024/03/11,1号策略,买入信号\n2024/03/11,2号策略,卖出信号\n");

    EXPECT_EQ(kmarks::RenameTip(20240306, "旧名称", "新名称", ""), "更名:2024/03/06\n旧名:旧名称\n新名:新名称");
    EXPECT_EQ(kmarks::RenameTip(20240306, "A", "B", "重组"), "更名:2024/03/06\n旧名:A\n新名:B\n原因:重组");
}

}  // namespace
