#include "core/globals.h"

std::string g_AppPath;
std::string g_HomePath;
std::string g_SysModulePath;
std::string g_UserModulePath;
std::string g_CurUserBlockName;

StockDataManager* g_pStockDataManager = nullptr;

int g_MainHostOnline = 0;
int g_CodeTablesStale = 0;
int g_DataDate = -1;

int g_NetCondition = 1;
int g_MinNNum = 10;
int g_DayNNum = 45;

COLORREF g_ColorTable[kColorTableSize] = {};
