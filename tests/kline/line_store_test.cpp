// The drawn-line store and "line.dat": load, purge, save and add, against records
// laid out byte by byte here (never by the store's own struct).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "core/data_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/line_file_fixture.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/window.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

using namespace linefile;

// Dates are plain yyyymmdd integers. The store compares them with g_TodayDate, so kToday + 1
// (20240316) serves as the next day without calendar arithmetic.
constexpr int kToday = 20240315;
constexpr int kYesterday = 20240314;
constexpr int kLastYear = 20230601;

// A line of an instrument: market, code, decimals, pane, period, tool, and one anchor.
RawLine Line(int period, int tool, int rowId) {
    // The numbers are byte offsets into the 298-byte file record. A later setter overwrites an
    // earlier one at the same offset, so a test can take this line and chain .i32(149, ...) or
    // .bytes(9, ...) to change just the field it is about.
    RawLine r;
    r.u8(0, 1).bytes(1, "600000").u8(8, 2).bytes(9, "STANDK").i16(19, static_cast<std::int16_t>(period));
    r.i32(21, tool).i32(25, 20240110).f32(29, 10.5f).i32(33, rowId);
    return r;
}

// Each test runs against its own temporary home folder and a fixed date. The home path, the date
// and the log hook are process-wide, so they are put back afterwards for the tests that follow.
class LineStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        savedHome_ = g_HomePath;
        savedToday_ = g_TodayDate;
        g_HomePath = home_.str();
        g_TodayDate = kToday;
        // The lambda holds a pointer to this fixture, so the hook must be reset in TearDown before
        // the object goes away.
        GetDataHooks().log = [this](const std::string& line) { log_.push_back(line); };
    }
    void TearDown() override {
        ResetDataHooks();
        g_HomePath = savedHome_;
        g_TodayDate = savedToday_;
    }
    fs::path File() const { return home_ / "line.dat"; }
    void WriteFile(const std::string& bytes) const { home_.write("line.dat", bytes); }
    std::string ReadBack() const { return qtest::ReadFile(File()); }

    qtest::TempDir home_;
    std::string savedHome_;
    int savedToday_ = 0;
    std::vector<std::string> log_;
    plat::modal::Scope modal_;
};

// ---- Load, purge and save -----------------------------------------------------------

TEST_F(LineStoreTest, LoadKeepsTheLiveLinesInFileOrderAndSaveWritesThemBack) {
    RawLine text = Line(4, 4118, 7);
    text.bytes(37, plat::Utf8ToGbk("突破前高")).i32(253, kLastYear).i32(285, 8);
    // Rows 0, 3 and 4 survive. Rows 0 and 3 are older than today as well, but row 0 has a day
    // period and row 3 is a fixed text, and neither of those expires by date.
    std::vector<RawLine> file = {
        text,
        Line(4, 4106, 3).u8(297, 1),                                                     // dropOnLoad
        Line(100, 4106, 9).bytes(9, std::string("ZST_PX")).i32(149, kYesterday),         // intraday of yesterday
        Line(100, 4133, 2).bytes(9, std::string("ZST_PX")).i32(253, kLastYear).i32(25, 5000),  // fixed text stays
        Line(100, 4107, 5).bytes(9, std::string("ZST_PX")).i32(149, kToday).u8(7, 'X').u8(18, 'Y'),
        Line(50, 4106, 4).i32(149, kToday),                                              // unknown period
    };
    file[3].bytes(37, plat::Utf8ToGbk("定点"));
    WriteFile(Concat(file));

    DrawLineStore store;
    store.Load();
    EXPECT_EQ(store.Loaded(), 1);
    EXPECT_EQ(store.Path(), home_.str() + "line.dat");
    DrawLineRecord* rows = nullptr;
    ASSERT_EQ(store.GetLines(&rows), 3);
    ASSERT_NE(rows, nullptr);
    const int wantTools[3] = {4118, 4133, 4107};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(+rows[i].toolId, wantTools[i]);
        // The ids in the file were 7, 2 and 5. Loading replaces them with each row's position, so
        // an id can be used as an index.
        EXPECT_EQ(+rows[i].rowId, i);
    }
    EXPECT_EQ(GetLineText(rows[0]), "突破前高");
    EXPECT_EQ(GetLineText(rows[1]), "定点");
    // The code field is bytes 1 to 7 and the pane field bytes 9 to 18. Loading zeroes the last
    // byte of each, so the 'X' and 'Y' planted there cannot leave a string without its end.
    const auto* b2 = reinterpret_cast<const std::uint8_t*>(&rows[2]);
    EXPECT_EQ(b2[7], 0);
    EXPECT_EQ(b2[18], 0);

    store.Save();
    const std::string saved = ReadBack();
    ASSERT_EQ(saved.size(), 3u * 298);
    const RawLine* kept[3] = {&file[0], &file[3], &file[4]};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Saving must reproduce each record byte for byte, including bytes the store gives no
        // meaning to. Only the row id and the two closing zeros may differ, so the expected record
        // starts as a copy of the input.
        RawLine want = *kept[i];
        want.i32(33, i).u8(7, 0).u8(18, 0);
        EXPECT_EQ(saved.substr(static_cast<std::size_t>(i) * 298, 298), want.str());
    }
}

