/*
 * Defines the option variables with their start values and describes the ini-backed ones as rows
 * of kKeys, each tying a file, section and key to a variable, a default and perhaps a range.
 * BuildKeys takes the defaults from the variables themselves, apart from rows passed through
 * Other. Code that walks UserOptionKeys can pass a value through Fix and store it with Set without
 * knowing the variable. ResetUserOptions walks the same rows, then sets by hand what has no row.
 * ResetTables fills the larger tables, such as the column lists, both at program load and on
 * reset.
 */
#include "core/user_options.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <utility>

#include "core/builtin_indicators.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/core_hooks.h"
#include "core/hq_cache_store.h"
#include "core/market_categories.h"

// ---- Edition switches -----------------------------------------------------------------
int g_HKVersion = 0;
// The switches of this group have no rows in kKeys. ResetUserOptions repeats their start values by
// hand, so a changed initialiser here needs the same change there.
int g_HKVersionOn = 0;
int g_ExtVersionOn = 0;
int g_HasVYNF11 = 0;
int g_HasBroadHQ = 1;
int g_HasHYFLSel = 0;
int g_Personal = 0;
int g_HasHomePage = 0;
int g_HasNote = 0;
int g_HasBigToolBar = 0;

// ---- Options with a rule ------------------------------------------------------------------
int g_AutoPageTime = 8;
int g_FirstGPType = 6;
int g_FirstHisGPType = 6;
int g_QRParam[5] = {3, 5, 10, 20, 60};
int g_MainZb = 0;
int g_LineStyle = 0;
int g_LineWidth = 0;
int g_LineColor = 65535;
int g_TxtColor = 16777215;
int g_TxtFontSize = 8;
int g_FixedWidth = 188;
int g_FixedWidth2 = 188;
int g_HisFixedWidth = 188;
int g_FixedMoreHeight = 262;
int g_MulNum = 9;
// Working copy of g_MulNum without a row of its own; ResetUserOptions sets it again after g_MulNum
// has its default back.
int g_MulNumWork = 9;
int g_ToolBarPos = 1;
int g_AutoHideToolBar = 0;
int g_NotifyDownLoad = 1;
int g_MenuMode = 1;
int g_CBSwitch = 1;
int g_PartTQ = 0;
int g_VynUseCount = 0;
int g_TipFilePos = 0;
int g_IndexSortNum = 1;
int g_SpecialUseHY = 0;
int g_EmbedSaveZhNum = 0;
int g_LevelUpLastTime = 0;
std::string g_ExportPath;

