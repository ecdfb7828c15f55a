#pragma once
// The user's options and the installation's settings that the layers below the
// application read, or that the option pages edit: the keys of "user.ini" and of
// a few other ini files of the user folder, the edition switches of
// "connect.cfg", and the tables of the configuration files (grid column and alert
// files, basic-data sources, host notice texts, broker lists, extended-market
// settings). One variable per key, named after it (numbered keys are arrays).
// The application's loaders (app/config/) fill them at start-up; until then
// they hold the loaders' defaults. Options that an earlier layer declared with
// its readers stay there (core/globals.h, core_hooks.h, data_hooks.h,
// hq_cache_store.h, market_categories.h, stock_kinds.h, ui_utils.h, and the
// communication and control layers).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- Edition switches of "connect.cfg" -----------------------------------------

extern int g_HKVersion;     // [Version] HKVersion; forced on by OnlyHK
extern int g_HKVersionOn;   // HKVersion (or OnlyHK) is set
extern int g_ExtVersionOn;  // HKVersion, QHVersion, DZVersion or OnlyHK: extended markets configured
extern int g_HasVYNF11;     // [Version] HasVYNF11
extern int g_HasBroadHQ;    // [Version] HasBroadHQ, default 1
extern int g_HasHYFLSel;    // [Version] HasHYFLSel
extern int g_Personal;      // [Other] Personal
extern int g_HasHomePage;   // [Other] HasHomePage
extern int g_HasNote;       // [Version] HasNote
extern int g_HasBigToolBar;  // [Other] HasBigToolBar: the big toolbar (auto-hidden by default)

// ---- "user.ini": options with a rule ----------------------------------------------
// Section [Other] unless noted. "outside a..b: d" is what the loader does with a
// value out of range.

extern int g_AutoPageTime;     // seconds between automatic page turns; outside 2..600: 8
extern int g_FirstGPType;      // first category of the quote grid; outside -1..19: 6
extern int g_FirstHisGPType;   // of the history grid; likewise
extern int g_QRParam[5];       // QRParam1..5: 3, 5, 10, 20, 60, each clamped to 1..299
extern int g_MainZb;           // outside 0..4: 0
extern int g_LineStyle;        // drawing tool defaults; outside 1..4: 0
extern int g_LineWidth;        // outside 1..9: 0
extern int g_LineColor;        // COLORREF of new lines, 65535
extern int g_TxtColor;         // and of their text, 16777215
extern int g_TxtFontSize;      // 8, clamped to 1..50
extern int g_FixedWidth;       // quote-panel column of the composite view; outside 178..320: 188
extern int g_FixedWidth2;      // its level-2 column; likewise
extern int g_HisFixedWidth;    // the history view's column; likewise
extern int g_FixedMoreHeight;  // extension area; outside 19..480: 262
extern int g_MulNum;           // the option (saved), 9
extern int g_MulNumWork;       // the composite views' working copy, from MulNum at load
extern int g_ToolBarPos;       // outside 0..3: 1
extern int g_AutoHideToolBar;  // 2 = auto-hide; default 2 with HasBigToolBar, else 0
extern int g_NotifyDownLoad;   // 1; 0 by default with HKVersion or DZVersion
extern int g_MenuMode;         // other than 0 and 1: 1
extern int g_CBSwitch;         // outside 0..2: 1
extern int g_PartTQ;           // other than 0 and 1: 0
extern int g_VynUseCount;      // program starts: the file's value plus one
extern int g_TipFilePos;       // tip shown at start; the save writes it plus one
extern int g_IndexSortNum;     // sort columns of the history report, 1
extern int g_SpecialUseHY;     // other than 0, 1, 2: 0; 2 with UseSWHY (then not saved)
extern int g_EmbedSaveZhNum;   // Embed_SaveZhNum, 0..60
extern int g_LevelUpLastTime;  // [LevelUp] LastTime: today when absent (written at once)
extern std::string g_ExportPath;  // user folder + "export/"