TEST_F(LineStoreTest, FileLengthsGiveWholeRecordsOnly) {
    struct Case {
        std::size_t bytes;
        int records;
    } cases[] = {{0, 0}, {297, 0}, {298, 1}, {2 * 298 + 100, 2}};
    // The count is the length divided by 298, rounded down: 2 * 298 + 100 = 696 bytes hold two
    // records, and the 100 left over are ignored and not written back. The three lines make 894
    // bytes, so resize only ever cuts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string bytes = Concat({Line(4, 4106, 0), Line(5, 4107, 1), Line(6, 4130, 2)});
        bytes.resize(c.bytes);
        WriteFile(bytes);
        DrawLineStore store;
        store.Load();
        EXPECT_EQ(store.Loaded(), 1);
        EXPECT_EQ(store.GetCount(), c.records);
        // An empty store is saved too (as an empty file).
        store.Save();
        EXPECT_EQ(ReadBack().size(), static_cast<std::size_t>(c.records) * 298);
    }
}

TEST_F(LineStoreTest, MissingFileGivesAnEmptyStoreThatSaveCreates) {
    DrawLineStore store;
    EXPECT_EQ(store.Loaded(), 0);
    // Save is tied to Loaded(). Writing before a load would replace the user's file with an empty
    // one.
    store.Save();  // before Load: nothing
    EXPECT_FALSE(fs::exists(File()));
    store.Load();
    // A missing file counts as a successful load of nothing, unlike one that cannot be read. That
    // is what allows the later Save to create it.
    EXPECT_EQ(store.Loaded(), 1);
    EXPECT_EQ(store.GetCount(), 0);
    DrawLineRecord rec = FromRaw(Line(4, 4106, 0));
    ASSERT_TRUE(store.Add(&rec));
    store.Save();
    EXPECT_EQ(ReadBack().size(), 298u);
}

TEST_F(LineStoreTest, AFileThatCannotBeReadWholeLeavesTheStoreEmptyAndUnsaved) {
    // A folder in its place: it opens, has a length, but reads nothing.
    fs::create_directory(File());
    for (int i = 0; i < 20; ++i) home_.write("line.dat/entry" + std::to_string(i), "x");
    ASSERT_GE(fs::file_size(File().string() + "/entry0"), 1u);
    DrawLineStore store;
    store.Load();
    EXPECT_EQ(store.GetCount(), 0);
    // Loaded() stays 0 after a failed read, so the Save below does nothing and whatever is on the
    // disk is left as it was.
    EXPECT_EQ(store.Loaded(), 0);
    store.Save();
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_TRUE(fs::exists(File() / "entry0"));
}

TEST_F(LineStoreTest, IntradayLinesLiveOneDayFixedTextsStay) {
    WriteFile("");
    DrawLineStore store;
    store.Load();
    // No dates are set here because Add stamps each record with today's date.
    DrawLineRecord seg = FromRaw(Line(100, 4106, 0));
    DrawLineRecord fixed = FromRaw(Line(100, 4133, 0));
    DrawLineRecord day = FromRaw(Line(4, 4107, 0));
    ASSERT_TRUE(store.Add(&seg));
    ASSERT_TRUE(store.Add(&fixed));
    ASSERT_TRUE(store.Add(&day));
    store.PurgeStale();
    EXPECT_EQ(store.GetCount(), 3);  // all of today

    // Only the segment goes: it is on period 100 and is now a day old. The fixed text on the same
    // period and the vertical line on a day period both stay, and they are renumbered 0 and 1.
    g_TodayDate = kToday + 1;  // the date moves on during the run
    store.PurgeStale();
    store.Save();
    const std::string saved = ReadBack();
    ASSERT_EQ(saved.size(), 2u * 298);
    RawLine first, second;
    // The saved bytes go into raw records and are read by offset, so a mistake in the store's own
    // struct layout could not hide itself.
    std::memcpy(first.b, saved.data(), 298);
    std::memcpy(second.b, saved.data() + 298, 298);
    EXPECT_EQ(first.geti32(21), 4133);
    EXPECT_EQ(first.geti32(33), 0);
    EXPECT_EQ(second.geti32(21), 4107);
    EXPECT_EQ(second.geti32(33), 1);
}

