/*
 * Keeps the drawn lines in one flat heap array of fixed-size records, and reads and writes that
 * array as raw bytes. Deletion takes two steps: a record is first marked with a negative rowId,
 * and a later compaction closes the gaps and renumbers the rest. A map from instrument to row
 * positions is built only when asked for and is dropped by whatever moves rows, while an append
 * extends it in place. The loaded flag ties reading to writing: a load that fails midway clears
 * it, and saving then does nothing, so the file on disk is not overwritten by an empty store.
 */
#include "kline/drawing/draw_line_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "comm/comm_globals.h"
#include "core/data_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/records.h"
#include "core/message_box.h"
#include "platform/eventloop.h"
#include "platform/paths.h"

DrawLineStore g_DrawLineStore;

namespace {

constexpr std::size_t kRec = kDrawLineRecordSize;

bool PeriodKept(int period) { return period >= 0 && (period < 12 || period == kIntradayLinePeriod); }

// The key is the low market byte followed by at most 6 code characters, ending early at a NUL. A
// zero market byte is a normal part of the key, because std::string carries its length. Markets 1
// and 257 give the same key.
std::string InstrumentKey(int market, const char* code) {
    std::string key(1, static_cast<char>(market & 0xFF));
    if (code) key.append(code, strnlen(code, 6));
    return key;
}

}  // namespace

DrawLineStore::DrawLineStore() = default;

DrawLineStore::~DrawLineStore() { std::free(rows_); }

// The first Add asks for 1 record and gets 201 slots; the next allocation comes at record 202 and
// gives 402. The old array is freed only after the copy, so a failed calloc leaves the rows and
// the capacity untouched.
BOOL DrawLineStore::Reserve(int n) {
    if (n < 1) return FALSE;
    if (rows_ && capacity_ >= n) return TRUE;
    if (n > INT_MAX - kGrowth) return FALSE;
    const int cap = n + kGrowth;
    auto* grown = static_cast<DrawLineRecord*>(std::calloc(static_cast<std::size_t>(cap), kRec));
    if (grown == nullptr) return FALSE;
    if (rows_) std::memcpy(grown, rows_, static_cast<std::size_t>(capacity_) * kRec);
    std::free(rows_);
    rows_ = grown;
    capacity_ = cap;
    return TRUE;
}

void DrawLineStore::Clear() {
    indexValid_ = false;
    if (rows_) std::memset(rows_, 0, static_cast<std::size_t>(count_) * kRec);
    count_ = 0;
}

void DrawLineStore::Load() {
    path_ = g_HomePath + "line.dat";
    // Set before the open, so a run that finds no file yet may still save its lines. The failure
    // paths below reset it.
    loaded_ = 1;
    Clear();
    std::FILE* f = plat::OpenFile(path_, "rb");
    if (f == nullptr) return;

    struct stat st {};
    const long long bytes = fstat(fileno(f), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    const long long n = bytes / static_cast<long long>(kRec);  // a trailing partial record is ignored
    if (n > 0) {
        // The range is tested first because n is a long long and is cast to int for Reserve.
        if (n > INT_MAX - kGrowth || !Reserve(static_cast<int>(n))) {
            loaded_ = 0;  // keep the file: nothing is written during this run
            DataLog("line.dat: no memory for " + std::to_string(n) + " lines; drawn lines are not saved");
            std::fclose(f);
            return;
        }
        const std::size_t want = static_cast<std::size_t>(n) * kRec;
        const std::size_t got = std::fread(rows_, 1, want, f);
        if (got != want) {
            std::memset(rows_, 0, want);
            loaded_ = 0;
            DataLog("line.dat: read " + std::to_string(got) + " of " + std::to_string(want) +
                    " bytes; drawn lines are not saved");
            std::fclose(f);
            return;
        }
        // Set only after the full read, so both failure paths above leave the store with zero
        // rows.
        count_ = static_cast<int>(n);
    }
    for (int i = 0; i < count_; ++i) {
        DrawLineRecord& r = rows_[i];
        // The bytes come straight from disk, so both texts get their terminator here before they
        // are used as C strings.
        r.code[6] = 0;
        r.indicator[9] = 0;
        if (r.dropOnLoad) r.rowId = -1;
    }
    // Compact must run before PurgeStale. KeepIf gives each record it keeps a new rowId, so
    // purging first would overwrite the -1 just set for dropOnLoad and those records would
    // survive.
    Compact();
    PurgeStale();
    std::fclose(f);
}

template <typename Keep>
void DrawLineStore::KeepIf(Keep keep) {
    // Positions are about to shift, so the index is dropped even if every record turns out to
    // pass.
    indexValid_ = false;
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        // The test runs before rowId is rewritten, which lets Compact judge by the old value. With
        // A, B, C and B failing, C is copied to position 1, gets rowId 1, and position 2 is
        // zeroed.
        if (!keep(rows_[i])) continue;
        if (i != kept) std::memcpy(&rows_[kept], &rows_[i], kRec);
        rows_[kept].rowId = kept;
        ++kept;
    }
    if (kept < count_) std::memset(&rows_[kept], 0, static_cast<std::size_t>(count_ - kept) * kRec);
    count_ = kept;
}

