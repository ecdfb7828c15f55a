#include "app/navigation/frame_refresh.h"

#include <algorithm>

#include "app/navigation/view_switch.h"
#include "app/startup/about_dlg.h"
#include "comm/comm_globals.h"
#include "comm/refresh_jobs.h"
#include "controls/caption_bar.h"
#include "core/globals.h"
#include "core/grid_list_state.h"
#include "core/data_hooks.h"
#include "options/after_hours_download_dlg.h"
#include "options/refresh_quotes_dlg.h"
#include "options/update_data_dlg.h"
#include "platform/command.h"

bool RunQuoteRefresh(int mode, std::vector<std::int16_t> indexes) {
    if (!g_MainHostOnline || g_RefreshDialogBusy || indexes.empty()) return false;
    g_RefreshDialogBusy = 1;
    RefreshQuotesDlg dlg(mode, std::move(indexes), NavFrame());
    dlg.DoModal();
    g_RefreshDialogBusy = 0;
    return true;
}

namespace {
std::vector<std::int16_t> SharedList() {
    const int n = std::clamp(g_RefreshIndexCount, 0, static_cast<int>(g_RefreshIndexList.size()));
    return std::vector<std::int16_t>(g_RefreshIndexList.begin(), g_RefreshIndexList.begin() + n);
}
}  // namespace

void RunMarketQuoteRefresh() {
    if (!g_MainHostOnline || g_RefreshDialogBusy) return;
    if (GetFrameNavHooks().dialogBar)
        if (plat::Window* bar = GetFrameNavHooks().dialogBar()) bar->PostMessage(UM_CAPTIONBAR_REOPEN_MENU);
    RunQuoteRefresh(kRefreshModeMarket, SharedList());
}

void OnMarketRefreshStep(WPARAM mode) { RunQuoteRefresh(static_cast<int>(mode), SharedList()); }

void OnRunQuoteRefresh(const GridListState* state) {
    if (state == nullptr || !state->valid) return;
    // The state's loaded window: from its start, its length, never past the
    // total or the rows it holds.
    const std::uint32_t top = state->topRow, drawn = state->drawnRows, total = state->rowCount;
    const std::uint32_t rows = kGridListRows;
    const std::uint32_t end = std::min({top + std::min(drawn, rows), total, rows});
    std::vector<std::int16_t> list;
    for (std::uint32_t i = top; i < end; ++i)
        if (state->rows[i] < 0x8000) list.push_back(static_cast<std::int16_t>(state->rows[i]));
    RunQuoteRefresh(kRefreshModeList, std::move(list));
}

namespace {
bool g_UpdateRunning = false;
}  // namespace

bool RunUpdateData() {
    if (!g_MainHostOnline || g_UpdateRunning) return false;
    g_UpdateRunning = true;
    CUpdateDataDlg dlg(NavFrame());
    dlg.DoModal();
    g_UpdateRunning = false;
    return true;
}

void StartFileDownload(const std::string& remote, const std::string& local, int kind) {
    g_DownRemoteFile = remote;
    g_DownLocalFile = local;
    g_DownTransferKind = kind;
    if (plat::Window* f = NavFrame()) f->PostMessage(WM_COMMAND, kCmdRunUpdateData, 0);
}

void InstallFrameRefreshCommands(plat::CommandTarget& frame) {
    frame.OnCommandId(kCmdRefreshQuotes, [] { RunMarketQuoteRefresh(); });
    frame.OnCommandId(kCmdRunUpdateData, [] { RunUpdateData(); });
}

void InstallFrameRefreshServices() {
    RefreshQuotesDlg::SetReceiverHook([](plat::Window* w) {
        if (GetFrameNavHooks().setReplyReceiver) GetFrameNavHooks().setReplyReceiver(kRefreshQuotesSeqKind, w);
    });
    CUpdateDataDlg::SetReceiverHook([](plat::Window* w) {
        if (GetFrameNavHooks().setReplyReceiver) GetFrameNavHooks().setReplyReceiver(kUpdateDataSeqKind, w);
    });
    AfterHoursDownloadDlg::SetReceiverHook([](plat::Window* w) {
        if (GetFrameNavHooks().setReplyReceiver) GetFrameNavHooks().setReplyReceiver(kAfterHoursSeqKind, w);
    });
    AfterHoursDownloadDlg::SetHiddenModeHook([] { g_HiddenAboutMode = 1; });
    GetDataHooks().startFileDownload = [](const std::string& remote, const std::string& local, int kind) {
        StartFileDownload(remote, local, kind);
    };
}
