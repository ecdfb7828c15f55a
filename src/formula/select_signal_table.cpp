/*
 * Turns the items of a host reply into fixed 240-byte records in one flat byte vector and answers
 * signal queries by scanning it. RequestSignals sends the version held; OnReply decodes the
 * answer, keeps its version and passes the bytes to ParseReply, which replaces or appends a record
 * per instrument and set name. An instrument's running index is looked up once, while its item is
 * merged, so g_pStockDataManager has to know the code by then. The queries read the values through
 * Set, which applies one threshold and one bounds check for them.
 */
#include "formula/select_signal_table.h"

#include <algorithm>
#include <cstring>

#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/session_clock.h"
#include "platform/types.h"

SelectSignalTable g_SelectSignalTable;

namespace {

constexpr const char* kMainSet = "VYN_ZLXG";
// The position is both the signal kind and the index of its value in a main-set record, so entries
// can't be moved. A kind without a name is passed over by GetLatestSignal.
constexpr const char* kSignalNames[kSignalKinds] = {
    "短线买入", "短线卖出", "", "", "中线买入", "中线卖出", "", "", "主力拉抬", "洗盘结束", "游击涨停",
    "逆势强牛", "超跌反弹", "", "", "势如破竹", "强势渐显", "步步为营", "绝地反击", "回戈一击", "蓄势冲关"};

bool Enabled(int kind) { return kind >= 0 && kind < kSignalKinds && kSignalNames[kind][0] != '\0'; }

// Byte 24 holds the count. 49 values of 4 bytes from byte 25 end before byte 221, clear of the
// index kept at 225. A count outside 1..49 reads as 0, and ParseReply then takes the next item
// right after the header.
int ValueCount(const std::uint8_t* rec) {
    const int k = rec[24];
    return k >= 1 && k <= kSignalMaxValues ? k : 0;
}

// Value i counts as set above 0.0001; values past the record's count are 0.
bool Set(const std::uint8_t* rec, int i) {
    if (i < 0 || i >= ValueCount(rec)) return false;
    float v = 0;
    std::memcpy(&v, rec + 25 + 4 * i, 4);
    return v > 0.0001f;
}

// The set name is bytes 10..23. The compare includes the terminator, so "BHH_X" does not match a
// "BHH_X_BLOCK" record.
bool SetIs(const std::uint8_t* rec, const char* name) {
    return std::strncmp(reinterpret_cast<const char*>(rec + 10), name, 14) == 0;
}

// The running index ParseReply stored, low byte first; 0xFFFF stands for a code the store did not
// find.
std::uint16_t IndexOf(const std::uint8_t* rec) { return static_cast<std::uint16_t>(rec[225] | (rec[226] << 8)); }

}  // namespace

SelectSignalTable::SelectSignalTable() { Reset(); }
SelectSignalTable::~SelectSignalTable() = default;

void SelectSignalTable::Reset() {
    records_.clear();
    records_.shrink_to_fit();
    version_ = 0;
    replies_ = 0;
    std::fill(std::begin(conditions), std::end(conditions), 0);
    conditions[5] = 1;
}

int SelectSignalTable::RequestSignals(RequestBuffer* rb) {
    if (rb == nullptr) return 0;
    return rb->ReqSignalTable(static_cast<std::uint32_t>(g_DataDate), version_, kSignalRequestValue);
}

// The version and the reply count move only when the reply carried data; the "more" value is
// returned either way.
int SelectSignalTable::OnReply() {
    std::vector<std::uint8_t> data(kSignalReplyMaxData);
    std::uint32_t version = 0, more = 0;
    const int n = DecodeSignalTable(data.data(), kSignalReplyMaxData, &version, &more);
    if (n > 0) {
        version_ = version;
        ParseReply(data.data(), n);
        ++replies_;
    }
    return static_cast<int>(more);
}

void SelectSignalTable::ParseReply(const std::uint8_t* data, int length) {
    if (data == nullptr || length <= 0) return;
    // Room for 3,750 records (900,000 bytes) at the first merge; the vector grows by itself beyond
    // that.
    if (records_.capacity() == 0) records_.reserve(static_cast<std::size_t>(kSignalRecordsMax) * kSignalRecordSize / 8);
    StockDataManager* store = g_pStockDataManager;
    int at = 0;
    // An item with 3 values takes 25 + 12 = 37 bytes. A tail shorter than a header ends the loop.
    while (at + kSignalItemHeader <= length) {
        std::uint8_t rec[kSignalRecordSize] = {};
        std::memcpy(rec, data + at, kSignalItemHeader);
        at += kSignalItemHeader;
        const int k = ValueCount(rec);
        if (k > 0) {
            if (at + 4 * k > length) break;  // a cut item is not taken
            std::memcpy(rec + 25, data + at, static_cast<std::size_t>(4 * k));
            at += 4 * k;
        }
        // Ends the set name inside its field, whatever arrived there.
        rec[23] = 0;
        char code[7] = {};
        std::memcpy(code, rec + 1, 6);
        const int found = store ? store->GetIndexByCode(code, rec[0]) : -1;
        const std::uint16_t index = found >= 0 ? static_cast<std::uint16_t>(found) : 0xFFFF;
        rec[225] = static_cast<std::uint8_t>(index & 0xFF);
        rec[226] = static_cast<std::uint8_t>(index >> 8);
        bool replaced = false;
        // A replaced record keeps its place in the table, so the order CollectByCategory walks is
        // that of first arrival, not of last update.
        for (int i = 0; i < Count(); ++i) {
            std::uint8_t* have = records_.data() + static_cast<std::size_t>(i) * kSignalRecordSize;
            if (IndexOf(have) == index && std::strncmp(reinterpret_cast<char*>(have + 10), reinterpret_cast<char*>(rec + 10), 14) == 0) {
                std::memcpy(have, rec, kSignalRecordSize);
                replaced = true;
                break;
            }
        }
        // At 30,000 records new ones are dropped, while known ones are still updated above.
        if (!replaced && Count() < kSignalRecordsMax) records_.insert(records_.end(), rec, rec + kSignalRecordSize);
    }
}

