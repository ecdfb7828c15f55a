/*
 * Defines the program-wide variables with the values they hold until start-up code overwrites
 * them. The plain numbers, the pointer and the colour table are constant-initialised, so they are
 * set before any constructor runs. The message numbers come from calls made at run time, top to
 * bottom. C++ fixes no order for such calls between source files, so a static initialiser
 * elsewhere must not read them.
 */
#include "core/globals.h"

#include "platform/window.h"

// The messages first: the information library and the main frame use them from load.
UINT g_msgSendMine = plat::RegisterWindowMessage("SendMineMessage");
UINT g_msgReReadGGBW = plat::RegisterWindowMessage("ReReadGGBWMessage");
// The text is the message's identity: one changed letter gives another number, and senders of the
// old text are no longer heard.
UINT g_msgHqMineInfo = plat::RegisterWindowMessage("HqMineInfoMesssage");
UINT g_msgSendCjzx = plat::RegisterWindowMessage("SendCjzxMessage");
UINT g_msgGGCjzxTitleOK = plat::RegisterWindowMessage("GGCjzxTitleOK");
UINT g_msgRollInfoTitleOK = plat::RegisterWindowMessage("RollInfoTitleOK");
UINT g_msgTopInfoTitleOK = plat::RegisterWindowMessage("TopInfoTitleOK");
UINT g_msgInfoDisconnect = plat::RegisterWindowMessage("InfoDisconnect");
UINT g_msgFirstStepFail = plat::RegisterWindowMessage("FirstStepFail");
UINT g_msgCleanCacheMineTitle = plat::RegisterWindowMessage("CleanCacheMineTitle");
UINT g_msgStock = plat::RegisterWindowMessage("Stock");
UINT g_msgQueryTradeStock = plat::RegisterWindowMessage("Query_Trade_Stock_Code");
UINT g_msgRefreshAllHQ = plat::RegisterWindowMessage("Vyn_Refresh_AllHQ");

std::string g_AppTitle = "穹岱汐集成版";
std::string g_ProductTitle = "穹岱汐证券分析交易系统";
// Belongs with g_LastStockClass below: 601398 goes with market 1, Shanghai, so change both
// together.
std::string g_CurStockName = "601398";
int g_LastStockClass = 1;
std::string g_ColumnSetStem = "olvu_std";
std::string g_ColumnSetFile = "olvu_std.cfg";
std::string g_InfoIniName = "vyninfo.ini";
std::string g_VersionText = "5.81";
std::string g_LogoAdvert;
std::string g_QSID = "ubinotwb8";

std::string g_AppPath;
std::string g_HomePath;
std::string g_SysModulePath;
std::string g_UserModulePath;
std::string g_CurUserBlockName;

StockDataManager* g_pStockDataManager = nullptr;

std::atomic<int> g_MainFrameReady{0};
int g_MainHostOnline = 0;
int g_CodeTablesStale = 0;
int g_CalcCancelled = 0;
int g_DataDate = -1;

int g_NetCondition = 1;
int g_MinNNum = 10;
int g_DayNNum = 45;

COLORREF g_ColorTable[kColorTableSize] = {};
std::string g_ColorSchemeNames[20];
