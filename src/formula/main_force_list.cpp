/*
 * Narrows the shared event store to one scope, turns an event into texts and colours, and paints,
 * hit-tests and scrolls the resulting list. The rows and count from FilterMainForceEvents feed
 * DrawMainForceList, which stores page, first and visible in the view's MainForceListState. The
 * hit test and the key handler read those fields, so they refer to the last painted layout and
 * need a paint before them. The custom scope also relies on an index set that ReloadZdgBlockList
 * must have filled.
 */
#include "formula/main_force_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "blocks/user_blocks.h"
#include "comm/main_frame_replies.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_categories.h"
#include "core/market_category_hooks.h"
#include "core/records.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "platform/text.h"

int g_MainForceScope = 0;

MainForceHooks& GetMainForceHooks() {
    static MainForceHooks hooks;
    return hooks;
}

namespace {

// Colour words of the scheme.
constexpr int kWordUp = 3, kWordFallBar = 4, kWordLevel = 5, kWordDown = 6, kWordText = 9, kWordVolume = 18;

// Running indexes of the custom block's stocks. They are compared with GetIndexByCode results, so
// they hold only as long as the store's numbering they were read under.
std::set<int> g_ZdgIndexes;

// Takes at most six bytes and stops at an earlier zero, so the seventh byte of an event's code
// field is never read.
std::string Code6(const char* code) { return std::string(code, strnlen(code, 6)); }

bool StartsWith880(const char* code) { return std::strncmp(code, "880", 3) == 0; }

std::string Fmt(const char* fmt, double a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

// "%-10s" of the label: padded in GBK bytes, as the text is drawn.
std::string PadGbk(const char* utf8, std::size_t width) {
    // Chinese characters take two bytes in GBK but three in UTF-8, so the width is counted before
    // converting back: "拖拉机单" is 8 GBK bytes and gets two spaces for a width of 10.
    std::string g = plat::Utf8ToGbk(utf8);
    if (g.size() < width) g.append(width - g.size(), ' ');
    return plat::GbkToUtf8(g);
}

bool IsZxg(const InstrumentRecord& r, const std::vector<UserListEntry>& zxg) {
    const std::string code = Code6(r.code);
    for (const UserListEntry& e : zxg)
        if (e.market == r.market && e.code == code) return true;
    return false;
}

}  // namespace

void ReloadZdgBlockList() {
    // Cleared before any check, so an empty name or a name that matches no block leaves an empty
    // set instead of the previous block's stocks.
    g_ZdgIndexes.clear();
    if (g_ZDGBlockFileName.empty()) return;
    // The setting is UTF-8 while the block table holds GBK names, so the setting is converted once
    // and the bytes are compared without regard to case.
    const std::string want = plat::Utf8ToGbk(g_ZDGBlockFileName);
    for (int i = 0; i < g_UserBlockCount && i < kMaxUserBlocks; ++i) {
        const UserBlockEntry& b = g_UserBlocks[i];
        const std::string file(b.fileName, strnlen(b.fileName, sizeof b.fileName));
        if (file.size() != want.size() ||
            !std::equal(file.begin(), file.end(), want.begin(),
                        [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                    std::tolower(static_cast<unsigned char>(y)); }))
            continue;
        std::vector<std::int16_t> list(8000);
        // User blocks are addressed from 2 upwards in this call: table entry 0 is read as block 2.
        // The buffer limits the list to 8000 stocks.
        const int n = ReadBlockStocks(2 + i, list.data(), static_cast<int>(list.size()));
        for (int k = 0; k < n; ++k) g_ZdgIndexes.insert(list[static_cast<std::size_t>(k)]);
        // The first block with a matching file name wins; later ones are not read.
        return;
    }
}

bool IsZdgBlockStock(const InstrumentRecord& r) {
    if (g_ZDGBlockFileName.empty() || g_pStockDataManager == nullptr) return false;
    const int index = g_pStockDataManager->GetIndexByCode(Code6(r.code).c_str(), r.market);
    return index >= 0 && g_ZdgIndexes.count(index) != 0;
}

int IsEventKindShown(int kind) {
    // The kind comes straight from an event record, so the range check also keeps it inside the
    // flag table. Slot 0 is not reachable from here.
    if (kind < 1 || kind > 11) return 0;
    return g_WarnCheck[kind] != 0 ? 1 : 0;  // flag kind + 1 is WarnCheck[kind]
}

// The return value, not out.size(), tells how many rows are valid. The vector is sized for the
// whole store plus one and is not shrunk: with 5 stored events of which 2 pass, it has 6 elements,
// the last 4 of them zeroed.
int FilterMainForceEvents(std::vector<MainForceEvent>& out, int scope, int* current) {
    const MarketEventList& store = g_BigOrderEvents;
    out.assign(static_cast<std::size_t>(store.count) + 1, MainForceEvent{});
    const auto& activeHook = GetMarketCategoryHooks().activeViewStock;
    const int active = activeHook ? activeHook() : -1;
    // Set before the early return, so the caller gets the active stock even when the store is
    // empty.
    if (current) *current = active;
    StockDataManager* sm = g_pStockDataManager;
    if (store.count <= 0 || sm == nullptr) return 0;
    const std::vector<UserListEntry>& zxg = ZxgEntries();
    const auto& hs300 = GetMarketCategoryHooks().isHs300Stock;
    const auto& isCategory = GetMainForceHooks().isCategoryIndex;
    int n = 0;
    for (int i = 0; i < store.count; ++i) {
        MainForceEvent e;
        // Copied bytewise into a local, which needs no alignment of the stored record and leaves
        // the store untouched.
        std::memcpy(&e, store.Record(i), sizeof e);
        if (!IsEventKindShown(e.kind)) continue;
        const int market = e.market & 0xFF;
        const std::string code = Code6(e.code);
        InstrumentRecord* r = sm->GetStockByCode(code.c_str(), market);
        // An event whose instrument is not in the store is dropped in every scope, since a row
        // needs the instrument's name and decimals.
        if (r == nullptr) continue;
        bool pass = false;
        switch (scope) {
        case kScopeAll:
            // Codes starting with 880 pass only if the hook confirms a category index; with no
            // hook set they are all left out. Other codes always pass.
            pass = !StartsWith880(code.c_str()) || (isCategory && isCategory(code.c_str()));
            break;
        case kScopeCustom:
            // g_HasZDG chooses what the custom scope means: the user block when set, otherwise the
            // HS300 members. With no HS300 hook the second case passes nothing.
            if (g_HasZDG) {
                pass = IsZdgBlockStock(*r);
            } else {
                const int index = sm->GetIndexByCode(code.c_str(), market);
                pass = index >= 0 && hs300 && hs300(index);
            }
            break;
        case kScopeZxg: pass = IsZxg(*r, zxg); break;
        // active is -1 when no hook supplies a stock; the first test keeps that from equalling a
        // failed index lookup.
        case kScopeCurrent: pass = active >= 0 && sm->GetIndexByCode(code.c_str(), market) == active; break;
        default: break;
        }
        if (pass) out[static_cast<std::size_t>(n++)] = e;
    }
    return n;
}

// The meaning of e.a and e.extra depends on the kind. An unknown kind, or an unknown subKind of
// kinds 2 and 3, ends up with the time alone, because hasLabel and hasValue stay false.
MainForceRowText FormatMainForceEvent(const MainForceEvent& e, int priceDecimals, float lotSize) {
    MainForceRowText t;
    const bool three = priceDecimals == 3;
    // A missing lot size falls back to 100 shares, which also keeps the divisions below away from
    // zero.
    const float lot = lotSize > 0 ? lotSize : 100.0f;
    const COLORREF up = SchemeColor(kWordUp), down = SchemeColor(kWordDown), level = SchemeColor(kWordLevel);
    const double a = e.a;
    // For the kinds that use this, a is a fraction: 0.0312 is shown as "3.120%".
    auto percent = [&](COLORREF c) {
        t.hasValue = true;
        t.valueColour = t.labelColour = c;
        t.value = Fmt("%.3f%%", a * 100.0);
    };
    const char* label = nullptr;
    switch (e.kind) {
    case 1: {
        label = "拖拉机单";
        t.labelColour = SchemeColor(kWordVolume);
        if (e.subKind <= 1) {
            const int count = e.extra[0];
            std::uint32_t first = 0, step = 0;
            // The two 32-bit numbers start at odd offsets 1 and 5 of the byte array, so they are
            // copied out rather than read through a cast pointer.
            std::memcpy(&first, e.extra + 1, 4);
            std::memcpy(&step, e.extra + 5, 4);
            // The orders form an evenly stepped series: first 100, step 100 and count 5 give a
            // last volume of 500, shown at price 12.34 as "12.34/(100-500)×5". The 64-bit
            // arithmetic keeps the product from wrapping at 32 bits.
            const long long last = static_cast<long long>(first) + static_cast<long long>(count - 1) * step;
            char buf[96];
            std::snprintf(buf, sizeof buf, three ? "%.3f/(%d-%lld)×%d" : "%.2f/(%d-%lld)×%d", a,
                          static_cast<int>(first), last, count);
            t.value = buf;
            t.hasValue = true;
            t.valueColour = e.subKind == 0 ? up : down;
        }
        break;
    }
    case 2: {
        static const char* const kTexts[4] = {"挂买(估)", "撤买(估)", "挂卖(估)", "撤卖(估)"};
        if (e.subKind >= 4) break;
        label = kTexts[e.subKind];
        // Withdrawing a buy order (1) is coloured like placing a sell order (2), and withdrawing a
        // sell order (3) like placing a buy order (0).
        t.labelColour = t.valueColour = (e.subKind == 1 || e.subKind == 2) ? down : up;
        float vol = 0;
        std::memcpy(&vol, e.extra, 4);
        char buf[96];
        // Here a is an amount, so dividing by the shares gives the price: 1234000 over 100000
        // shares with lots of 100 prints "12.340/1000". In kind 3 a is printed as the price
        // itself. Zero shares give a price of 0 instead of a division by zero.
        std::snprintf(buf, sizeof buf, "%.3f/%.0f", vol != 0 ? a / vol : 0.0, vol / lot);
        t.value = buf;
        t.hasValue = true;
        break;
    }
    case 3: {
        static const char* const kTexts[3] = {"主力买入", "主力卖出", "主力买卖"};
        if (e.subKind >= 3) break;
        label = kTexts[e.subKind];
        t.labelColour = t.valueColour = e.subKind == 0 ? up : e.subKind == 1 ? down : level;
        float vol = 0;
        std::memcpy(&vol, e.extra, 4);
        char buf[96];
        std::snprintf(buf, sizeof buf, three ? "%.3f/%.0f" : "%.2f/%.0f", a, vol / lot);
        t.value = buf;
        t.hasValue = true;
        break;
    }
    case 4: label = "加速拉升"; percent(up); break;
    case 5: label = "加速下跌"; percent(down); break;
    case 6: label = "低位反弹"; percent(up); break;
    case 7: label = "高位回落"; percent(down); break;
    case 8: label = "撑杆跳高"; percent(up); break;
    case 9: label = "平台跳水"; percent(down); break;
    case 10: label = "单笔冲击"; percent(a > 0 ? up : down); break;
    case 11:
        label = "区间放量";
        t.labelColour = t.valueColour = SchemeColor(kWordVolume);
        t.value = Fmt("%.3f倍", a);
        t.hasValue = true;
        break;
    default: break;
    }
    if (label) {
        t.label = PadGbk(label, 10);
        t.hasLabel = true;
    }
    char tm[16];
    // minSec holds minute x 100 + second, so the integer division drops the seconds: hour 9 with
    // 3015 prints "09:30".
    std::snprintf(tm, sizeof tm, "%02d:%02d", static_cast<int>(e.hour), static_cast<int>(e.minSec) / 100);
    t.time = tm;
    return t;
}

namespace {

const char* TabText(int n) {
    switch (n) {
    case 0: return "全部";
    case 1: return g_HasZDG ? "自定" : "300";
    case 2: return "自选";
    case 3: return "当前";
    case 4: return "设置";
    case 5: return "浮出";
    default: return "";
    }
}

}  // namespace

void DrawMainForceList(int dialogFlag, int hideCurrent, int count, const MainForceEvent* events, int scope,
                       plat::Dc* dc, const plat::Rect& rect, MainForceListState& st) {
    DrawHelper& h = g_DrawHelper;
    const int x = rect.left, top = rect.top, tab = kMainForceTabWidth;
    const int separators = dialogFlag == 0 ? 6 : 5;
    const COLORREF axis = SchemeColor(1);
    for (int n = 1; n <= separators; ++n) h.DrawColorLine(dc, x + n * tab, top, x + n * tab, top + 18, axis, PS_SOLID, 1);
    for (int n = 0; n < 6; ++n) {
        // A hidden cell leaves its place empty and the others do not move up, which keeps the
        // fixed cell positions used by HitTestMainForceList valid.
        if (n == 3 && hideCurrent) continue;
        if (n == 5 && dialogFlag) continue;
        h.TextOutStr(dc, x + n * tab + 2, top + 2, SchemeColor(n == scope ? kWordFallBar : kWordText), TabText(n));
    }
    h.DrawColorLine(dc, x, top + 18, rect.right, top + 18, axis, PS_SOLID, 1);
    // The tab row is already drawn at this point, so an empty list still shows its tabs. The state
    // is left as the last paint with rows set it.
    if (g_OnlyHK || count <= 0 || events == nullptr) return;

    // Whole rows only: a rect 172 high gives (172 - 22) / 15 = 10 rows.
    st.page = std::max(0, (rect.bottom - top - kMainForceRowsTop) / kMainForceRowHeight);
    if (st.anchor < 0) st.anchor = count - 1;
    // The anchor is the index of the bottom row. After the list has shrunk it is pulled back to
    // the last event.
    if (st.anchor >= count) st.anchor = count - 1;
    // With 50 events, page 10 and anchor 49, first is 40 and visible is 10. With anchor 3 the list
    // starts at 0 and shows 4 rows.
    st.first = std::max(0, st.anchor - st.page + 1);
    st.visible = std::min(st.anchor + 1, st.page);
    StockDataManager* sm = g_pStockDataManager;
    int y = top + kMainForceRowsTop;
    for (int i = st.first; i < st.first + st.visible && i < count; ++i) {
        const MainForceEvent& e = events[i];
        const std::string code = Code6(e.code);
        const InstrumentRecord* r = sm ? sm->GetStockByCode(code.c_str(), e.market & 0xFF) : nullptr;
        if (r == nullptr) continue;  // skipped without using a line
        if (i == st.selected)
            h.DrawColorBox(dc, x + 1, y - 1, rect.right - 2, y + kMainForceRowHeight - 1, SchemeColor(kWordText),
                           PS_SOLID, 1);
        const MainForceRowText t = FormatMainForceEvent(e, GetPriceDecimals(r), r->lotSize);
        h.TextOutStr(dc, x + 1, y, SchemeColor(kWordText), t.time);
        std::string name(r->name, strnlen(r->name, sizeof r->name));
        if (name.size() < 8) name.append(8 - name.size(), ' ');
        const COLORREF nameColour = StartsWith880(code.c_str()) ? SchemeColor(kWordLevel) : SchemeColor(kWordText);
        h.TextOutStr(dc, x + 36, y, nameColour, plat::GbkToUtf8(name));
        if (t.hasLabel) h.TextOutStr(dc, x + 90, y, t.labelColour, t.label);
        if (t.hasValue) h.TextOutStr(dc, x + 145, y, t.valueColour, t.value);
        y += kMainForceRowHeight;
    }
}

int HitTestMainForceList(int hideCurrent, int count, const MainForceEvent* events, int x, int y,
                         const plat::Rect& rect, const MainForceListState& st) {
    (void)events;
    if (y - rect.top >= kMainForceListTop) {
        if (count <= 0 || st.anchor < 0) return kHitNone;
        for (int k = 0; k < st.visible; ++k) {
            // Must mirror the painter's geometry: with rect.top 0, y = 40 falls in the second line
            // (37 to 51) and returns first + 1.
            const int rowTop = rect.top + kMainForceRowsTop + k * kMainForceRowHeight;
            if (y >= rowTop && y < rowTop + kMainForceRowHeight && x >= rect.left + 2 && x < rect.right)
                return st.first + k;
        }
        return kHitNone;
    }
    const int dx = x - rect.left;
    for (int n = 0; n < 6; ++n) {
        // Both comparisons are strict, so a click exactly on a separator, such as dx = 28, hits no
        // cell.
        if (dx > n * kMainForceTabWidth && dx < (n + 1) * kMainForceTabWidth) {
            if (n == 3 && hideCurrent) return kHitNone;
            // Scope cells count down from -10, so cell 2 returns -12 and a caller recovers the
            // scope as kHitScopeFirst minus the result.
            return n <= 3 ? kHitScopeFirst - n : (n == 4 ? kHitSettings : kHitFloat);
        }
    }
    return kHitNone;
}

// Changes only selected and anchor; first and visible follow at the next paint. With rows present
// it returns true for the four keys even when the selection is already at an end of the list.
bool MainForceListKey(MainForceListState& st, int count, UINT vk) {
    if (count <= 0) return false;
    // If the selection is unset or scrolled out of view, the first key press only brings it to a
    // visible edge row, without scrolling: the last one for the upward keys, the first one for the
    // downward keys.
    const bool seen = st.selected >= st.first && st.selected < st.first + st.visible;
    // At least 1, so the page keys still move in a window too low for a single row.
    const int page = std::max(1, st.page);
    const int lastVisible = st.first + std::max(0, st.visible - 1);
    switch (vk) {
    case VK_UP:
        if (!seen) { st.selected = lastVisible; return true; }
        if (st.selected > 0) {
            --st.selected;
            if (st.selected < st.first) st.anchor = std::max(0, st.anchor - 1);
        }
        return true;
    case VK_PRIOR:
        if (!seen) { st.selected = lastVisible; return true; }
        st.selected = std::max(0, st.selected - page);
        // The lower bound keeps a full page on screen at the top: page 10 and anchor 14 give 9, so
        // rows 0 to 9 show. The next line then caps the anchor for lists shorter than a page.
        st.anchor = std::max(page - 1, st.anchor - page);
        st.anchor = std::min(st.anchor, count - 1);
        return true;
    case VK_DOWN:
        if (!seen) { st.selected = st.first; return true; }
        if (st.selected < count - 1) {
            ++st.selected;
            if (st.selected > st.anchor) st.anchor = std::min(count - 1, st.anchor + 1);
        }
        return true;
    case VK_NEXT:
        if (!seen) { st.selected = st.first; return true; }
        st.selected = std::min(count - 1, st.selected + page);
        st.anchor = std::min(st.anchor + page, count - 1);
        return true;
    default: return false;
    }
}