std::uint16_t g_VIRTKEY = 88;
std::uint16_t g_COMBOKEY = 4;
// Has no row in kKeys, unlike the other hot-key values around it, and is reset by hand.
int g_BOSSKEY = 0;
int g_HotKeyInfo = 0;
int g_TopMost = 0;
int g_NoStatusRoll = 1;
// These four period values have no rows; a reset sets each one and its Cur twin together, to 5 and
// 60.
int g_ShortPeriod = 5;
int g_LongPeriod = 60;
int g_CurShortPeriod = 5;
int g_CurLongPeriod = 60;
int g_Day_Choice = 5;
int g_HasTLLine = 0;
int g_UPTLSpan = 25;
int g_DownTLSpan = 25;
int g_TLGraphType = 0;
int g_TLFS = 1;
std::string g_ZDGBlockFileName;
int g_HasZDG = 0;
std::uint8_t g_WarnCheck[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
std::uint8_t g_TokenShow[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
int g_SingleClick = 2;
int g_RunType = 0;
int g_SAVEZH = 1;
int g_ENCRYPTACCOUNT = 0;
int g_CurAddedWT = -1;

// Starts as the number of built-in names. ResetTables writes those names into the first
// kBuiltinIndicatorCount slots of g_OftenUseZb and empties the others, so count and names have to
// be restored together.
int g_nOftenUseZb = kBuiltinIndicatorCount;
std::string g_OftenUseZb[kMaxOftenUseZb];
std::string g_ZBSort[kMaxZBSort];
std::string g_EmbedSaveZH[kMaxSavedAccounts];
ChartKindSettings g_ChartKindSettings[kChartKinds];
int g_MoreSel[kChartKinds] = {};
int g_ZstMoreShow[kChartKinds] = {};
int g_FxtMoreShow[kChartKinds] = {};
int g_ZstStyleSel[kChartKinds] = {};

// ---- Plain options ------------------------------------------------------------------------
int g_StartTips = 0, g_bTreeShow = 0, g_bDrawToolBarShow = 0, g_bRestShow = 0, g_LastTreeSel = 0, g_LastRestSel = 0;
// The numbers of this group, of the group that starts at 1 and of the one after it each have a row
// in BuildKeys that copies the start value as its default. Changing an initialiser here is
// therefore enough to change what a reset restores.
int g_FirstBlockFlag = 0, g_FirstHisBlockFlag = 0, g_CurrentJBM = 0, g_HQMINIMIZE = 0, g_RealUPK = 0, g_ShowKGap = 0;
int g_ShowMmpChg = 0, g_LocalData = 0, g_OnlyDownAGData = 0, g_AddBlockPrompt = 0, g_LockHQSort = 0;
int g_ShowTPPriceInZST = 0, g_CheckUrgentDate = 0, g_CheckUrgent = 0, g_DrawToolPos_x = 0, g_DrawToolPos_y = 0;
int g_DefaultLine = 0, g_XHidden = 0, g_HasZstMainZb = 0, g_HasZBFlag = 0, g_InsideOpenPage = 0;
int g_CusWebPagShowColor = 0, g_EXTERNINFO = 0, g_ExternInvest = 0, g_Min2Tray = 0, g_LastLoginType = 0;
int g_AWeekNoHint = 0, g_NoHintStartDate = 0, g_NoXHCol = 0, g_ShowJUNJ = 0, g_CurBlockFlag = 0;
int g_PillarBSChart = 0, g_BigHQ = 0, g_BigStatusBar = 0, g_DiffVolColor = 0, g_EmptyMulZSTLeft = 0;
int g_ZsShowAverage = 0, g_DenseZSTAxis = 0, g_MultiPeriod_First = 0, g_CheckRisk = 0, g_KQS_RelationGP = 0;
int g_FxtTabSel = 0, g_BeFixedXAxis = 0, g_MainAxis = 0, g_KeyGuyInAll = 0, g_CycleReturn = 0;
int g_AutoShowAution = 0, g_Embed_LastZhType = 0, g_Embed_LastYYBSel = 0, g_SaveMainRect_Left = 0;
int g_SaveMainRect_Top = 0, g_SaveMainRect_Right = 0, g_SaveMainRect_Bottom = 0, g_Embed_LastAqfs = 0;
std::uint16_t g_GridHZType = 0;
int g_LeftHQInfo = 0;

int g_bToolBarShow = 1, g_bStatusBarShow = 1, g_ShowBSToken = 1, g_HasPopTip = 1, g_ShowBS = 1, g_Tick2Priority = 1;
int g_ZSTLevel2Face = 1, g_FXTLevel2Face = 1, g_PinAssistPad = 1, g_YHidden = 1, g_HisViewTQ = 1, g_DrawBlue = 1;
int g_LongHighLine = 1, g_FxtShowInfoDlg = 1, g_FxtShowTab = 1, g_NoVScroll = 1, g_ZsShowLX = 1, g_ShowSwitchV = 1;
int g_KQS_Use10 = 1, g_RibbonBarIsExpand = 1, g_OutBarIsExpand = 1, g_ShowHomePage = 1, g_DrawMainZb = 1;
int g_DSInTabSet = 1, g_ZHSortStyle = 1, g_ShowCustomPadSwitch = 1, g_RightShow = 1;

int g_HQX = 600;
int g_HQY = 500;
int g_InitKNum = -1;
int g_InitKNum2 = -1;
int g_PerScale = 10;
int g_PerSect = 4;
int g_DefPeriod = 4;
std::uint16_t g_FixedXAxisNum = 20;
int g_PadPlaySeconds = 6;
int g_ZBReportSortIndex = 2;
std::string g_ZstZb = "MACD";
std::string g_ZstZb_QH = "MACD";
std::string g_ZstMainZb;
std::string g_UserDef_CudPad;
std::string g_Embed_LastYYBID;
std::string g_Embed_LastZhInfo;

// ---- Tables -------------------------------------------------------------------------------
F10SourceTable g_F10Sources;
std::string g_ADSTR1, g_ADSTR2, g_FreePopURL, g_HKJyTimeURL, g_HKCenterURL, g_CompanyWebURL;

float g_GridColumnWidths[kGridColumnCodes];
// Slot 0 is the same list that GridSavedOrder(0) hands out, slots 1 to 5 start as kPageLists, and
// further slots start empty.
GridColumnList g_GridPageLists[kGridPageSlots];
GridColumnList g_GridFixedLists[kGridFixedLists];

// Sized once to kMaxAlertStocks: a reset blanks the records in place and sets g_AlertStockCount to
// 0. g_SelfAlertStocks, by contrast, is emptied.
std::vector<AlertStockRecord> g_AlertStocks(kMaxAlertStocks);
int g_AlertStockCount = 0;
RadarSettings g_RadarSettings;
FormulaAlertRecord g_FormulaAlerts[kFormulaAlerts];
AlertOptionBlock g_AlertOptions;
std::vector<AlertStockRecord> g_SelfAlertStocks;
CustomColumnRecord g_CustomColumns[kCustomColumns];
KLineChartBlock g_KLineChartBlock;

std::vector<BrokerCompany> g_BrokerCompanies;
std::vector<BrokerBranch> g_BrokerBranches;
InfoSwitches g_InfoSwitches;

int g_DSTabFirst = 0;
int g_HasGZQHMarket = 0;
int g_HasGlobalZSMarket = 0;
std::string g_ExternDSURL;

namespace {

// ---- Built-in column lists and widths -------------------------------------------------

struct WidthRange {
    // Both ends are included: {2, 6, 8} gives codes 2 to 6 the width 8.
    int first, last;
    float width;
};
// The ranges follow one another without a gap from 0 to 280. A code left out would keep the width
// 0, and in an overlap the later entry would win.
constexpr WidthRange kWidthRanges[] = {
    {0, 0, 7},       {1, 1, 10},      {2, 6, 8},       {7, 9, 7},       {10, 10, 9},     {11, 11, 6},
    {12, 12, 8},     {13, 13, 9},     {14, 15, 7},     {16, 17, 8},     {18, 24, 7},     {25, 26, 8},
    {27, 34, 7},     {35, 35, 6},     {36, 36, 7},     {37, 37, 12},    {38, 38, 10},    {39, 39, 11},
    {40, 40, 7},     {41, 45, 9},     {46, 47, 7},     {48, 51, 9},     {52, 52, 12},    {53, 53, 9},
    {54, 57, 11},    {58, 58, 9},     {59, 59, 13},    {60, 62, 12},    {63, 63, 10},    {64, 70, 12},
    {71, 80, 11},    {81, 81, 9},     {82, 82, 11},    {83, 85, 9},     {86, 86, 8},     {87, 87, 10},
    {88, 89, 8},     {90, 90, 9},     {91, 99, 8},     {100, 100, 10},  {101, 102, 7},   {103, 103, 6},
    {104, 108, 9},   {109, 109, 8},   {110, 110, 9},   {111, 112, 12},  {113, 118, 7},   {119, 120, 11},
    {121, 122, 10},  {123, 125, 11},  {126, 127, 10},  {128, 128, 8},   {129, 129, 9},   {130, 130, 8},
    {131, 131, 17},  {132, 134, 9},   {135, 135, 8},   {136, 136, 9},   {137, 137, 8},   {138, 138, 9},
    {139, 139, 10},  {140, 140, 8},   {141, 141, 9},   {142, 143, 6},   {144, 145, 9},   {146, 146, 11},
    {147, 147, 10},  {148, 148, 8},   {149, 150, 11},  {151, 152, 8},   {153, 153, 7},   {154, 154, 5},
    {155, 155, 8},   {156, 156, 7},   {157, 157, 9},   {158, 158, 8},   {159, 159, 7},   {160, 160, 8},
    {161, 161, 9},   {162, 165, 20},  {166, 166, 10},  {167, 167, 7},   {168, 170, 9},   {171, 171, 15},
    {172, 173, 10},  {174, 176, 9},   {177, 177, 7},   {178, 178, 9},   {179, 179, 10},  {180, 180, 13},
    {181, 181, 10},  {182, 182, 20},  {183, 183, 17},  {184, 184, 9},   {185, 185, 10},  {186, 187, 9},
    {188, 188, 13},  {189, 189, 11},  {190, 190, 8},   {191, 191, 9},   {192, 192, 13},  {193, 193, 12},
    {194, 194, 8},   {195, 195, 11},  {196, 196, 6},   {197, 198, 10},  {199, 199, 11},  {200, 200, 9},
    {201, 210, 7},   {211, 212, 9},   {213, 215, 10},  {216, 217, 9},   {218, 220, 10},  {221, 222, 9},
    {223, 225, 10},  {226, 227, 9},   {228, 230, 10},  {231, 232, 9},   {233, 235, 10},  {236, 255, 8},
    {256, 256, 9},   {257, 258, 8},   {259, 259, 10},  {260, 260, 11},  {261, 262, 8},   {263, 263, 10},
    {264, 264, 11},  {265, 266, 8},   {267, 267, 10},  {268, 268, 11},  {269, 270, 8},   {271, 271, 10},
    {272, 272, 11},  {273, 275, 7},   {276, 277, 10},  {278, 278, 11},  {279, 279, 10},  {280, 280, 7},
};

// Spreads the ranges into one width per code at compile time. A range running past
// kGridColumnCodes would write outside the array, which a constant expression may not do, so the
// build stops instead of the program going wrong.
struct WidthTable {
    float w[kGridColumnCodes] = {};
    constexpr WidthTable() {
        for (const WidthRange& r : kWidthRanges)
            for (int c = r.first; c <= r.last; ++c) w[c] = r.width;
    }
};
constexpr WidthTable kWidths;

// Keeps the given order. count serves as the write index and ends as the length, so the list must
// fit in the codes array.
GridColumnList MakeList(std::initializer_list<int> codes) {
    GridColumnList l;
    for (int c : codes) l.codes[l.count++] = c;
    return l;
}

// Defaults of the saved column orders, by number. Entry 0 also starts page list 0, because
// GridSavedOrder(0) and that page are one object; entries 1 to 3 go to g_savedOrders, shifted down
// by one.
const GridColumnList kSavedOrders[kSavedColumnOrders] = {
    MakeList({0,  1,  14, 6,  12, 7,  8,  9,  11, 46, 36, 3,  2,  4,  5,  17, 10,  15,  37, 13, 40, 35, 16, 19, 20,
              21, 23, 24, 38, 39, 45, 47, 48, 49, 50, 51, 52, 56, 57, 59, 67, 60,  61,  62, 64, 66, 75, 70, 68, 69,
              71, 72, 76, 77, 78, 79, 73, 74, 63, 54, 55, 110, 53, 58, 83, 85, 80, 84, 82, 86, 81, 111, 112, 87}),
    MakeList({0, 1, 14, 6, 25, 26, 11, 9, 46, 35, 3, 4, 5, 10, 15, 12, 2, 92, 21, 47, 48, 98, 99, 50, 57, 59, 67,
              68, 78, 83, 80, 100, 87, 81, 86}),
    MakeList({0, 1, 14, 6, 25, 26, 11, 9, 46, 35, 3, 4, 5, 10, 15, 2, 92, 47, 102, 103, 105, 104, 198, 199, 106,
              197, 200}),
    MakeList({0, 1, 14, 6, 25, 26, 11, 46, 35, 23, 24, 167, 12, 9, 10, 17, 107, 89, 3, 4, 5, 90, 108, 109, 19, 20,
              47, 48}),
};

// Column pages 1..5.
const GridColumnList kPageLists[5] = {
    MakeList({0,   1,   14,  6,   36,  256, 211, 214, 212, 215, 46,  204, 216, 219, 217, 220, 208,
              205, 221, 224, 222, 225, 209, 206, 226, 229, 227, 230, 210, 207, 231, 234, 232, 235}),
    MakeList({0,   1,   14,  6,   36,  211, 236, 237, 238, 239, 216, 240, 241, 242, 243,
              221, 244, 245, 246, 247, 226, 248, 249, 250, 251, 231, 252, 253, 254, 255}),
    MakeList({0, 1, 14, 6, 273, 274, 275, 280, 276, 277, 279, 278}),
    MakeList({0, 1, 14, 6, 140, 128, 141, 22, 18}),
    MakeList({0, 1, 14, 6, 273, 274, 275, 280, 113, 114, 115, 116, 117, 118, 210, 207, 279, 278, 121, 124, 122, 125,
              129}),
};

// The position matters: ResetGridColumns copies entry i to g_GridFixedLists[i], so inserting a
// list in the middle would shift the ones after it to other slots.
const GridColumnList kFixedLists[kGridFixedLists] = {
    MakeList({0, 1, 12, 6, 23, 25, 26, 24, 11, 9, 17, 189, 10, 4, 5, 14, 89, 3, 90, 19, 20, 47, 48}),
    MakeList({0, 1, 6, 12, 14, 15, 4, 5, 3, 2, 25, 26}),
    MakeList({0, 1, 14, 6, 12, 46, 15, 10, 4, 5, 3, 2, 174}),
    MakeList({0, 1, 14, 6, 12, 9, 4, 5, 3, 2, 174}),
    MakeList({0, 1, 174, 168, 169, 14, 178, 179, 180, 177, 175, 183, 181, 176, 182}),
    MakeList({0, 1, 174, 168, 169, 14, 179, 188}),
    MakeList({0, 1, 174, 170, 171, 177, 175, 183, 181, 176, 182}),
    MakeList({0, 1, 174, 170, 171, 179, 188}),
    MakeList({0, 1, 172, 14, 12, 174, 173}),
    MakeList({0, 1, 14, 6, 12, 10, 190, 191, 192, 193, 194, 195}),
    MakeList({0, 1, 14, 6, 36, 130, 131, 133, 132, 136, 137, 138}),
    MakeList({0, 1, 14, 6, 196, 166, 12, 9, 10, 46, 35, 36, 13, 17, 39}),
    MakeList({0,  1,  14, 6,  211, 212, 226, 227, 166, 216, 217, 46, 204, 9,  35, 36, 11,
              2,  17, 10, 15, 37,  13,  40,  16,  19,  20,  21,  38, 39,  45, 47, 48, 49}),
};

// Order n sits at index n - 1, so order 3 is the last element; GridSavedOrder does the shift.
GridColumnList g_savedOrders[kSavedColumnOrders - 1];  // 1..3; 0 is page list 0

// ---- The table of plain keys ----------------------------------------------------------

using Key = UserOptionKey;
using Kind = UserOptionKey::Kind;
using Range = UserOptionKey::Range;

// Rows whose default is the variable's start value above.
Key Int(const char* section, const char* key, int& var, Kind kind = Kind::kInt) {
    // var goes in twice: by reference as the place to store, by value as the default. The second
    // is right only while the variable still has its start value, which is why the rows are built
    // at program load.
    return Key::Int(section, key, var, var, kind);
}
Key Flag(const char* section, const char* key, int& var) { return Int(section, key, var, Kind::kFlag); }
// Sets u16 and no other variable pointer. Get looks at the pointers in a fixed order and takes the
// first that is set, so a second one would hide this variable.
Key Word(const char* section, const char* key, std::uint16_t& var) {
    Key k;
    k.file = "user.ini";
    k.section = section;
    k.key = key;
    k.u16 = &var;
    k.def = var;
    return k;
}
Key Byte(const char* section, const char* key, std::uint8_t& var) {
    Key k;
    k.file = "user.ini";
    k.section = section;
    k.key = key;
    k.u8 = &var;
    k.def = var;
    return k;
}
// A row of an option defined with its reader elsewhere in the core.
Key Other(Key k, int def) {
    // Replaces the default that Int, Flag or Byte read from the variable. That variable is defined
    // in another source file, and a stated number keeps the row independent of which file is
    // initialised first.
    k.def = def;
    return k;
}
Key Ranged(Key k, Range r, int lo, int hi) {
    k.InRange(r, lo, hi);
    return k;
}
Key Text(const char* section, const char* key, std::string& var, std::size_t maxBytes) {
    return Key::Text(section, key, var, var, maxBytes);
}
Key Unsaved(Key k) {
    // Only marks the row; ResetUserOptions still resets its variable.
    k.saved = false;
    return k;
}

}  // namespace

// Must stand above g_init: objects of one source file are initialised from top to bottom, and
// ResetTables copies this one at load. r{} first gives the fields not named below their initial
// values, so none is left undefined.
const RadarSettings kDefaultRadarSettings = [] {
    RadarSettings r{};
    r.unused4 = 1;
    r.riseRatio = 0.05f;
    r.riseOn = 1;
    r.fallRatio = 0.05f;
    r.fallOn = 1;
    r.hugeTrade = 1500000.0f;
    r.hugeTradeOn = 1;
    r.abnormalRatio = 0.012f;
    r.abnormalOn = 1;
    r.bigVolShare = 0.001f;
    r.bigVolOn = 1;
    r.lowOpenRise = 1;
    r.highOpenFall = 1;
    r.unused60 = 1;
    r.bigBuyOrder = 1;
    r.bigSellOrder = 1;
    r.popupList = 1;
    r.minuteVolMinutes = 5;
    r.minuteVolTrades = 3;
    r.soundMode = 1;
    return r;
}();

namespace {

std::vector<Key> BuildKeys() {
    std::vector<Key> k;
    auto add = [&](Key key) { k.push_back(std::move(key)); };
    const char* O = "Other";

    // Options with a range rule.
    add(Ranged(Int(O, "AutoPageTime", g_AutoPageTime), Range::kDefault, 2, 600));
    add(Ranged(Int(O, "FirstGPType", g_FirstGPType), Range::kDefault, -1, 19));
    add(Ranged(Int(O, "FirstHisGPType", g_FirstHisGPType), Range::kDefault, -1, 19));
    for (int i = 0; i < 5; ++i) {
        // The key is left empty here and filled in on the next line, counting from 1: g_QRParam[0]
        // is QRParam1. With kClamp, Fix turns 0 into 1 and 500 into 299.
        Key q = Ranged(Int(O, "", g_QRParam[i]), Range::kClamp, 1, 299);
        q.key = "QRParam" + std::to_string(i + 1);
        add(q);
    }
    add(Ranged(Int(O, "MainZb", g_MainZb), Range::kDefault, 0, 4));
    // The default 0 lies outside the range 1 to 4. Under kDefault, Fix(9) returns that default,
    // and so does Fix(0), so 0 remains a possible value beside 1 to 4. LineWidth works the same
    // way with 1 to 9.
    add(Ranged(Int(O, "LineStyle", g_LineStyle), Range::kDefault, 1, 4));
    add(Ranged(Int(O, "LineWidth", g_LineWidth), Range::kDefault, 1, 9));
    add(Int(O, "LineColor", g_LineColor));
    add(Int(O, "TxtColor", g_TxtColor));
    // Clamping keeps the nearer end: 0 gives 1 and 99 gives 50, where kDefault would give 8 for
    // both.
    add(Ranged(Int(O, "TxtFontSize", g_TxtFontSize), Range::kClamp, 1, 50));
    // kDefault discards a value outside the range: 100 gives 188, not the lower end 178.
    add(Ranged(Int(O, "FixedWidth", g_FixedWidth), Range::kDefault, 178, 320));
    add(Ranged(Int(O, "FixedWidth2", g_FixedWidth2), Range::kDefault, 178, 320));
    add(Ranged(Int(O, "HisFixedWidth", g_HisFixedWidth), Range::kDefault, 178, 320));
    add(Ranged(Int(O, "FixedMoreHeight", g_FixedMoreHeight), Range::kDefault, 19, 480));
    add(Int(O, "MulNum", g_MulNum));
    // With INT_MAX as the upper end only the lower one acts: 0 and negative numbers become 1.
    add(Ranged(Other(Int(O, "MinNNum", g_MinNNum), 10), Range::kClamp, 1, INT_MAX));
    add(Ranged(Other(Int(O, "DayNNum", g_DayNNum), 45), Range::kClamp, 1, INT_MAX));
    add(Ranged(Int(O, "ToolBarPos", g_ToolBarPos), Range::kDefault, 0, 3));
    add(Ranged(Int(O, "MenuMode", g_MenuMode), Range::kDefault, 0, 1));
    add(Ranged(Int(O, "CBSwitch", g_CBSwitch), Range::kDefault, 0, 2));
    add(Ranged(Int(O, "PartTQ", g_PartTQ), Range::kDefault, 0, 1));
    add(Other(Int(O, "TqStart", g_AdjustStartDate), 20060101));
    add(Int(O, "IndexSortNum", g_IndexSortNum));

    // Plain options, default 0.
    for (auto [key, var, flag] : std::initializer_list<std::tuple<const char*, int*, bool>>{
             {"StartTips", &g_StartTips, true},          {"bTreeShow", &g_bTreeShow, true},
             {"bDrawToolBarShow", &g_bDrawToolBarShow, true}, {"bRestShow", &g_bRestShow, true},
             {"LastTreeSel", &g_LastTreeSel, false},     {"LastRestSel", &g_LastRestSel, false},
             {"FirstBlockFlag", &g_FirstBlockFlag, false}, {"FirstHisBlockFlag", &g_FirstHisBlockFlag, false},
             {"CurrentJBM", &g_CurrentJBM, false},       {"HQMINIMIZE", &g_HQMINIMIZE, true},
             {"RealUPK", &g_RealUPK, true},              {"ShowKGap", &g_ShowKGap, true},
             {"ShowMmpChg", &g_ShowMmpChg, true},        {"LocalData", &g_LocalData, true},
             {"OnlyDownAGData", &g_OnlyDownAGData, true}, {"AddBlockPrompt", &g_AddBlockPrompt, true},
             {"LockHQSort", &g_LockHQSort, true},        {"ShowTPPriceInZST", &g_ShowTPPriceInZST, true},
             {"CheckUrgentDate", &g_CheckUrgentDate, false}, {"CheckUrgent", &g_CheckUrgent, true},
             {"DrawToolPos_x", &g_DrawToolPos_x, false}, {"DrawToolPos_y", &g_DrawToolPos_y, false},
             {"DefaultLine", &g_DefaultLine, false},     {"XHidden", &g_XHidden, true},
             {"HasZstMainZb", &g_HasZstMainZb, true},    {"HasZBFlag", &g_HasZBFlag, true},
             {"Min2Tray", &g_Min2Tray, true},            {"LastLoginType", &g_LastLoginType, false},
             {"AWeekNoHint", &g_AWeekNoHint, true},      {"NoHintStartDate", &g_NoHintStartDate, false},
             {"NoXHCol", &g_NoXHCol, true},              {"ShowJUNJ", &g_ShowJUNJ, true},
             {"CurBlockFlag", &g_CurBlockFlag, false},   {"PillarBSChart", &g_PillarBSChart, true},
             {"BigHQ", &g_BigHQ, true},                  {"LeftHQInfo", &g_LeftHQInfo, true},
             {"DiffVolColor", &g_DiffVolColor, true},    {"EmptyMulZSTLeft", &g_EmptyMulZSTLeft, true},
             {"ZsShowAverage", &g_ZsShowAverage, true},  {"DenseZSTAxis", &g_DenseZSTAxis, true},
             {"MultiPeriod_First", &g_MultiPeriod_First, false}, {"CheckRisk", &g_CheckRisk, true},
             {"FxtTabSel", &g_FxtTabSel, false},         {"BeFixedXAxis", &g_BeFixedXAxis, true},
             {"MainAxis", &g_MainAxis, false},           {"KeyGuyInAll", &g_KeyGuyInAll, true},
             {"CycleReturn", &g_CycleReturn, true},      {"AutoShowAution", &g_AutoShowAution, true},
             {"Embed_LastZhType", &g_Embed_LastZhType, false}, {"Embed_LastYYBSel", &g_Embed_LastYYBSel, false},
             {"SaveMainRect_Left", &g_SaveMainRect_Left, false}, {"SaveMainRect_Top", &g_SaveMainRect_Top, false},
             {"SaveMainRect_Right", &g_SaveMainRect_Right, false},
             {"SaveMainRect_Bottom", &g_SaveMainRect_Bottom, false},
             {"Embed_LastAqfs", &g_Embed_LastAqfs, false},
             // Default 1.
             {"bToolBarShow", &g_bToolBarShow, true},    {"bStatusBarShow", &g_bStatusBarShow, true},
             {"ShowBSToken", &g_ShowBSToken, true},      {"HasPopTip", &g_HasPopTip, true},
             {"ShowBS", &g_ShowBS, true},                {"Tick2Priority", &g_Tick2Priority, true},
             {"ZSTLevel2Face", &g_ZSTLevel2Face, true},  {"FXTLevel2Face", &g_FXTLevel2Face, true},
             {"PinAssistPad", &g_PinAssistPad, true},    {"YHidden", &g_YHidden, true},
             {"HisViewTQ", &g_HisViewTQ, true},          {"DrawBlue", &g_DrawBlue, true},
             {"LongHighLine", &g_LongHighLine, true},    {"FxtShowInfoDlg", &g_FxtShowInfoDlg, true},
             {"FxtShowTab", &g_FxtShowTab, true},        {"NoVScroll", &g_NoVScroll, true},
             {"ZsShowLX", &g_ZsShowLX, true},            {"ShowSwitchV", &g_ShowSwitchV, true},
             {"RibbonBarIsExpand", &g_RibbonBarIsExpand, true}, {"OutBarIsExpand", &g_OutBarIsExpand, true},
             {"DrawMainZb", &g_DrawMainZb, true},        {"DSInTabSet", &g_DSInTabSet, true},
             {"ZHSortStyle", &g_ZHSortStyle, false},     {"ShowCustomPadSwitch", &g_ShowCustomPadSwitch, true},
             {"RightShow", &g_RightShow, true},
             // Other defaults.
             {"HQX", &g_HQX, false},                     {"HQY", &g_HQY, false},
             {"InitKNum", &g_InitKNum, false},           {"InitKNum2", &g_InitKNum2, false},
             {"PerScale", &g_PerScale, false},           {"PerSect", &g_PerSect, false},
             {"DefPeriod", &g_DefPeriod, false},         {"PadPlaySeconds", &g_PadPlaySeconds, false},
             {"ZBReportSortIndex", &g_ZBReportSortIndex, false},
         })
        add(Int(O, key, *var, flag ? Kind::kFlag : Kind::kInt));
    add(Word(O, "GridHZType", g_GridHZType));
    add(Word(O, "FixedXAxisNum", g_FixedXAxisNum));
    add(Other(Byte(O, "CurSpecialIndex", g_CurSpecialIndex), 0));
    add(Other(Flag(O, "VOLTQ", g_VOLTQ), 0));
    add(Other(Flag(O, "DBTQ", g_DBTQ), 0));
    add(Other(Flag(O, "Day_WriteDisk", g_DayWriteDisk), 0));
    add(Other(Int(O, "HligtNowVol", g_HligtNowVol), 500));
    // Each chart kind has four rows with a two-digit suffix, so kind 3 uses MoreSel03,
    // ZstMoreShow03, FxtMoreShow03 and ZstStyleSel03. The one buffer can be reused because each
    // row keeps its key as a string of its own.
    for (int r = 0; r < kChartKinds; ++r) {
        char key[24];
        std::snprintf(key, sizeof key, "MoreSel%02d", r);
        add(Int(O, key, g_MoreSel[r]));
        std::snprintf(key, sizeof key, "ZstMoreShow%02d", r);
        add(Flag(O, key, g_ZstMoreShow[r]));
        std::snprintf(key, sizeof key, "FxtMoreShow%02d", r);
        add(Flag(O, key, g_FxtMoreShow[r]));
        std::snprintf(key, sizeof key, "ZstStyleSel%02d", r);
        add(Int(O, key, g_ZstStyleSel[r]));
    }
    // Read here, written by their own pages.
    for (auto [key, var] : std::initializer_list<std::pair<const char*, int*>>{
             {"InsideOpenPage", &g_InsideOpenPage}, {"CusWebPagShowColor", &g_CusWebPagShowColor},
             {"EXTERNINFO", &g_EXTERNINFO},         {"ExternInvest", &g_ExternInvest},
             {"BigStatusBar", &g_BigStatusBar},     {"KQS_Use10", &g_KQS_Use10},
             {"KQS_RelationGP", &g_KQS_RelationGP}, {"ShowHomePage", &g_ShowHomePage}})
        add(Unsaved(Int(O, key, *var)));

    // Texts.
    add(Text(O, "ZstZb", g_ZstZb, 13));
    // The number is stored as the row's maxBytes; neither this table nor a reset cuts the text to
    // it.
    add(Text(O, "ZstZb_QH", g_ZstZb_QH, 13));
    add(Text(O, "ZstMainZb", g_ZstMainZb, 13));
    add(Text(O, "UserDef_CudPad", g_UserDef_CudPad, 63));
    add(Text(O, "Embed_LastYYBID", g_Embed_LastYYBID, 4));

    // Further sections.
    add(Word("HOTKEY", "VIRTKEY", g_VIRTKEY));
    add(Word("HOTKEY", "COMBOKEY", g_COMBOKEY));
    add(Int("HOTKEY", "INFO", g_HotKeyInfo));
    add(Int("Roll", "TopMost", g_TopMost));
    add(Int("DDESUP", "Day_Choice", g_Day_Choice));
    add(Int("CustomPad", "SingleClick", g_SingleClick));
    add(Unsaved(Int("Trans", "RunType", g_RunType)));
    add(Unsaved(Text("BigVol", "ZDGBlockFileName", g_ZDGBlockFileName, 19)));
    add(Unsaved(Int("BigVol", "HasZDG", g_HasZDG)));
    for (int i = 0; i < 12; ++i) {
        // Twelve byte variables become WarnCheck1 to WarnCheck12; the index is shifted by one as
        // for QRParam.
        Key w = Unsaved(Byte("BigVol", "", g_WarnCheck[i]));
        w.key = "WarnCheck" + std::to_string(i + 1);
        add(w);
    }
    for (int i = 0; i < 11; ++i) {
        Key t = Unsaved(Byte("TokenShow", "", g_TokenShow[i]));
        t.key = "TokenShow" + std::to_string(i + 1);
        add(t);
    }
    Key enc = Unsaved(Int("OTHER", "ENCRYPTACCOUNT", g_ENCRYPTACCOUNT));
    // The helpers preset user.ini, so a row that belongs to another file has to replace the name
    // before add, which stores a copy of the row as it is at that moment.
    enc.file = "newmodem.ini";
    add(enc);
    Key wt = Unsaved(Int(O, "CurAddedWT", g_CurAddedWT));
    wt.file = "usercomm.ini";
    add(wt);
    return k;
}

// Built at program load, after every variable above has its start value (the
// default of its row).
const std::vector<Key> kKeys = BuildKeys();

// Runs from g_init at load and again at the end of ResetUserOptions, so both leave these tables in
// the same state. Because of the first call it may read only data that is ready by the time g_init
// is constructed.
void ResetTables() {
    for (int i = 0; i < kMaxOftenUseZb; ++i)
        g_OftenUseZb[i] = i < kBuiltinIndicatorCount ? std::string(kBuiltinIndicatorNames[static_cast<std::size_t>(i)])
                                                     : std::string();
    for (int r = 0; r < kChartKinds; ++r) g_ChartKindSettings[r] = DefaultChartKindSettings(r);
    ResetGridColumns();
    // Overwrites the records in place; clear() would drop the kMaxAlertStocks entries the vector
    // was created with.
    std::fill(g_AlertStocks.begin(), g_AlertStocks.end(), AlertStockRecord{});
    g_AlertStockCount = 0;
    g_RadarSettings = kDefaultRadarSettings;
    // Two fields differ from a blank record and are set after the assignment, which would
    // otherwise wipe them.
    for (FormulaAlertRecord& f : g_FormulaAlerts) {
        f = FormulaAlertRecord{};
        f.formulaIndex = -1;
        f.period = 5;
    }
    g_AlertOptions = AlertOptionBlock{};
    g_AlertOptions.popupList = 1;
    g_AlertOptions.soundMode = 1;
    g_SelfAlertStocks.clear();
    for (CustomColumnRecord& c : g_CustomColumns) c = CustomColumnRecord{};
    g_KLineChartBlock = KLineChartBlock{};
}

// Its constructor fills the tables at program load. It has to come after the objects that
// ResetTables reads and that are themselves computed at load, such as kSavedOrders and
// kFixedLists; placed above them, it would copy blank lists.
struct Init {
    Init() { ResetTables(); }
} g_init;

}  // namespace



// Defined below g_init, yet already filled when g_init copies it: kWidths is constexpr, so these
// elements are constants set before any start-up code runs. An initialiser computed at load would
// still be 0 at that point. W10 writes ten elements, so 28 of them and W(280) cover the codes 0 to
// 280.
const float kDefaultGridColumnWidths[kGridColumnCodes] = {
#define W(i) kWidths.w[i]
#define W10(i) W(i), W(i + 1), W(i + 2), W(i + 3), W(i + 4), W(i + 5), W(i + 6), W(i + 7), W(i + 8), W(i + 9)
    W10(0),   W10(10),  W10(20),  W10(30),  W10(40),  W10(50),  W10(60),  W10(70),  W10(80),  W10(90),
    W10(100), W10(110), W10(120), W10(130), W10(140), W10(150), W10(160), W10(170), W10(180), W10(190),
    W10(200), W10(210), W10(220), W10(230), W10(240), W10(250), W10(260), W10(270), W(280),
#undef W10
#undef W
};

// A number outside 1 to 3 falls back to page list 0 without an error, so writing through the
// reference then changes that page.
GridColumnList& GridSavedOrder(int n) {
    if (n <= 0 || n >= kSavedColumnOrders) return g_GridPageLists[0];
    return g_savedOrders[n - 1];
}

// Uses the same fallback as GridSavedOrder, so -1, 0 and 4 give entry 0.
const GridColumnList& DefaultGridSavedOrder(int n) {
    return kSavedOrders[n <= 0 || n >= kSavedColumnOrders ? 0 : n];
}

void ResetGridColumns() {
    std::copy(std::begin(kDefaultGridColumnWidths), std::end(kDefaultGridColumnWidths), g_GridColumnWidths);
    // The slots are emptied first, so those after the five column pages end up empty even if a
    // list had been stored there.
    for (int i = 0; i < kGridPageSlots; ++i) g_GridPageLists[i] = GridColumnList{};
    g_GridPageLists[0] = kSavedOrders[0];
    // Slot 0 is taken by the saved order, so kPageLists[0] lands in slot 1 and kPageLists[4] in
    // slot 5.
    for (int i = 0; i < 5; ++i) g_GridPageLists[i + 1] = kPageLists[i];
    for (int i = 1; i < kSavedColumnOrders; ++i) g_savedOrders[i - 1] = kSavedOrders[i];
    for (int i = 0; i < kGridFixedLists; ++i) g_GridFixedLists[i] = kFixedLists[i];
}

// Keeps the address of var, which must outlive the row. One variable pointer is set per row, and
// Get, Set and ResetUserOptions choose by which one is not null.
UserOptionKey UserOptionKey::Int(std::string section, std::string key, int& var, int def, Kind kind) {
    UserOptionKey k;
    k.file = "user.ini";
    k.section = std::move(section);
    k.key = std::move(key);
    k.kind = kind;
    k.i32 = &var;
    k.def = def;
    return k;
}

// The same row for an atomic variable: a32 is set instead of i32, so Get and Set go through load
// and store.
UserOptionKey UserOptionKey::Int(std::string section, std::string key, std::atomic<int>& var, int def, Kind kind) {
    UserOptionKey k;
    k.file = "user.ini";
    k.section = std::move(section);
    k.key = std::move(key);
    k.kind = kind;
    k.a32 = &var;
    k.def = def;
    return k;
}

// ResetUserOptions recognises such a row by its text pointer and assigns defText; maxBytes is only
// recorded here.
UserOptionKey UserOptionKey::Text(std::string section, std::string key, std::string& var, std::string def,
                                  std::size_t maxBytes) {
    UserOptionKey k;
    k.file = "user.ini";
    k.section = std::move(section);
    k.key = std::move(key);
    k.kind = Kind::kText;
    k.text = &var;
    k.defText = std::move(def);
    k.maxBytes = maxBytes;
    return k;
}

// Only records the rule; Fix applies it. low must not exceed high, or no value would count as
// inside. Returns the row itself for chaining.
UserOptionKey& UserOptionKey::InRange(Range r, int low, int high) {
    range = r;
    lo = low;
    hi = high;
    return *this;
}

// The favourites are the same for every kind. Only bigVol differs, 50 for kind 5 and 50000 for
// kind 6, while other kinds keep the structure's own value.
ChartKindSettings DefaultChartKindSettings(int kind) {
    ChartKindSettings s;
    for (int f = 0; f < kFavouriteIndicators; ++f) s.favUseZb[f] = kDefaultFavouriteIndicators[f];
    if (kind == 5) s.bigVol = 50;
    if (kind == 6) s.bigVol = 50000;
    return s;
}

// A text row has none of the four number pointers and gives 0.
int UserOptionKey::Get() const {
    if (i32) return *i32;
    if (a32) return a32->load();
    if (u16) return *u16;
    if (u8) return *u8;
    return 0;
}

void UserOptionKey::Set(int v) const {
    if (i32) *i32 = v;
    if (a32) a32->store(v);
    // Narrowing keeps the low 16 bits: 65536 becomes 0 and -1 becomes 65535.
    if (u16) *u16 = static_cast<std::uint16_t>(v);
    if (u8) *u8 = static_cast<std::uint8_t>(v);
}

// Returns the value to use and stores nothing; the result has to go to Set to take effect. Both
// ends are inside: for AutoPageTime, with 2 to 600 and default 8, 2 stays 2 and 601 gives 8. For
// QRParam1, clamped to 1 to 299, 300 gives 299.
int UserOptionKey::Fix(int v) const {
    if (range == Range::kNone || (v >= lo && v <= hi)) return v;
    if (range == Range::kDefault) return def;
    return v < lo ? lo : hi;
}

const std::vector<UserOptionKey>& UserOptionKeys() { return kKeys; }

void ResetUserOptions() {
    // Rows marked unsaved are reset too. Text rows need their own branch because Set reaches only
    // the number variables.
    for (const Key& k : kKeys) {
        if (k.text)
            *k.text = k.defText;
        else
            k.Set(k.def);
    }
    // From here on come variables without a row, set one by one; a new option that has no row
    // needs a line here to take part in the reset.
    g_HKVersion = g_HKVersionOn = g_ExtVersionOn = 0;
    g_HasVYNF11 = g_HasHYFLSel = g_Personal = g_HasHomePage = g_HasNote = g_HasBigToolBar = 0;
    g_HasBroadHQ = 1;
    g_NetCondition = 1;
    g_TQType = 0;
    // Must follow the loop, which has just put g_MulNum back to its default.
    g_MulNumWork = g_MulNum;
    g_AutoHideToolBar = 0;
    g_NotifyDownLoad = 1;
    g_VynUseCount = 0;
    g_TipFilePos = 0;
    g_SpecialUseHY = 0;
    g_EmbedSaveZhNum = 0;
    g_LevelUpLastTime = 0;
    g_ExportPath.clear();
    g_BOSSKEY = 0;
    g_NoStatusRoll = 1;
    g_ShortPeriod = g_CurShortPeriod = 5;
    g_LongPeriod = g_CurLongPeriod = 60;
    g_HasTLLine = 0;
    g_UPTLSpan = g_DownTLSpan = 25;
    g_TLGraphType = 0;
    g_TLFS = 1;
    g_SAVEZH = 1;
    // Goes with ResetTables below, which refills this many names.
    g_nOftenUseZb = kBuiltinIndicatorCount;
    for (std::string& s : g_ZBSort) s.clear();
    for (std::string& s : g_EmbedSaveZH) s.clear();
    g_Embed_LastZhInfo.clear();
    g_F10Sources = F10SourceTable{};
    for (std::string* s : {&g_ADSTR1, &g_ADSTR2, &g_FreePopURL, &g_HKJyTimeURL, &g_HKCenterURL, &g_CompanyWebURL})
        s->clear();
    g_BrokerCompanies.clear();
    g_BrokerBranches.clear();
    g_InfoSwitches = InfoSwitches{};
    g_DSTabFirst = g_HasGZQHMarket = g_HasGlobalZSMarket = 0;
    g_ExternDSURL.clear();
    // Covers the remaining tables, g_OftenUseZb and g_ChartKindSettings among them, with the same
    // code that filled them at load.
    ResetTables();
}
