#pragma once
// Program-wide state that the lower layers read and the start-up (app/) fills,
// and the global texts and registered messages that exist from program load.
#include <atomic>
#include <string>

#include "platform/types.h"

class StockDataManager;

// Everything here exists from program load to exit and depends on no file.

// Folders, each with a trailing '/'; set at start-up.
extern std::string g_AppPath;
extern std::string g_HomePath;
extern std::string g_SysModulePath;
extern std::string g_UserModulePath;
extern std::string g_CurUserBlockName;

// The one instrument store; null until the code tables are loaded.
extern StockDataManager* g_pStockDataManager;

// Link and data state.
extern std::atomic<int> g_MainFrameReady;  // 1 from the main frame's creation until it closes (workers read it)
extern int g_MainHostOnline;  // 1 while logged in to the main host
extern int g_CodeTablesStale;  // 1 while the market data is not of today
extern int g_DataDate;         // date of the local market data, -1 before loading
// 1 while a long formula computation (screening, tests) runs: the frame refuses
// to close and keeps the formula manager shut meanwhile.
extern int g_CalcCancelled;

// User options ([Other] of user.ini), at their loader defaults until it runs.
extern int g_NetCondition;  // 0 = slow network
extern int g_MinNNum;       // minutes of the multi-minute period
extern int g_DayNNum;       // days of the multi-day period

// The active colour table read by every painter (36 words from a scheme).
inline constexpr int kColorTableSize = 38;
extern COLORREF g_ColorTable[kColorTableSize];
extern std::string g_ColorSchemeNames[20];

// Registered window messages of the information library and the main frame,
// numbered by the platform at program load.
extern UINT g_msgSendMine;         // "SendMineMessage"
extern UINT g_msgReReadGGBW;       // "ReReadGGBWMessage"
extern UINT g_msgHqMineInfo;       // "HqMineInfoMesssage" (three s, as the library sends it)
extern UINT g_msgSendCjzx;         // "SendCjzxMessage"
extern UINT g_msgGGCjzxTitleOK;    // "GGCjzxTitleOK"
extern UINT g_msgRollInfoTitleOK;  // "RollInfoTitleOK"
extern UINT g_msgTopInfoTitleOK;   // "TopInfoTitleOK"
extern UINT g_msgInfoDisconnect;   // "InfoDisconnect"
extern UINT g_msgFirstStepFail;    // "FirstStepFail"
extern UINT g_msgCleanCacheMineTitle;  // "CleanCacheMineTitle"
// Of the trading client.
extern UINT g_msgStock;            // "Stock"
extern UINT g_msgQueryTradeStock;  // "Query_Trade_Stock_Code"
extern UINT g_msgRefreshAllHQ;     // "Vyn_Refresh_AllHQ"

// Global texts with their load-time values.
extern std::string g_AppTitle;        // replaced at start-up from the settings
extern std::string g_ProductTitle;    // long title of the login dialog and main frame
extern std::string g_CurStockName;    // code of the instrument the views show first (the last viewed)
extern int g_LastStockClass;          // its market (1 Shanghai); the current one is g_ComStockMarket
extern std::string g_ColumnSetStem;   // standard column set of the quote grid
extern std::string g_ColumnSetFile;
extern std::string g_InfoIniName;     // settings file of the information library
extern std::string g_VersionText;     // the program's version text, "5.81" (start-up: mainver.cfg)
extern std::string g_LogoAdvert;      // connect.cfg [Other] LogoAdvert: the login dialog's first status text
extern std::string g_QSID;            // the broker id, at most 10 characters
