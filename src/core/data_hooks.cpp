/*
 * Keeps the options and the hook table of the local data files, with a reset to start values and
 * fallbacks for the data folder and the log.
 */
#include "core/data_hooks.h"

#include <cstdio>

#include "core/globals.h"

int g_TodayDate = 0;
int g_NetBatchSize = 280;
int g_DayWriteDisk = 0;
int g_QHVersion = 0;
int g_CanDown = 1;
std::string g_FundMarketName;
std::string g_VipDocPath;

std::string DataFolder() { return g_VipDocPath.empty() ? g_HomePath + "vipdoc/" : g_VipDocPath; }

namespace {
DataHooks& Hooks() {
    static DataHooks h;
    return h;
}
}  // namespace

DataHooks& GetDataHooks() { return Hooks(); }

void ResetDataHooks() {
    Hooks() = DataHooks{};
    g_TodayDate = 0;
    // Follows the current g_NetCondition, which this reset leaves alone: 1 gives 280.
    g_NetBatchSize = (g_NetCondition + 1) * 140;
    g_DayWriteDisk = 0;
    g_QHVersion = 0;
    g_CanDown = 1;
    g_FundMarketName.clear();
    g_VipDocPath.clear();
}

void DataLog(const std::string& line) {
    if (Hooks().log)
        Hooks().log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}