// [HOTKEY]
extern std::uint16_t g_VIRTKEY;   // boss key, 88 ('X')
extern std::uint16_t g_COMBOKEY;  // its modifiers (1 Shift, 2 Ctrl, 4 Alt), 4
extern int g_BOSSKEY;             // 0; forced to 0 on a copy for a second screen (WhichScreen > 0)
extern int g_HotKeyInfo;          // INFO: 1 hides without asking first
// [Roll] (the other [Roll] keys are the status bar's, controls/frame_hooks.h)
extern int g_TopMost;
extern int g_NoStatusRoll;        // derived: the rolling rows are not supported (SupportStatusRoll 0)
// [DDESUP]
extern int g_ShortPeriod;         // the copy the option page edits and the save writes, 5
extern int g_LongPeriod;          // 60; swapped with ShortPeriod when shorter
extern int g_CurShortPeriod;      // the copies in use
extern int g_CurLongPeriod;
extern int g_Day_Choice;          // 5
// [TL], read only with [Version] HasTL (with g_TLCType and g_TLInstrumentList, core/stock_kinds.h)
extern int g_HasTLLine;
extern int g_UPTLSpan;            // 25
extern int g_DownTLSpan;          // 25
extern int g_TLGraphType;
extern int g_TLFS;                // 1
// [BigVol]
extern std::string g_ZDGBlockFileName;  // a user block (19 bytes); copied into g_CurUserBlockName
extern int g_HasZDG;
extern std::uint8_t g_WarnCheck[12];    // WarnCheck1..12, 1
// [TokenShow]
extern std::uint8_t g_TokenShow[11];    // TokenShow1..11, 1
// [CustomPad], [Trans]
extern int g_SingleClick;         // 2
extern int g_RunType;             // read again on a request of the formula host
// "newmodem.ini" [OTHER], "usercomm.ini" [Other]
extern int g_SAVEZH;              // 1; 0: saved accounts are neither read nor written
extern int g_ENCRYPTACCOUNT;
extern int g_CurAddedWT;          // -1

// Often-used indicators: nOftenUseZb and OftenUseZb00.. (13 bytes each); every
// name the file does not give is the built-in one (core/builtin_indicators.h).
inline constexpr int kMaxOftenUseZb = 50;
extern int g_nOftenUseZb;                          // 22
extern std::string g_OftenUseZb[kMaxOftenUseZb];
// Sort columns of the history report (ZBSort00.., 13 bytes).
inline constexpr int kMaxZBSort = 4;
extern std::string g_ZBSort[kMaxZBSort];
// Saved trading accounts (Embed_SaveZH01.., 29 bytes), only with SAVEZH.
inline constexpr int kMaxSavedAccounts = 60;
extern std::string g_EmbedSaveZH[kMaxSavedAccounts];

// Per-kind K-line chart settings, one row per unit kind 0..11 (GetUnitStockKind).
// Keys carry the kind: no suffix for kind 0, "_%02d" for 1..11.
inline constexpr int kChartKinds = 12;
inline constexpr int kFavouriteIndicators = 11;
inline constexpr const char* kDefaultFavouriteIndicators[kFavouriteIndicators] = {
    "VOL", "MACD", "DMI", "DMA", "FSL", "TRIX", "BRAR", "CR", "VR", "OBV", "ASI"};
struct ChartKindSettings {
    std::string firstChartZb = "MA";               // FirstChartZb
    std::string lastKLine;                         // LastKLine
    std::string lastExp;                           // LastExp
    std::string favUseZb[kFavouriteIndicators];    // FavUseZb00..10
    int zbWinNum = 3;                              // ZBWINNUM: 2 for kinds 7, 8, 10
    int bigVol = 500;                              // BigVol: 50 for kind 5, 50000 for kind 6
};
extern ChartKindSettings g_ChartKindSettings[kChartKinds];
// The row of a kind before the file is read.
ChartKindSettings DefaultChartKindSettings(int kind);

