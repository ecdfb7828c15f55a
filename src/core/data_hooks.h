#pragma once
// Options and upward services of the local data files (bar files, day package,
// caches). Each service is a hook; its default does the least its callers need.
// ResetDataHooks() puts every hook and option back.
#include <functional>
#include <string>

#include "core/records.h"

struct HWND__;
using HWND = HWND__*;

extern int g_TodayDate;       // trading date (YYYYMMDD); set by the login
extern int g_NetBatchSize;    // bars of one download block: (NetCondition + 1) x 140
extern int g_DayWriteDisk;    // user.ini [Other] Day_WriteDisk
extern int g_QHVersion;       // futures edition
extern int g_CanDown;         // connect.cfg CanDown
extern std::string g_FundMarketName;  // caption of the extended markets
// The data folder ("vipdoc\" of the home folder unless start-up sets another one).
extern std::string g_VipDocPath;
std::string DataFolder();

struct DataHooks {
    // Local-instrument holder (options and data maintenance): computes the local
    // composite indexes before their day bars are read. Default: nothing.
    std::function<void()> computeLocalIndexes;
    // Extended-market tables: open fund or "HG" wealth instrument. Default: no.
    std::function<bool(const InstrumentRecord*)> isOpenFundOrHG;
    // After-hours download (options and data maintenance). Default: not running.
    std::function<bool()> afterHoursDownloadRunning;
    // ConfirmAfterHoursDownload: offers the download; true when it was started.
    // Default: not started.
    std::function<bool(HWND parent, const char* text)> confirmAfterHoursDownload;
    // Login reply capability bit 0x20: the main host serves day files. Default: no.
    std::function<bool()> mainHostOffersDayFiles;
    // On-demand extended connect (quote communication); true when online. Default: no.
    std::function<bool()> connectExtHostOnDemand;
    // The main frame's file download (WM_COMMAND 33659): remote name, local path,
    // transfer kind. Default: nothing.
    std::function<void(const std::string& remote, const std::string& local, int kind)> startFileDownload;
    // After ClearLocalCaches removed the cache folders (the intraday tick cache
    // drops its index). Default: nothing.
    std::function<void()> localCachesCleared;
    // After SaveCodeTable wrote a market's code table. Default: nothing.
    std::function<void(int market)> codeTableWritten;
    // Log writer (application). Default: stderr.
    std::function<void(const std::string& line)> log;
};

DataHooks& GetDataHooks();
void ResetDataHooks();
void DataLog(const std::string& line);