// Reading clears the count, so each reply with data is reported once.
int SelectSignalTable::TakeReplyCount() {
    const int n = replies_;
    replies_ = 0;
    return n;
}

const std::uint8_t* SelectSignalTable::Find(int index, const char* set) const {
    for (int i = 0; i < Count(); ++i) {
        const std::uint8_t* r = Record(i);
        if (IndexOf(r) == index && SetIs(r, set)) return r;
    }
    return nullptr;
}

int SelectSignalTable::GetSignalSlot(int index, int sellFlag) const {
    const std::uint8_t* r = Find(index, kMainSet);
    if (r == nullptr) return -1;
    const int from = sellFlag ? 4 : 0;
    for (int i = from; i < from + 4; ++i)
        if (Set(r, i)) return i;
    return -1;
}

int SelectSignalTable::GetLatestSignal(int index, int* isNew) const {
    if (isNew) *isNew = 0;
    const std::uint8_t* r = Find(index, kMainSet);
    if (r == nullptr) return -1;
    int kind = -1;
    // Kinds 13..8 take precedence: with values 9 and 16 both set the answer is 9. The second loop
    // runs only when this one found nothing.
    for (int i = 13; i >= 8 && kind < 0; --i)
        if (Enabled(i) && Set(r, i)) kind = i;
    for (int i = 20; i >= 0 && kind < 0; --i)
        if (Enabled(i) && Set(r, i)) kind = i;
    if (kind >= 0 && isNew && g_CodeTablesStale == 0) {
        plat::SystemTime t;
        const int now = GetAdjustedLocalTime(t);
        // Bytes 7..8 count seconds from 06:00, and 21600 is those six hours. 12600 gives 34200 /
        // 60 = minute 570, which is new while the clock is below 580.
        const int seconds = r[7] | (r[8] << 8);
        if (now - (seconds + 21600) / 60 < 10) *isNew = 1;
    }
    return kind;
}

std::string SelectSignalTable::GetSignalName(int kind) {
    return kind >= 0 && kind < kSignalKinds ? std::string(kSignalNames[kind]) : std::string();
}

int SelectSignalTable::GetMarketSignal() const {
    for (int i = 0; i < Count(); ++i) {
        const std::uint8_t* r = Record(i);
        if (!SetIs(r, "DPNX") || std::memcmp(r + 1, "999999", 6) != 0) continue;
        for (int v = 4; v >= 0; --v)
            if (Set(r, v)) return v;
        return -1;
    }
    return -1;
}

// Every condition switched on has to hold. With 1 and 5 on, a record needs value 0 and one of
// 15..20. With none on, nothing passes. The market signal matters to condition 4 alone, which
// fails when it is -1.
bool SelectSignalTable::PassesConditions(const std::uint8_t* r, int m) const {
    bool any = false;
    for (int c = 1; c <= 5; ++c) {
        if (!conditions[c]) continue;
        any = true;
        bool ok = false;
        switch (c) {
        case 1: ok = Set(r, 0); break;
        case 2: ok = Set(r, 4); break;
        case 3: ok = Set(r, 0) && Set(r, 4); break;
        case 4:
            if (m == 0 || m == 3) ok = Set(r, 8) || Set(r, 9) || Set(r, 10);
            else if (m == 1) ok = Set(r, 10);
            else if (m == 2) ok = Set(r, 12) || Set(r, 11) || Set(r, 10);
            break;
        case 5:
            for (int i = 15; i <= 20 && !ok; ++i) ok = Set(r, i);
            break;
        }
        if (!ok) return false;
    }
    return any;
}

int SelectSignalTable::CollectByCategory(std::uint16_t* out, int kind, int max) const {
    if (out == nullptr || max <= 0) return 0;
    static const char* const kSets[] = {kMainSet, kMainSet, "BHH_X", "BHH_L", "BHH_X_BLOCK", "BHH_L_BLOCK"};
    // Looked up once before the loop, because GetMarketSignal scans the table itself.
    const int market = kind == 0 ? GetMarketSignal() : -1;
    int n = 0;
    for (int i = Count() - 1; i >= 0 && n < max; --i) {
        const std::uint8_t* r = Record(i);
        // Callers get running indexes only, so a record without one can't be listed.
        if (IndexOf(r) == 0xFFFF) continue;
        bool pass = false;
        if (kind >= 0 && kind <= 5 && !SetIs(r, kSets[kind])) continue;
        if (kind == 0) pass = PassesConditions(r, market);
        else if (kind == 1) pass = Set(r, 21);
        else pass = Set(r, 0);
        if (pass) out[n++] = IndexOf(r);
    }
    return n;
}