TEST_F(LineStoreTest, PeriodsOutsideTheKnownOnesAreDropped) {
    // Periods 0 to 11 and 100 are known. The values just outside them, -1, 12, 99 and 101, must
    // go. All rows are dated today so that the row with period 100 is not lost for its age
    // instead.
    const int periods[] = {-1, 0, 11, 12, 99, 100, 101, 4};
    std::vector<RawLine> file;
    for (int i = 0; i < 8; ++i) file.push_back(Line(periods[i], 4106, i).i32(149, kToday));
    WriteFile(Concat(file));
    DrawLineStore store;
    store.Load();
    DrawLineRecord* rows = nullptr;
    ASSERT_EQ(store.GetLines(&rows), 4);
    const int kept[] = {0, 11, 100, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(+rows[i].period, kept[i]) << i;
}

TEST_F(LineStoreTest, AnIntradayTextIsDatedByItsTextDate) {
    // Offset 149 is the creation date and 253 the text date. Each row has one of them today and
    // the other yesterday, so reading the wrong field would keep the wrong row. Only the first
    // survives: it is a text whose text date is today.
    WriteFile(Concat({Line(100, 4118, 0).i32(149, kYesterday).i32(253, kToday),
                      Line(100, 4118, 1).i32(149, kToday).i32(253, kYesterday),
                      Line(100, 4106, 2).i32(149, kYesterday).i32(253, kToday)}));
    DrawLineStore store;
    store.Load();
    DrawLineRecord* rows = nullptr;
    ASSERT_EQ(store.GetLines(&rows), 1);
    EXPECT_EQ(+rows[0].textCreatedDate, kToday);
    EXPECT_EQ(+rows[0].toolId, 4118);
}

TEST_F(LineStoreTest, DeletingAllOrReplacingWithNothingLeavesAnEmptyFile) {
    const std::string three = Concat({Line(4, 4106, 0), Line(4, 4107, 1), Line(4, 4130, 2)});
    {
        WriteFile(three);
        DrawLineStore store;
        store.Load();
        ASSERT_EQ(store.GetCount(), 3);
        // An index of -1 marks every line. Save then removes the marked ones before writing, which
        // is why the count is 0 afterwards without a call to Compact.
        store.MarkDeleted(-1);
        store.Save();
        EXPECT_EQ(fs::file_size(File()), 0u);
        EXPECT_EQ(store.GetCount(), 0);
    }
    {
        WriteFile(three);
        DrawLineStore store;
        store.Load();
        // A null pointer with a count of 0 is a valid request to clear the store, not an error.
        EXPECT_TRUE(store.ReplaceAll(nullptr, 0));
        EXPECT_EQ(store.GetCount(), 0);
        store.Save();
        EXPECT_EQ(fs::file_size(File()), 0u);
    }
}

TEST_F(LineStoreTest, MarkDeletedOneAndCompactRenumbersInOrder) {
    WriteFile(Concat({Line(4, 4106, 0), Line(4, 4107, 1), Line(4, 4130, 2), Line(4, 4134, 3)}));
    DrawLineStore store;
    store.Load();
    store.MarkDeleted(1);
    store.MarkDeleted(4);  // beyond count: nothing
    store.MarkDeleted(99);
    EXPECT_EQ(store.GetCount(), 4);  // marked, not yet removed
    store.Compact();
    DrawLineRecord* rows = nullptr;
    ASSERT_EQ(store.GetLines(&rows), 3);
    const int tools[] = {4106, 4130, 4134};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(+rows[i].toolId, tools[i]);
        EXPECT_EQ(+rows[i].rowId, i);
    }
    // The record behind the last kept one is zero again.
    const auto* gone = reinterpret_cast<const std::uint8_t*>(&rows[3]);
    // Slot 3 is past the new count but still inside the array, which Compact does not shrink.
    for (int k = 0; k < 298; ++k) ASSERT_EQ(gone[k], 0) << k;
}

