#pragma once
// The main-force event list shared by the 主力监控精灵 window and the
// big-order units: the event record, the kind texts, the filter over the
// frame's event store (g_BigOrderEvents), the painter and its hit test.
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/types.h"

struct InstrumentRecord;

#pragma pack(push, 1)
struct MainForceEvent {
    std::uint16_t market;  // 0 Shenzhen, 1 Shanghai (low byte)
    char code[7];          // zero-padded
    std::uint16_t kind;    // 1..11
    std::uint32_t seq;     // given by the host
    std::uint8_t subKind;
    float a;
    std::uint8_t extra[9];  // kind 1: u8 count, u32 first volume, u32 step; kinds 2, 3: f32 shares
    std::int8_t hour;
    std::int16_t minSec;  // minute x 100 + second
};
#pragma pack(pop)
static_assert(sizeof(MainForceEvent) == 32);

// Scopes in tab order.
inline constexpr int kScopeAll = 0, kScopeCustom = 1, kScopeZxg = 2, kScopeCurrent = 3;
// Hit-test results above the rows.
inline constexpr int kHitNone = -1, kHitScopeFirst = -10, kHitSettings = -14, kHitFloat = -15;
inline constexpr int kMainForceTabWidth = 28, kMainForceRowHeight = 15, kMainForceRowsTop = 22;
inline constexpr int kMainForceListTop = 19;

// The scope the next list view starts with (each view stores its own back).
extern int g_MainForceScope;

// What the list asks of the subsystems above it. Defaults: none / no.
struct MainForceHooks {
    // GotoStock (code, market, 0).
    std::function<void(const char* code, int market)> gotoStock;
    // The 880 code is the index code of a classification category.
    std::function<bool(const char* code)> isCategoryIndex;
};
MainForceHooks& GetMainForceHooks();

// The 自定 block's list, as ReloadUserBlockLists reads it (blocknew\<file>.blk
// of g_ZDGBlockFileName); an empty name or a missing file gives an empty list.
void ReloadZdgBlockList();
bool IsZdgBlockStock(const InstrumentRecord& r);

// The settings flag of event kind 1..11 (WarnCheck kind + 1); 0 for any other kind.
int IsEventKindShown(int kind);

// Copies the shown events of the scope, in store order; sets *current to the
// active view's instrument (running index). The count copied.
int FilterMainForceEvents(std::vector<MainForceEvent>& out, int scope, int* current);

// The texts and colours of one row.
struct MainForceRowText {
    std::string time, label, value;  // UTF-8; label padded "%-10s"
    COLORREF labelColour = 0, valueColour = 0;
    bool hasLabel = false, hasValue = false;
};
// priceDecimals: 3 for instruments with 3 price decimals, else 2; lotSize for
// the lots of kinds 2 and 3.
MainForceRowText FormatMainForceEvent(const MainForceEvent& e, int priceDecimals, float lotSize);

// The list state a view keeps.
struct MainForceListState {
    int selected = -1;
    int anchor = -1;  // -1: the newest row at the bottom
    int first = 0, visible = 0, page = 0;
};

// Paints the tab row and the rows into rect. dialogFlag 1: no "浮出" cell;
// hideCurrent: no "当前" cell.
void DrawMainForceList(int dialogFlag, int hideCurrent, int count, const MainForceEvent* events, int scope,
                       plat::Dc* dc, const plat::Rect& rect, MainForceListState& st);
int HitTestMainForceList(int hideCurrent, int count, const MainForceEvent* events, int x, int y,
                         const plat::Rect& rect, const MainForceListState& st);

// The keys of the list (VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT); true when it moved.
bool MainForceListKey(MainForceListState& st, int count, UINT vk);
