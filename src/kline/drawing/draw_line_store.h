#pragma once
// The program-wide store of drawn lines: every record of every instrument,
// period and pane in one flat array, loaded from "line.dat" of the user folder at
// start-up and written back at exit and after edits. It also paints and hit-tests
// one record at a time in pixels (line_tools.h), for both charts.
//
// UI thread only, no lock. GetLines' pointer is valid until the next Add,
// Compact, PurgeStale, Load or ReplaceAll. Outside an operation that marks
// records deleted, every rowId equals its position.
#include <string>
#include <unordered_map>
#include <vector>

#include "kline/drawing/draw_line_record.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace plat {
class Dc;
}
struct InstrumentRecord;

// What a painter or hit test gets besides the anchors, by tool: the ratio and
// measuring tools the pane's value at anchors 1..3; the others the chart's bar x
// positions (relative to the pane's left edge).
struct LineExtras {
    const float* values = nullptr;
    const int* barX = nullptr;
    int barXCount = 0;
};

// Hit-test results.
inline constexpr int kLineHitAnchor1 = 0;
inline constexpr int kLineHitAnchor2 = 1;
inline constexpr int kLineHitAnchor3 = 2;
inline constexpr int kLineHitBody = 10;
inline constexpr int kLineHitMiss = 20;

class DrawLineStore {
public:
    static constexpr int kMaxLines = 600000;
    static constexpr int kGrowth = 200;  // spare records each time the array grows
    static constexpr int kScratch = 30;

    DrawLineStore();
    ~DrawLineStore();
    DrawLineStore(const DrawLineStore&) = delete;
    DrawLineStore& operator=(const DrawLineStore&) = delete;

    // Room for n records: a new zero-filled array of n + 200 when it is short.
    // FALSE for n < 1 or when memory runs out (the store stays as it was).
    BOOL Reserve(int n);

    // Reads g_HomePath + "line.dat": a missing file gives an empty store; records
    // marked dropOnLoad and stale ones are dropped. When the file cannot be read
    // whole (or memory runs out) the store stays empty and is never saved, so the
    // file keeps its lines.
    void Load();
    // Compacts and replaces the file (through a temporary file); nothing before a
    // successful Load. A failed write is logged and the old file stays.
    void Save();

    // Appends a copy: rowId and the creation date (g_TodayDate) are set here, and
    // UM_DRAWLINE_ADDED (wParam the tool id) is posted to the main frame. FALSE for
    // a null record, at 600,000 lines or when memory runs out (with a message).
    BOOL Add(const DrawLineRecord* rec);
    // index >= 0: that record's rowId := -1 (beyond count: nothing); negative: all.
    // The caller compacts (or saves) afterwards.
    void MarkDeleted(int index);
    // Drops the records whose rowId is negative, keeping the order; renumbers.
    void Compact();
    // Drops the records of unknown periods and the intraday ones (period 100) not
    // made on g_TodayDate, fixed texts (4133) excepted; renumbers.
    void PurgeStale();

    int GetLines(DrawLineRecord** out);
    int GetCount() const { return count_; }
    // rows non-null and n > 0: exactly those n records (FALSE when memory runs
    // out); otherwise an empty store (TRUE).
    BOOL ReplaceAll(const DrawLineRecord* rows, int n);
    // Positions of the rows of one instrument (market byte, first 6 characters
    // of the code), ascending; deleted rows included until the next Compact. Kept
    // in step with Add, Compact, PurgeStale, Load and ReplaceAll, so that the
    // charts need not scan the whole store; valid until the next of these.
    const std::vector<int>& RowsOf(int market, const char* code);
    // RowsOf for an instrument record (empty for none).
    const std::vector<int>& RowsOf(const InstrumentRecord* s);
    // For a caller that changed a row's market or code in place.
    void InvalidateIndex() { indexValid_ = false; }
    int IsShown() const { return shown_; }
    void SetShown(int shown) { shown_ = shown; }

    // Paints one record: the clip is offset by (dx, dy), then the tool's painter
    // runs. Nothing for barCount < 1, a tool outside 4106..4139, 4126 or too few
    // anchors. Points hold at least 16 ints for the regression tools (their
    // points 3..8) and 8 for all others (prepared indices and points behind the
    // anchors). The measuring tool writes its text and label area into the
    // record, the text tools their box size (and their default text colour).
    void DrawLine(plat::Dc* dc, int valueAxisMode, int barCount, DrawLineRecord* rec, const int* points, int count,
                  plat::Rect clip, int dx, int dy, BOOL xorMode, BOOL selected, const LineExtras& extra = {});
    // 0, 1, 2 on anchor 1, 2, 3; 10 on the body; 20 a miss (also for barCount < 1,
    // ids outside the table, 4126 and 4137).
    int HitTest(const DrawLineRecord* rec, int barCount, const int* points, int count, int mx, int my,
                plat::Rect clip, int dx, int dy, const LineExtras& extra = {}) const;

    // The painters' label font (14 pixels, weight 400, "Arial"), made on first use.
    plat::Font* LineFont();

    const std::string& Path() const { return path_; }
    int Loaded() const { return loaded_; }
    int Capacity() const { return capacity_; }

    // Pixel coordinates the painters work out for the record being drawn; no
    // meaning between calls.
    int scratchX[kScratch] = {};
    int scratchY[kScratch] = {};

private:
    // Keeps the records that pass, in order, renumbered; zero-fills the rest.
    template <typename Keep>
    void KeepIf(Keep keep);
    void Clear();

    std::string path_;
    int loaded_ = 0;
    DrawLineRecord* rows_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    int shown_ = 1;
    plat::Font lineFont_;
    std::unordered_map<std::string, std::vector<int>> index_;
    bool indexValid_ = false;
};

extern DrawLineStore g_DrawLineStore;