TEST_F(LineStoreTest, AFailedSaveIsLoggedAndLosesNothingInMemory) {
    WriteFile(Concat({Line(4, 4106, 0)}));
    DrawLineStore store;
    store.Load();
    ASSERT_EQ(store.GetCount(), 1);
    // With the folder gone the file cannot be created, so Save has to fail.
    fs::remove_all(home_.path());
    store.Save();
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_.back().find("line.dat"), std::string::npos) << log_.back();
    EXPECT_EQ(store.GetCount(), 1);
    // Once the folder is back, the next save writes the line.
    fs::create_directories(home_.path());
    store.Save();
    EXPECT_EQ(ReadBack().size(), 298u);
}

TEST_F(LineStoreTest, ReplaceAllTakesExactlyTheGivenRecords) {
    WriteFile("");
    DrawLineStore store;
    store.Load();
    DrawLineRecord rows[2] = {FromRaw(Line(4, 4106, 0)), FromRaw(Line(5, 4130, 1))};
    ASSERT_TRUE(store.ReplaceAll(rows, 2));
    EXPECT_EQ(store.GetCount(), 2);
    EXPECT_GE(store.Capacity(), 2 + DrawLineStore::kGrowth);
    // From its own array (as the line browser may hand it back).
    DrawLineRecord* own = nullptr;
    store.GetLines(&own);
    // The source lies inside the array being replaced, so the store must not free or overwrite
    // that array before it has taken the records.
    ASSERT_TRUE(store.ReplaceAll(own + 1, 1));
    // The pointer is fetched again because replacing the records may have moved the array.
    ASSERT_EQ(store.GetLines(&own), 1);
    EXPECT_EQ(+own[0].toolId, 4130);
}

// ---- Add ----------------------------------------------------------------------------------

class RecordingFrame : public plat::Window {
public:
    std::vector<WPARAM> added;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_DRAWLINE_ADDED) {
            added.push_back(wp);
            EXPECT_EQ(lp, 0);
            return 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

TEST_F(LineStoreTest, AddStampsRowIdAndDateAndTellsTheFrameUpToTheLimit) {
    RecordingFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, "QOVA_LineStoreFrame", "frame", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    g_pMainFrame = frame.hwnd();

    DrawLineStore store;
    {
        // One short of the 600000 limit, so the next Add is the last to succeed and the one after
        // it is refused.
        std::vector<DrawLineRecord> many(599999, FromRaw(Line(4, 4106, 0)));
        ASSERT_TRUE(store.ReplaceAll(many.data(), static_cast<int>(many.size())));
    }
    // Messages left from creating the window are delivered and forgotten first, so that only those
    // caused by Add are counted.
    plat::EventLoop::Get().PumpMessages();
    frame.added.clear();

    // The row id and both dates start out wrong on purpose, to show which of them Add overwrites.
    DrawLineRecord rec = FromRaw(Line(4, 4139, 123).i32(149, 19990101).i32(253, 19990101));
    ASSERT_TRUE(store.Add(&rec));
    ASSERT_EQ(store.GetCount(), 600000);
    DrawLineRecord* rows = nullptr;
    store.GetLines(&rows);
    EXPECT_EQ(+rows[599999].rowId, 599999);
    EXPECT_EQ(+rows[599999].createdDate, kToday);
    EXPECT_EQ(+rows[599999].textCreatedDate, 19990101);  // not a text tool's date
    // The notice is posted, not sent, so it reaches the frame only when the queue is pumped. Its
    // wParam is the tool id.
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(frame.added.size(), 1u);
    EXPECT_EQ(frame.added[0], 4139u);

    EXPECT_FALSE(store.Add(&rec));
    EXPECT_EQ(store.GetCount(), 600000);
    const auto records = plat::modal::Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "不能再画新的线了,已经有60万根线了,清理一下!");
    EXPECT_TRUE(records[0].style & MB_ICONEXCLAMATION);
    EXPECT_FALSE(store.Add(nullptr));
    // Neither the refused Add nor the null one may notify the frame.
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(frame.added.size(), 1u);

    // The global is cleared before the window is destroyed, so no later Add posts to a dead
    // handle.
    g_pMainFrame = nullptr;
    frame.DestroyWindow();
}

