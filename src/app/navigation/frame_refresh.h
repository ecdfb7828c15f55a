#pragma once
// The frame's visible quote refreshes: command 33303 (刷新行情) over the list
// the whole-market refresh published, the market-refresh steps of timer 2
// (UM_MARKET_REFRESH_STEP, wParam the mode) and a composite view's list
// (UM_RUN_QUOTE_REFRESH, wParam its GridListState). One dialog at a time, and
// only while the main host is online. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {
class CommandTarget;
}
struct GridListState;

// Runs the 刷新行情 dialog in a mode over a list; false (nothing shown) offline,
// while one runs, or for an empty list.
bool RunQuoteRefresh(int mode, std::vector<std::int16_t> indexes);
// 33303: the caption bar reopens its menu first, then mode 0 over the shared list.
void RunMarketQuoteRefresh();
// UM_MARKET_REFRESH_STEP: the mode over the shared list.
void OnMarketRefreshStep(WPARAM mode);
// UM_RUN_QUOTE_REFRESH: mode 1 over the sender's rows.
void OnRunQuoteRefresh(const GridListState* state);
// 33659 (更新数据): the update dialog over the download texts; false (nothing
// shown) offline or while one runs.
bool RunUpdateData();
inline constexpr UINT kCmdRunUpdateData = 33659;
// The data hooks' startFileDownload: the three download texts, then 33659 posted.
void StartFileDownload(const std::string& remote, const std::string& local, int kind);
void InstallFrameRefreshCommands(plat::CommandTarget& frame);
// The dialogs' reply windows and the data hooks' download.
void InstallFrameRefreshServices();