// Four per-kind switches, "MoreSel%02d" .. for 00..11.
extern int g_MoreSel[kChartKinds];
extern int g_ZstMoreShow[kChartKinds];
extern int g_FxtMoreShow[kChartKinds];
extern int g_ZstStyleSel[kChartKinds];

// ---- "user.ini" [Other]: plain options, default 0 ----------------------------------
extern int g_StartTips, g_bTreeShow, g_bDrawToolBarShow, g_bRestShow, g_LastTreeSel, g_LastRestSel;
extern int g_FirstBlockFlag, g_FirstHisBlockFlag, g_CurrentJBM, g_HQMINIMIZE, g_RealUPK, g_ShowKGap;
extern int g_ShowMmpChg, g_LocalData, g_OnlyDownAGData, g_AddBlockPrompt, g_LockHQSort, g_ShowTPPriceInZST;
extern int g_CheckUrgentDate, g_CheckUrgent, g_DrawToolPos_x, g_DrawToolPos_y, g_DefaultLine, g_XHidden;
extern int g_HasZstMainZb, g_HasZBFlag, g_InsideOpenPage, g_CusWebPagShowColor, g_EXTERNINFO, g_ExternInvest;
extern int g_Min2Tray, g_LastLoginType, g_AWeekNoHint, g_NoHintStartDate, g_NoXHCol, g_ShowJUNJ;
extern int g_CurBlockFlag, g_PillarBSChart, g_BigHQ, g_BigStatusBar, g_DiffVolColor, g_EmptyMulZSTLeft;
extern int g_ZsShowAverage, g_DenseZSTAxis, g_MultiPeriod_First, g_CheckRisk, g_KQS_RelationGP, g_FxtTabSel;
extern int g_BeFixedXAxis, g_MainAxis, g_KeyGuyInAll, g_CycleReturn, g_AutoShowAution, g_Embed_LastZhType;
extern int g_Embed_LastYYBSel, g_SaveMainRect_Left, g_SaveMainRect_Top, g_SaveMainRect_Right;
extern int g_SaveMainRect_Bottom, g_Embed_LastAqfs;
extern std::uint16_t g_GridHZType;
extern int g_LeftHQInfo;  // 1: the quote column stands left of the main chart

// ---- "user.ini" [Other]: plain options, default 1 ----------------------------------
extern int g_bToolBarShow, g_bStatusBarShow, g_ShowBSToken, g_HasPopTip, g_ShowBS, g_Tick2Priority;
extern int g_ZSTLevel2Face, g_FXTLevel2Face, g_PinAssistPad, g_YHidden, g_HisViewTQ, g_DrawBlue;
extern int g_LongHighLine, g_FxtShowInfoDlg, g_FxtShowTab, g_NoVScroll, g_ZsShowLX, g_ShowSwitchV;
extern int g_KQS_Use10, g_RibbonBarIsExpand, g_OutBarIsExpand, g_ShowHomePage, g_DrawMainZb, g_DSInTabSet;
extern int g_ZHSortStyle, g_ShowCustomPadSwitch, g_RightShow;

// ---- "user.ini" [Other]: other defaults and texts -------------------------------
extern int g_HQX;               // 600
extern int g_HQY;               // 500
extern int g_InitKNum;          // -1
extern int g_InitKNum2;         // -1
extern int g_PerScale;          // 10
extern int g_PerSect;           // 4
extern int g_DefPeriod;         // 4
extern std::uint16_t g_FixedXAxisNum;  // 20
extern int g_PadPlaySeconds;    // 6
extern int g_ZBReportSortIndex;  // 2
extern std::string g_ZstZb;     // "MACD" (13 bytes)
extern std::string g_ZstZb_QH;  // "MACD"
extern std::string g_ZstMainZb;
extern std::string g_UserDef_CudPad;    // start-up layout page (63 bytes)
extern std::string g_Embed_LastYYBID;   // 4 bytes
extern std::string g_Embed_LastZhInfo;  // 29 bytes, only with SAVEZH