void DrawLineStore::Compact() {
    KeepIf([](const DrawLineRecord& r) { return r.rowId >= 0; });
}

void DrawLineStore::PurgeStale() {
    const int today = g_TodayDate;
    KeepIf([today](const DrawLineRecord& r) {
        if (!PeriodKept(r.period)) return false;
        if (r.period != kIntradayLinePeriod) return true;
        // An intraday line lasts only for the day it was drawn, whereas a fixed text stays
        // whatever its date.
        return r.toolId == kToolFixedText || GetLineCreatedDate(r) == today;
    });
}

void DrawLineStore::Save() {
    if (!loaded_) return;
    // Marked records must go first, since the array is written out as it stands.
    Compact();
    const std::string_view bytes(reinterpret_cast<const char*>(rows_), static_cast<std::size_t>(count_) * kRec);
    std::string error;
    // With no rows left an empty view is still passed on, so that deleting the last line reaches
    // the file too.
    if (!plat::WriteFileReplace(path_, count_ > 0 ? bytes : std::string_view{}, &error))
        DataLog("line.dat: not saved (" + error + "); the file keeps its earlier lines");
}

BOOL DrawLineStore::Add(const DrawLineRecord* rec) {
    if (rec == nullptr) return FALSE;
    if (count_ >= kMaxLines) {
        ShowMessage(nullptr, "不能再画新的线了,已经有60万根线了,清理一下!", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!Reserve(count_ + 1)) {
        ShowMessage(nullptr, "添加画线时内存不足!", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    DrawLineRecord& r = rows_[count_];
    std::memcpy(&r, rec, kRec);
    r.rowId = count_;
    SetLineCreatedDate(r, g_TodayDate);
    ++count_;
    // The new position is the highest, so appending keeps the list ascending without a rebuild. An
    // index that is not valid is left alone, as the next RowsOf builds it from all rows.
    if (indexValid_) index_[InstrumentKey(r.market, r.code)].push_back(count_ - 1);
    if (HWND frame = g_pMainFrame.load()) plat::PostMessage(frame, UM_DRAWLINE_ADDED, static_cast<WPARAM>(r.toolId), 0);
    return TRUE;
}

// Rows stay where they are, so the index remains usable and pointers from GetLines still hold
// until the compaction.
void DrawLineStore::MarkDeleted(int index) {
    if (index >= 0) {
        if (index < count_) rows_[index].rowId = -1;
        return;
    }
    for (int i = 0; i < count_; ++i) rows_[i].rowId = -1;
}

int DrawLineStore::GetLines(DrawLineRecord** out) {
    if (out) *out = rows_;
    return count_;
}

BOOL DrawLineStore::ReplaceAll(const DrawLineRecord* rows, int n) {
    indexValid_ = false;
    if (rows == nullptr || n <= 0) {
        if (rows_) std::memset(rows_, 0, static_cast<std::size_t>(capacity_) * kRec);
        count_ = 0;
        return TRUE;
    }
    if (n > INT_MAX - kGrowth) return FALSE;
    // A new array first: the rows may be a part of the old one.
    const int cap = n + kGrowth;
    auto* fresh = static_cast<DrawLineRecord*>(std::calloc(static_cast<std::size_t>(cap), kRec));
    if (fresh == nullptr) return FALSE;
    // The rowIds are copied as given and may not match the new positions until the next Compact
    // renumbers them.
    std::memcpy(fresh, rows, static_cast<std::size_t>(n) * kRec);
    std::free(rows_);
    rows_ = fresh;
    capacity_ = cap;
    count_ = n;
    return TRUE;
}

const std::vector<int>& DrawLineStore::RowsOf(const InstrumentRecord* s) {
    static const std::vector<int> none;
    if (!s) return none;
    // The seventh byte stays zero, so the copy is terminated even when the record's code fills its
    // field.
    char code[7] = {};
    std::memcpy(code, s->code, std::min(sizeof code - 1, sizeof s->code));
    return RowsOf(static_cast<std::uint8_t>(s->market), code);
}

const std::vector<int>& DrawLineStore::RowsOf(int market, const char* code) {
    if (!indexValid_) {
        index_.clear();
        for (int i = 0; i < count_; ++i) index_[InstrumentKey(rows_[i].market, rows_[i].code)].push_back(i);
        indexValid_ = true;
    }
    static const std::vector<int> none;
    // Looked up with find, since operator[] would add an empty entry for each instrument without
    // lines.
    const auto it = index_.find(InstrumentKey(market, code));
    return it == index_.end() ? none : it->second;
}

plat::Font* DrawLineStore::LineFont() {
    if (!lineFont_.IsCreated())
        lineFont_.CreateFont(14, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    return &lineFont_;
}