TEST_F(LineStoreTest, TextToolsGetTheirDateInTheTextDateField) {
    DrawLineStore store;
    for (int tool : {4118, 4133, 4106}) {
        SCOPED_TRACE(tool);
        // The markers 1 and 2 differ from each other and from today, so the checks show which date
        // field was stamped and that the other was left alone.
        DrawLineRecord rec = FromRaw(Line(4, tool, 0).i32(149, 1).i32(253, 2));
        ASSERT_TRUE(store.Add(&rec));
        DrawLineRecord* rows = nullptr;
        // The rows are fetched after each Add, since growing the store may move them.
        const int n = store.GetLines(&rows);
        const DrawLineRecord& added = rows[n - 1];
        EXPECT_EQ(+added.rowId, n - 1);
        const bool text = tool != 4106;
        EXPECT_EQ(+added.textCreatedDate, text ? kToday : 2);
        EXPECT_EQ(+added.createdDate, text ? 1 : kToday);
    }
    // No frame: nothing is posted, nothing fails.
    EXPECT_EQ(store.GetCount(), 3);
}

// ---- The record's text and anchors ------------------------------------------------------

TEST(LineRecord, TextIsReadWithinItsFieldAndCutOnACharacterBoundary) {
    // A text with no terminator in the file: read no further than byte 236.
    RawLine raw = Line(4, 4118, 0);
    std::string full(200, 'A');
    // The text field starts at byte 37 and holds 200 bytes, up to 236. The letters from 237 on
    // would show up in the result if the read ran past it.
    raw.bytes(37, full).bytes(237, "ZZZZ");
    DrawLineRecord rec = FromRaw(raw);
    EXPECT_EQ(GetLineText(rec), full);

    // 199 ASCII bytes, then a two-byte character that does not fit: cut before it.
    const std::string longText = std::string(199, 'b') + "价";
    // The result is the number of bytes stored. The last character takes two bytes in GBK, which
    // would make 201, so it is dropped whole and not split.
    EXPECT_EQ(SetLineText(rec, longText), 199u);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&rec);
    EXPECT_EQ(b[37 + 198], 'b');
    // Bytes 236 and 237 still held an 'A' and a 'Z' from the first text. They must be cleared, or
    // the shorter text would run on into them.
    for (int k = 37 + 199; k <= 237; ++k) EXPECT_EQ(b[k], 0) << k;
    EXPECT_EQ(GetLineText(rec), std::string(199, 'b'));

    // The measuring tool keeps its label area (141, 145) whatever the text.
    rec = FromRaw(Line(4, 4137, 0).i32(141, 77).i32(145, 33));
    SetLineText(rec, std::string(150, 'm'));
    EXPECT_EQ(+rec.labelLeft, 77);
    EXPECT_EQ(+rec.labelWidth, 33);
    // The label area starts at 141, so this tool's text has bytes 37 to 139, which is 103, and
    // byte 140 is left for the closing zero.
    EXPECT_EQ(GetLineText(rec), std::string(103, 'm'));

    // A line tool's bytes are anchors: no text goes there.
    rec = FromRaw(Line(4, 4106, 0).i32(37, 20240111));
    EXPECT_EQ(SetLineText(rec, "x"), 0u);
    EXPECT_EQ(+rec.time2, 20240111);
}