// ---- The table of the plain keys ----------------------------------------------------
// The loader reads and the writer writes the keys of this table generically; the
// keys with rules that depend on other values are handled by the loader itself.
struct UserOptionKey {
    enum class Kind : std::uint8_t { kInt, kFlag, kText };  // kFlag is written "1" or "0"
    enum class Range : std::uint8_t { kNone, kDefault, kClamp };  // what a value outside lo..hi becomes

    std::string file;     // "user.ini" and the like, in the user folder
    std::string section;
    std::string key;
    Kind kind = Kind::kInt;
    int* i32 = nullptr;            // exactly one of the four is set
    std::uint16_t* u16 = nullptr;
    std::uint8_t* u8 = nullptr;
    std::string* text = nullptr;
    std::atomic<int>* a32 = nullptr;  // a switch another thread reads
    int def = 0;
    std::string defText;
    std::size_t maxBytes = 0;      // texts: limit of the GBK form
    Range range = Range::kNone;
    int lo = 0, hi = 0;
    bool saved = true;             // written back by the save at close

    int Get() const;
    void Set(int v) const;
    // Applies the range rule.
    int Fix(int v) const;

    // Rows of "user.ini".
    static UserOptionKey Int(std::string section, std::string key, int& var, int def, Kind kind = Kind::kInt);
    static UserOptionKey Int(std::string section, std::string key, std::atomic<int>& var, int def,
                             Kind kind = Kind::kInt);
    static UserOptionKey Text(std::string section, std::string key, std::string& var, std::string def,
                              std::size_t maxBytes);
    UserOptionKey& InRange(Range r, int low, int high);
};
// Every plain key of the options above with its default (also the other core
// options of user.ini: NetCondition, MinNNum, DayNNum, HligtNowVol, DBTQ, VOLTQ,
// TQType, TqStart, CurSpecialIndex, Day_WriteDisk).
const std::vector<UserOptionKey>& UserOptionKeys();

// Every option above, and the tables below, back to the loaders' defaults.
void ResetUserOptions();

// ---- Basic-data (F10) sources and the host notice texts ------------------------------

struct F10SourceTable {
    std::uint16_t count = 1;     // sources in use, 1..3; the main host's login reply may raise it
    std::string names[3];        // up to 9 bytes each
    std::string szFolders[3];    // kept whole (never cut to a slot)
    std::string shFolders[3];
};
extern F10SourceTable g_F10Sources;

// "hq_cache\neednote.dat": texts as the host gave them (up to 254 bytes).
extern std::string g_ADSTR1, g_ADSTR2;              // [F10] advertisement lines of the F10 text view
extern std::string g_FreePopURL;                    // [URL] page popped up after login
extern std::string g_HKJyTimeURL, g_HKCenterURL;    // [URL] Hong Kong pages
extern std::string g_CompanyWebURL;                 // [URL] company web-site template

// ---- Grid column and alert files ----------------------------------------------------

inline constexpr int kGridColumnCodes = 281;
inline constexpr int kGridListCapacity = 120;
struct GridColumnList {
    std::int32_t count = 0;
    std::int32_t codes[kGridListCapacity] = {};
};
// Column widths by code, in character units.
extern float g_GridColumnWidths[kGridColumnCodes];
extern const float kDefaultGridColumnWidths[kGridColumnCodes];
// The four lists the user orders and "colwidth.dat" keeps: 0 the ordinary
// column sets (also page list 0), 1 Hong Kong stocks, 2 Hong Kong warrants,
// 3 futures.
inline constexpr int kSavedColumnOrders = 4;
GridColumnList& GridSavedOrder(int n);
const GridColumnList& DefaultGridSavedOrder(int n);
// The column pages 0..5 of the grid (page 0 is saved order 0) and eight slots
// that start empty.
inline constexpr int kGridPageSlots = 14;
extern GridColumnList g_GridPageLists[kGridPageSlots];
// Lists of the special column sets, rebuilt from their defaults at every start.
enum GridFixedList {
    kColsSettlement, kColsPricesOnly, kColsPricesSpeed, kColsPricesDate, kColsFunds, kColsFundsShort,
    kColsMoneyFunds, kColsMoneyFundsShort, kColsEconomic, kColsIndexStats, kColsAH, kColsSignals,
    kColsFlowOverview, kGridFixedLists
};
extern GridColumnList g_GridFixedLists[kGridFixedLists];
// Every list back to its default and every width to its built-in value.
void ResetGridColumns();

#pragma pack(push, 1)
struct AlertStockRecord {
    char code[7];               // NUL-terminated
    std::int8_t market;
    float upperPrice;           // 上破价, 0 = none
    float lowerPrice;           // 下破价, 0 = none
    std::uint8_t editFlag1;
    std::uint8_t editFlag2;
    std::uint8_t maAlert;       // 均线
    std::uint8_t reserved;
    std::uint16_t premium;      // 折溢(%), hundredths of a percent
    std::uint16_t turnover;     // 换手(%), hundredths; 30000 and more: none
};

// Settings of the market radar (fractions as fractions; "on" fields 0/1).
struct RadarSettings {
    std::int32_t unused0;
    std::int32_t unused4;
    float riseRatio;            // 涨幅突破临界比率
    std::int32_t riseOn;
    float fallRatio;            // 涨幅跌破临界比率
    std::int32_t fallOn;
    float hugeTrade;            // 巨额成交门限值, yuan
    std::int32_t hugeTradeOn;
    float abnormalRatio;        // 异常单笔涨跌比率
    std::int32_t abnormalOn;
    float bigVolShare;          // 量份额占流通盘
    std::int32_t bigVolOn;      // 大量成交
    std::int32_t lowOpenRise;   // 低开长阳
    std::int32_t highOpenFall;  // 高开长阴
    std::int32_t limitAlert;    // 涨停跌停预警
    std::int32_t unused60;
    std::int32_t newHigh;       // 创今日新高
    std::int32_t newLow;        // 创今日新低
    std::int32_t bigBuyOrder;   // 出现大买挂盘
    std::int32_t bigSellOrder;  // 出现大卖挂盘
    std::int32_t popupList;     // 弹出列表对话框
    std::int32_t minuteVolOn;
    std::int32_t minuteVolMinutes;
    std::int32_t minuteVolTrades;
    std::int32_t soundMode;     // 0 无声音, 1 系统扬声器声音, 2 指定声音文件
    char soundFile[80];
};

struct FormulaAlertRecord {
    std::int32_t formulaIndex;  // -1 = free slot
    std::int32_t enabled;
    char name[50];
    float params[16];
    std::int32_t period;        // 5
};

// The alert engine's option block ("col_warn2.dat").
struct AlertOptionBlock {
    std::int32_t popupList;     // 1
    std::int32_t soundMode;     // 1
    char soundFile[80];
    std::uint8_t flag88;        // 1 with HKVersion or DZVersion
    std::uint8_t engine[99];    // the alert engine's; carried unchanged
};

// A user-defined column (自定义数据1..4).
struct CustomColumnRecord {
    std::int32_t classificationId;
    char name[21];
    std::uint32_t colour;
    std::uint8_t bold;
    std::uint8_t numeric;
    std::uint8_t rest[119];
};

// The K-line chart's block of "user_fx.dat" (the chart owns its layout).
struct KLineChartBlock {
    std::uint8_t bytes[576];
};
#pragma pack(pop)
static_assert(sizeof(AlertStockRecord) == 24);
static_assert(offsetof(AlertStockRecord, market) == 7 && offsetof(AlertStockRecord, upperPrice) == 8 &&
              offsetof(AlertStockRecord, lowerPrice) == 12 && offsetof(AlertStockRecord, editFlag1) == 16 &&
              offsetof(AlertStockRecord, maAlert) == 18 && offsetof(AlertStockRecord, premium) == 20 &&
              offsetof(AlertStockRecord, turnover) == 22);