TEST(LineRecord, AnchorsAndTheirEncodings) {
    RawLine raw = Line(4, 4124, 0);
    // The third value is at 85, not next to its time at 45, so the anchors cannot be reached by a
    // fixed step.
    raw.i32(25, 11).f32(29, 1.5f).i32(37, 22).f32(41, 2.5f).i32(45, 33).f32(85, 3.5f);
    DrawLineRecord rec = FromRaw(raw);
    const std::int32_t times[] = {11, 22, 33};
    const float values[] = {1.5f, 2.5f, 3.5f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetLineAnchorTime(rec, i), times[i]);
        EXPECT_EQ(GetLineAnchorValue(rec, i), values[i]);
    }
    EXPECT_EQ(GetLineAnchorTime(rec, 3), 0);
    SetLineAnchor(rec, 2, 44, 4.5f);
    EXPECT_EQ(+rec.time3, 44);
    EXPECT_EQ(+rec.value3, 4.5f);

    // Minute anchors: a date code whose high bits carry more than month and day.
    const std::int32_t t = PackMinuteTime(0x7800 | 315, 10 * 60 + 30);
    // 0x7800 | 315 is 31035. Only the low 11 bits are month and day, and 31035 modulo 2048 is 315
    // again. The largest code, 1231, fits below 2048.
    EXPECT_EQ(MinuteTimeMonthDay(t), 315);
    EXPECT_EQ(MinuteTimeMinutes(t), 630);
    EXPECT_TRUE(SameMinuteTime(t, PackMinuteTime(315, 630)));
    EXPECT_FALSE(SameMinuteTime(t, PackMinuteTime(316, 630)));
    EXPECT_FALSE(SameMinuteTime(t, PackMinuteTime(315, 631)));
    EXPECT_EQ(FormatMinuteTime(t), "0315/10:30");
    EXPECT_EQ(FormatMinuteTime(PackMinuteTime(1231, 14 * 60 + 5)), "1231/14:05");

    for (int p : {4, 5, 6, 9, 10, 11}) EXPECT_TRUE(IsDayLinePeriod(p)) << p;
    for (int p : {0, 1, 2, 3, 7, 8}) EXPECT_TRUE(IsMinuteLinePeriod(p) && !IsDayLinePeriod(p)) << p;
    EXPECT_FALSE(IsDayLinePeriod(100) || IsMinuteLinePeriod(100));

    // Fixed texts: ten-thousandths of the pane, kept within 100..9900.
    EXPECT_EQ(FixedTextPosition(100, 400), 2500);
    // 0 would give 0 and is raised to 100; 400 of 400 would give 10000 and is lowered to 9900.
    EXPECT_EQ(FixedTextPosition(0, 400), 100);
    EXPECT_EQ(FixedTextPosition(400, 400), 9900);
    EXPECT_EQ(FixedTextOffset(2500, 400), 100);
    // The limits apply on the way back too: 50 is first raised to 100, and 100 * 400 / 10000 is 4,
    // where 50 itself would give 2.
    EXPECT_EQ(FixedTextOffset(50, 400), 4);
}

TEST(LineRecord, ToolTableNamesAndAnchorCounts) {
    const std::set<int> three = {4124, 4125, 4128, 4132, 4136};
    const std::set<int> one = {4118, 4133, 4134, 4135, 4138};
    // The range goes past both ends of the table, since an unknown id must give 0 points.
    for (int id = 4100; id <= 4145; ++id) {
        SCOPED_TRACE(id);
        int want = 0;
        if (id >= 4106 && id <= 4139 && id != 4126) want = three.count(id) ? 3 : one.count(id) ? 1 : 2;
        EXPECT_EQ(GetLineToolPointCount(id), want);
    }
    EXPECT_STREQ(FindLineToolInfo(4111)->longName, "线形回归带");
    EXPECT_STREQ(FindLineToolInfo(4111)->shortName, "线性回归带");
    EXPECT_STREQ(FindLineToolInfo(4133)->shortName, "定点文字");
    EXPECT_STREQ(FindLineToolInfo(4139)->longName, "预警线");
    EXPECT_EQ(FindLineToolInfo(4105), nullptr);
}

TEST(FrameMessages, NoNumberIsUsedTwice) {
    EXPECT_EQ(UM_DRAWLINE_ADDED, 0x859u);
    std::ifstream in(std::string(QOVA_SOURCE_DIR) + "/src/core/frame_messages.h");
    ASSERT_TRUE(in.good());
    // Every "constexpr UINT NAME = number;" of the header.
    std::map<unsigned long, std::string> seen;
    std::string line;
    int defs = 0;
    while (std::getline(in, line)) {
        const std::size_t kw = line.find("constexpr UINT ");
        const std::size_t eq = line.find('=');
        const std::size_t end = line.find(';');
        if (kw == std::string::npos || eq == std::string::npos || end == std::string::npos || end < eq) continue;
        // 15 is the length of "constexpr UINT ". The name keeps the space before '=', which is why
        // the failure message has none of its own.
        const std::string name = line.substr(kw + 15, eq - kw - 15);
        // Base 0 lets the prefix decide, so both hexadecimal and decimal numbers are read.
        const unsigned long v = std::stoul(line.substr(eq + 1, end - eq - 1), nullptr, 0);
        ++defs;
        // emplace leaves an existing entry alone, so on a repeat the iterator points to the name
        // that had the number first.
        const auto [it, fresh] = seen.emplace(v, name);
        EXPECT_TRUE(fresh) << name << "repeats the number of " << it->second;
    }
    // If the header's layout changed and no line matched, the loop would find no repeats and pass
    // without checking anything.
    EXPECT_GE(defs, 1);
}

}  // namespace