static_assert(sizeof(RadarSettings) == 180);
static_assert(offsetof(RadarSettings, riseRatio) == 8 && offsetof(RadarSettings, hugeTrade) == 24 &&
              offsetof(RadarSettings, bigVolShare) == 40 && offsetof(RadarSettings, lowOpenRise) == 48 &&
              offsetof(RadarSettings, limitAlert) == 56 && offsetof(RadarSettings, newHigh) == 64 &&
              offsetof(RadarSettings, bigBuyOrder) == 72 && offsetof(RadarSettings, popupList) == 80 &&
              offsetof(RadarSettings, minuteVolOn) == 84 && offsetof(RadarSettings, soundMode) == 96 &&
              offsetof(RadarSettings, soundFile) == 100);
static_assert(sizeof(FormulaAlertRecord) == 126);
static_assert(offsetof(FormulaAlertRecord, name) == 8 && offsetof(FormulaAlertRecord, params) == 58 &&
              offsetof(FormulaAlertRecord, period) == 122);
static_assert(sizeof(AlertOptionBlock) == 188);
static_assert(offsetof(AlertOptionBlock, soundFile) == 8 && offsetof(AlertOptionBlock, flag88) == 88);
static_assert(sizeof(CustomColumnRecord) == 150);
static_assert(offsetof(CustomColumnRecord, name) == 4 && offsetof(CustomColumnRecord, colour) == 25 &&
              offsetof(CustomColumnRecord, bold) == 29 && offsetof(CustomColumnRecord, numeric) == 30);
static_assert(sizeof(KLineChartBlock) == 576);

inline constexpr int kMaxAlertStocks = 5000;
inline constexpr int kFormulaAlerts = 20;
inline constexpr int kCustomColumns = 4;
extern std::vector<AlertStockRecord> g_AlertStocks;   // kMaxAlertStocks records, zeroed
extern int g_AlertStockCount;
extern RadarSettings g_RadarSettings;
extern const RadarSettings kDefaultRadarSettings;
extern FormulaAlertRecord g_FormulaAlerts[kFormulaAlerts];
extern AlertOptionBlock g_AlertOptions;
extern std::vector<AlertStockRecord> g_SelfAlertStocks;  // the user's own alert list
extern CustomColumnRecord g_CustomColumns[kCustomColumns];
extern KLineChartBlock g_KLineChartBlock;

// ---- Broker and information settings (the information configuration file) -----------

inline constexpr int kMaxBrokerEntries = 30;
struct BrokerCompany {
    std::uint16_t id = 0;
    std::string name = "***";  // up to 28 bytes
    std::uint8_t isMeta = 0;
};
struct BrokerBranch {
    std::uint16_t id = 0;
    std::string name = "***";
};
extern std::vector<BrokerCompany> g_BrokerCompanies;  // at most 30
extern std::vector<BrokerBranch> g_BrokerBranches;    // at most 30
struct InfoSwitches {
    std::uint16_t expandAllTree = 1;      // [Gn] ExpandAllTree
    std::uint16_t rollInfoSlow[5] = {};   // [Gn] rollinfo_slow, rollinfo_slow2..5
    std::string statusBarShow;            // [gn] statusbar_show, up to 198 bytes
    std::uint32_t meta2StartMeta = 0;     // [Gn] Meta2_StartMeta
};
extern InfoSwitches g_InfoSwitches;

// ---- Extended-market settings ("dsmarket.dat" [OEM]) ---------------------------------
// The OEM name goes to g_FundMarketName (core/data_hooks.h) and its copy to the
// communication settings; HasHKMarket, HasFundMarket, HasQSFundMarket and
// MustInGUI have their variables with their readers.
extern int g_DSTabFirst;
extern int g_HasGZQHMarket;     // futures
extern int g_HasGlobalZSMarket;  // foreign indices
extern std::string g_ExternDSURL;  // up to 198 bytes
