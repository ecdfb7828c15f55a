// The command table of the composite view, the watched quotes it asks for, the
// instruments whose order statistics it has refreshed, the export of the view
// and the intraday replay.
#include <algorithm>
#include <cstring>

#include "blocks/recent_stocks.h"
#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/request_ids.h"
#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "libs/vynimg/vyn_image.h"
#include "options/data_export_dlg.h"
#include "platform/menu.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/base/view_unit_ops.h"
#include "units/views/com_view.h"
#include "units/views/intraday_replay_dlg.h"
#include "units/views/view_print.h"

namespace {

namespace cm = com_mode;
namespace cs = com_slot;
namespace ut = unit_types;

constexpr const char* kRestricted = "此功能使用被限制!";
constexpr const char* kTextOnly = "仅仅行情、分时成交明细、报表和分析版面能导出文本数据!";
constexpr const char* kExported = "导出成功,是否打开此文件?";
constexpr const char* kTickNote1 = "请等待分笔请求数据停止后再打开导出文件。";
constexpr const char* kTickNote2 = "如果分笔请求停止了，请点击[确定]查看导出文件。";
constexpr const char* kReplayRefused = "数据不全，不能进行分时重播!";
constexpr int kPicturePen = 0;
constexpr int kRelatedMax = 5;
constexpr int kRelationSize = 47;
constexpr std::size_t kStampOffset = 212;  // two u16 order-statistics stamps of the record
constexpr UINT kReplayCursorCode = 1;
constexpr int kReplayCursor = 540;

// The watched-quote lists of one pass: 7-byte main-host keys, 10-byte extended keys.
struct WatchLists {
    // Each buffer holds exactly kWatchedRowsMax keys, so the count checks in Add are what keeps
    // its writes inside them.
    std::uint8_t main[kWatchedRowsMax * 7] = {};
    std::uint8_t ext[kWatchedRowsMax * 10] = {};
    int nMain = 0, nExt = 0;

    // Accepts the null result of a failed lookup, so callers can pass a record straight in.
    // Markets 0 and 1 go to the main-host list and higher ones to the extended list. A full list
    // drops further entries silently, and Add does not look for duplicates.
    void Add(const InstrumentRecord* r) {
        if (!r) return;
        if (r->market <= 1) {
            if (nMain >= kWatchedRowsMax) return;
            // The count is read for the offset and then raised: with nMain at 2 the key goes to
            // bytes 14 to 20 and nMain becomes 3. The key is one market byte followed by six code
            // characters without a terminator.
            std::uint8_t* k = main + 7 * nMain++;
            k[0] = r->market;
            std::memcpy(k + 1, r->code, 6);
        } else {
            if (nExt >= kWatchedRowsMax) return;
            MakeExtListKey(r, ext + 10 * nExt++);
        }
    }
};

// The code may fill its whole field without a terminating zero, so the length is bounded by the
// field size.
std::string CodeOf(const InstrumentRecord* r) { return std::string(r->code, strnlen(r->code, sizeof(r->code))); }

}  // namespace

bool LoadComContextMenu(plat::Menu& menu) {
    // Start-up registers the program's menus; without them there is no menu to show.
    const std::string text = plat::LoadTextResource(plat::GetResourceModule(), kComContextMenu, plat::RT_MENU);
    // An empty resource returns false before the parser is asked; a text that fails to parse gives
    // the same result.
    return !text.empty() && menu.LoadFromText(text);
}

// ---- Commands -------------------------------------------------------------------------------

void CComView::RegisterInputCommands() {
    using plat::CmdUI;
    namespace cc = com_cmd2;
    // The handlers below copy these two lambdas, because they run long after this function has
    // returned. The unit is looked up at each call and not stored, since the unit in a slot can be
    // replaced in between.
    auto chartScreen = [this] { return InChartScreens(); };
    auto main = [this] { return UnitAt(cs::kMain); };

    OnCommandId(cc::kExport, [this] { ExportView(); });
    OnCommandId(cc::kEnlarge, [this] { ToggleScreen(cs::kLower, 1); });
    OnCommandId(cc::kShrink, [this] { ToggleScreen(cs::kMain, 0); });
    OnCommandId(cc::kMultiStock, [this] {
        // Stock grid and period grid share the screen kMultiFxt, and only multiPeriod tells them
        // apart. It is therefore cleared before the screen changes, whichever way the toggle goes.
        multiPeriod = FALSE;
        if (InMultiScreens()) ToggleScreen(selectedCell, 1);
        else ToggleScreen(-1, 0);
    });
    OnUpdate(cc::kMultiStock, [this](CmdUI& ui) {
        ui.SetCheck(InMultiScreens() ? 1 : 0);
        // While the period grid shows, this command is greyed; the way out is the multi-period
        // command, which also resets the flag.
        ui.Enable(!(screen == cm::kMultiFxt && multiPeriod));
    });
    OnCommandId(cc::kMultiPeriod, [this] {
        if (screen == cm::kMultiFxt && multiPeriod) {
            // The flag is dropped only after ToggleScreen reports success. With no valid cell
            // selected, or a refused switch, the view stays a period grid and the flag still
            // matches the screen.
            if (selectedPeriodCell >= 0 && selectedPeriodCell < kComMultiPeriodCells && ToggleScreen(selectedPeriodCell, 1))
                multiPeriod = FALSE;
            return;
        }
        // The grid can be entered only from the K-line screen, the same condition the update
        // handler below uses to enable the item.
        if (screen != cm::kKLine) return;
        multiPeriod = TRUE;
        // Codes 0 to 11 are kept and anything else falls back to 7 before the grid opens: 11 stays
        // 11, while 12 or -1 becomes 7.
        if (periodCode < 0 || periodCode > 11) periodCode = 7;
        ToggleScreen(-1, 0);
    });
    OnUpdate(cc::kMultiPeriod, [this](CmdUI& ui) {
        const bool periods = screen == cm::kMultiFxt && multiPeriod;
        ui.SetCheck(periods ? 1 : 0);
        ui.Enable(periods || screen == cm::kKLine);
    });
    OnCommandId(cc::kReplay, [this] { ToggleReplay(); });
    OnUpdate(cc::kReplay, [this, main](CmdUI& ui) {
        // Other screens leave the pointer null, which clears the check mark. A reply of 1 means a
        // replay is running, the same test ToggleReplay uses to choose its direction.
        UnitBase* m = screen == cm::kIntraday ? main() : nullptr;
        ui.SetCheck(m && m->ProcessMsg(UNIT_REPLAY_STATE, 0, 0) == 1 ? 1 : 0);
    });
    OnCommandId(cc::kKLineOption, [this, main] {
        if (screen != cm::kKLine) return;
        if (ViewUnitOps* ops = ViewOpsOf(main())) ops->ToggleKLineDisplayOption();
    });
    OnUpdate(cc::kKLineOption, [this, main](CmdUI& ui) {
        ViewUnitOps* ops = screen == cm::kKLine ? ViewOpsOf(main()) : nullptr;
        ui.SetCheck(ops && ops->KLineDisplayOption() ? 1 : 0);
    });
    // Several items describe the same intraday screen and differ by intradayVariant and
    // g_TickChartOn. With variant 0 and the tick chart off, item 1 is checked; switching the tick
    // chart on moves the check to item 8.
    OnUpdateRange(cc::kScreenItem0, cc::kScreenItem0 + 8, [this](CmdUI& ui) {
        const int k = static_cast<int>(ui.Id() - cc::kScreenItem0);
        bool on = false;
        switch (k) {
        case 0: on = screen == cm::kKLine; break;
        case 1: on = screen == cm::kIntraday && intradayVariant == 0 && !g_TickChartOn; break;
        case 2: on = screen == cm::kBigTick; break;
        case 3: on = screen == cm::kBigFjb; break;
        case 4: on = screen == cm::kBigTick2; break;
        case 5: on = screen == cm::kBigMmp; break;
        case 6: on = screen == cm::kIntraday && intradayVariant == 2; break;
        case 7: on = screen == cm::kIntraday && intradayVariant == 3; break;
        default: on = screen == cm::kIntraday && g_TickChartOn; break;
        }
        ui.SetCheck(on ? 1 : 0);
    });
    OnCommandId(cc::kToggleQuote, [this, chartScreen] {
        // Without a quote unit there is nothing to hide, so the stored state stays as it was.
        if (!chartScreen() || !UnitAt(cs::kQuote)) return;
        hidden[cs::kQuote] = hidden[cs::kQuote] ? 0 : 1;
        // The widths of the layout follow whether the panel shows.
        quoteWanted = quoteShown = hidden[cs::kQuote] ? FALSE : TRUE;
        LayoutUnits(0);
        PositionSwitchBars();
    });
    // The option is a global passed by reference and flips even when the current stock has no
    // Level-2 data; the new value then waits for a later mode change. Only for a Level-2 stock are
    // the mode and the layout redone at once. The flip comes first so that the rules run with the
    // new setting in place.
    auto levelFace = [this](int& option) {
        option = option ? 0 : 1;
        if (!IsLevel2Stock(currentStock)) return;
        SetMode(ApplyLevel2Rules(mode, currentStock), TRUE, TRUE);
        LayoutUnits(1);
    };
    OnCommandId(cc::kZstLevel2Face, [levelFace] { levelFace(g_ZSTLevel2Face); });
    OnUpdate(cc::kZstLevel2Face, [](CmdUI& ui) { ui.SetCheck(g_ZSTLevel2Face ? 1 : 0); });
    OnCommandId(cc::kFxtLevel2Face, [levelFace] { levelFace(g_FXTLevel2Face); });
    OnUpdate(cc::kFxtLevel2Face, [](CmdUI& ui) { ui.SetCheck(g_FXTLevel2Face ? 1 : 0); });
    OnCommandId(cc::kTick2Priority, [this] {
        g_Tick2Priority = g_Tick2Priority ? 0 : 1;
        if (IsLevel2Stock(currentStock)) SetMode(ApplyLevel2Rules(mode, currentStock));
    });
    OnUpdate(cc::kTick2Priority, [](CmdUI& ui) { ui.SetCheck(g_Tick2Priority ? 1 : 0); });
    OnCommandId(cc::kIntradayMode, [this, main] {
        if (screen != cm::kIntraday) return;
        if (UnitBase* m = main()) {
            m->ProcessMsg(UNIT_INTRADAY_MODE, 0, 0);
            // The unit chooses its next variant while handling the message, so its style is read
            // back afterwards. Without this copy the check marks of the screen items would go on
            // showing the old variant.
            intradayVariant = m->unitStyle;
        }
    });
    OnCommandId(cc::kAuction, [this, main] {
        // The setting is global and flips on every screen, but only a main unit on the intraday
        // screen is told about it.
        g_AutoShowAution = g_AutoShowAution ? 0 : 1;
        if (screen == cm::kIntraday)
            if (UnitBase* m = main()) m->ProcessMsg(UNIT_AUCTION_CHANGED, 0, 0);
    });
    OnUpdate(cc::kAuction, [](CmdUI& ui) { ui.SetCheck(g_AutoShowAution ? 1 : 0); });
    OnCommandId(cc::kPageUp, [this] {
        KeyDown(VK_PRIOR);
        KeyUp(VK_PRIOR);
    });
    OnCommandId(cc::kPageDown, [this] {
        KeyDown(VK_NEXT);
        KeyUp(VK_NEXT);
    });
    OnCommandId(cc::kSecondStock, [this] { ToggleSecondStock(); });
    // A value of -1 in secondStock means that no second stock is shown.
    OnUpdate(cc::kSecondStock, [this](CmdUI& ui) { ui.SetCheck(secondStock != -1 ? 1 : 0); });
    OnCommandId(cc::kHistoryBack, [this] { GoHistory(-1); });
    OnCommandId(cc::kHistoryForward, [this] { GoHistory(1); });
    // historyPos is an index into history. With three entries, position 0 allows only forward,
    // position 1 both directions and position 2 only back. Neither is offered for a chart opened
    // from the multi-stock screen.
    OnUpdate(cc::kHistoryBack, [this](CmdUI& ui) {
        ui.Enable(history.size() >= 2 && !openedFromMulti && historyPos > 0);
    });
    OnUpdate(cc::kHistoryForward, [this](CmdUI& ui) {
        ui.Enable(history.size() >= 2 && !openedFromMulti && historyPos < static_cast<int>(history.size()) - 1);
    });
    // The command id is passed on unchanged, so the intraday unit itself decides what each id of
    // the range does.
    OnCommandRange(cc::kOrderFirst, cc::kOrderLast, [this, main](UINT id) {
        if (screen == cm::kIntraday)
            if (UnitBase* m = main()) m->ProcessMsg(WM_COMMAND, id, 0);
    });
    OnCommandRange(com_cmd::kScreenIntraday, com_cmd::kScreenIntraday + 4, [this](UINT id) { OnScreenBarCommand(id); });
}

// ---- Watched quotes and stale statistics -----------------------------------------------------

void CComView::RequestWatchedQuotes(int host) {
    if (!g_pStockDataManager) return;
    WatchLists lists;
    // True for calls 0, 6, 12 and so on. The counter is global, so passes for either host advance
    // it.
    const bool sixth = g_WatchedQuoteCalls % 6 == 0;
    // Each slot is collected twice, once per key format. The list and its count go in together so
    // that new rows are appended behind those already gathered.
    auto overlays = [&](int slot) {
        CollectOverlayRows(slot, lists.main, &lists.nMain, FALSE);
        CollectOverlayRows(slot, lists.ext, &lists.nExt, TRUE);
    };
    auto allOverlays = [&] {
        ForEachUnit([&](int i, UnitBase*) {
            // The second stock's slot is left out here because its overlays are added with that
            // stock at the end.
            if (i != secondSlot) overlays(i);
        });
    };
    // Meant for indices below kExtBase. Local instruments are skipped, and the market test keeps a
    // record of a higher market from slipping into the extended list through Add.
    auto addOrdinary = [&](int stock) {
        const InstrumentRecord* r = StockRecord(stock);
        if (r && !IsLocalStock(r) && r->market <= 1) lists.Add(r);
    };
    if (InMultiStock()) {
        for (int i = 0; i < kMaxUnitSlots; ++i) {
            const InstrumentRecord* r = StockRecord(multiStocks[i]);
            if (!r) continue;
            if (multiStocks[i] >= StockDataManager::kExtBase) lists.Add(r);
            else if (!IsLocalStock(r)) lists.Add(r);
        }
    } else if (const InstrumentRecord* r = StockRecord(currentStock)) {
        // For an ordinary stock the overlays and the warrant's underlying are asked for only on
        // every sixth call, while the stock itself goes into every pass. An extended instrument
        // brings its overlays along each time.
        if (currentStock < StockDataManager::kExtBase) {
            addOrdinary(currentStock);
            if (sixth) {
                allOverlays();
                AddWarrantUnderlying(currentStock, lists.main, &lists.nMain);
            }
        } else {
            lists.Add(r);
            if (r->kind == 2 && panel == cm::kPanelIndex)
                if (const InstrumentRecord* hsi = g_pStockDataManager->FindExtStock(27, "HSI")) lists.Add(hsi);
            allOverlays();
            std::uint8_t related[kRelatedMax * kRelationSize] = {};
            // The clamp keeps the loop inside the buffer of 5 records of 47 bytes, 235 in all, and
            // turns a negative result into no rows.
            const int n = std::clamp(g_pStockDataManager->GetRelatedStocks(r, related, kRelatedMax), 0, kRelatedMax);
            for (int i = 0; i < n; ++i) {
                const std::uint8_t* rec = related + static_cast<std::size_t>(i) * kRelationSize;
                std::uint16_t market;
                // A record starts with a two-byte market, followed by nine bytes of code. Copying
                // avoids an unaligned read, and the tenth byte of the zeroed code array stays as
                // terminator.
                std::memcpy(&market, rec, 2);
                char code[10] = {};
                std::memcpy(code, rec + 2, 9);
                lists.Add(StockRecord(FindStock(code, market)));
            }
        }
        // The visit is recorded only in the pass for the host that serves the instrument. An
        // ordinary stock is noted when host is 0 and skipped when host is 1, so a pair of passes
        // counts it once. The view must also be the current one, which keeps background views out
        // of the recent list.
        if (CurrentViewValid() && CurrentView() == this && (host == 1) == (currentStock >= StockDataManager::kExtBase))
            g_RecentStocks.AddVisit(r, r->market);
    }
    if (lists.nMain < kWatchedRowsMax && secondStock != -1 && secondSlot >= 0) {
        if (const InstrumentRecord* r = StockRecord(secondStock)) {
            if (secondStock < StockDataManager::kExtBase) addOrdinary(secondStock);
            else lists.Add(r);
            if (sixth) overlays(secondSlot);
        }
    }
    RequestBuffer* rb = g_pRequestBuffer;
    if (host == 0 && lists.nMain > 0 && g_MainHostOnline && rb) {
        // SendMessage returns only after the message has been handled, so the id is allocated
        // before the tag is set and the request goes out.
        SendMessage(UM_ALLOC_REQUEST_ID, 0, 0);
        g_RequestTag = kWatchedQuotesTag;
        g_NextReqMode = proto::kModeAfterReply;
        rb->ReqQuoteList(lists.main, lists.nMain);
        // The mode is a global that later requests would inherit, so it is put back as soon as
        // this request has been handed over.
        g_NextReqMode = proto::kModeNormal;
    } else if (host == 1 && lists.nExt > 0 && g_ExtHostOnline.load() && rb) {
        SendMessage(UM_ALLOC_REQUEST_ID, 0, 0);
        g_RequestTag = kWatchedQuotesTag;
        rb->ExtReqQuoteList(lists.ext, lists.nExt, 1);
    }
    ++g_WatchedQuoteCalls;
}

// Fills out with the indices whose order statistics are too old and returns how many were written,
// at most max. Extended and local instruments are left out. The grid's stocks replace the current
// one in multi-stock mode, and the second stock is considered last, if there is still room.
int CComView::CollectStaleStocks(std::uint16_t* out, int max, int whichStamp) {
    if (!out || max <= 0) return 0;
    const int now = GetNowSeconds();
    int n = 0;
    auto add = [&](int stock) {
        const InstrumentRecord* r = StockRecord(stock);
        if (!r || n >= max || stock >= StockDataManager::kExtBase || IsLocalStock(r)) return;
        std::uint16_t stamp;
        // A zero whichStamp reads bytes 212 and 213 of the record, any other value bytes 214 and
        // 215.
        std::memcpy(&stamp, reinterpret_cast<const std::uint8_t*>(r) + kStampOffset + (whichStamp ? 2 : 0), 2);
        // The comparison is strict: an age of exactly kComStaleSeconds still counts as fresh.
        if (now - stamp > kComStaleSeconds) out[n++] = static_cast<std::uint16_t>(stock);
    };
    if (InMultiStock()) {
        for (std::int16_t s : multiStocks) add(s);
    } else {
        add(currentStock);
    }
    if (secondStock != -1 && secondSlot >= 0) add(secondStock);
    return n;
}

void CComView::SetKLinePaneIndicator(const std::string& name, int pane) {
    // On other screens the main slot holds something other than a K-line chart, so the call is
    // dropped.
    if (screen != cm::kKLine) return;
    if (ViewUnitOps* ops = ViewOpsOf(UnitAt(cs::kMain))) ops->SetPaneIndicator(name, pane);
}

// ---- Export ---------------------------------------------------------------------------------

bool CComView::ExportPicture(const std::string& path) {
    // The picture is what the units draw now.
    ForEachUnit([](int, UnitBase* u) { u->ProcessMsg(UNIT_PAINT, 0, 0); });
    const std::string folder = plat::JoinPath(g_HomePath, "tmp");
    const std::string bmp = plat::JoinPath(folder, "tmp.bmp");
    // The PNG is written beside its target and renamed only once complete, so a failed export
    // leaves an earlier file of that name untouched.
    const std::string part = path + ".~tmp";
    plat::CreateFolders(folder);
    bool ok = false;
    // The picture takes a detour: the captured bitmap is saved as a BMP in the tmp folder, and the
    // image library loads that file and writes the PNG.
    const plat::Bitmap picture = CaptureClientPicture(*this, kPicturePen, true);
    if (!picture.IsNull() && picture.SaveBmp(bmp)) {
        vynimg::VynImage* image = vynimg::NewVYNImg();
        if (image && image->Load(bmp, vynimg::kLoadFile) && image->Save(part, vynimg::kFormatPng))
            ok = plat::RenameFile(part, path, true);
        vynimg::DeleteVYNImg(image);
    }
    // After a successful rename the part file no longer exists, so it is deleted only on failure.
    // The intermediate BMP goes either way.
    if (!ok) plat::DeleteFile(part);
    plat::DeleteFile(bmp);
    return ok;
}

// Sets tickList only on the path where the file may still be growing after the call, so ExportView
// can warn the user. A screen without text data shows its own message and returns false.
bool CComView::ExportText(const std::string& path, int kind, bool* tickList) {
    *tickList = false;
    UnitBase* main = UnitAt(cs::kMain);
    ViewUnitOps* ops = ViewOpsOf(main);
    if (screen == cm::kKLine && main && unitTypes[cs::kMain] == ut::kFxt) {
        if (!ops) return false;
        // The K-line data is complete when ExportData returns, so it can go through a part file
        // and replace the target in one step.
        const std::string part = path + ".~tmp";
        if (ops->ExportData(part, kind) && plat::RenameFile(part, path, true)) return true;
        plat::DeleteFile(part);
        return false;
    }
    if (screen == cm::kBigTick && main && unitTypes[cs::kMain] == ut::kTick) {
        // The list goes on writing while its tick requests run: it writes the file itself.
        *tickList = true;
        // The final path is handed over directly: renaming a file the list is still writing would
        // get in its way.
        return ops && ops->ExportData(path, kind);
    }
    ShowMessage(GetSafeHwnd(), kTextOnly, MB_ICONEXCLAMATION);
    return false;
}

void CComView::ExportView() {
    if (GetChromeSettings().terminalMode) {
        ShowMessage(GetSafeHwnd(), kRestricted, MB_ICONEXCLAMATION, 0);
        return;
    }
    const InstrumentRecord* r = StockRecord(GetCurrentStock());
    if (!r) return;
    CDataExportDlg dlg(this);
    // The code is copied as the suggested name before the modal dialog runs, so the record is not
    // needed while messages are being handled.
    dlg.fileName = CodeOf(r);
    if (dlg.DoModal() != IDOK || dlg.path.empty()) return;
    bool tickList = false;
    const bool written =
        dlg.kind == CDataExportDlg::kPicture ? ExportPicture(dlg.path) : ExportText(dlg.path, dlg.kind, &tickList);
    if (!written) return;
    std::string text = kExported;
    // For a tick list the question gains a note to wait until the tick requests have stopped,
    // because opening the file earlier would show only part of the data.
    if (tickList) text += std::string(kTickNote1) + "\r\n\r\n" + kTickNote2;
    if (ShowMessage(GetSafeHwnd(), text.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        plat::OpenWithDesktop(dlg.path);  // the path is one argument, never a shell line
}

// ---- Replay -----------------------------------------------------------------------------------

void CComView::ToggleReplay() {
    if (screen != cm::kIntraday) return;
    UnitBase* main = UnitAt(cs::kMain);
    if (!main) return;
    // The request is the opposite of the current state: a running replay gives 0 (stop), an idle
    // one gives 1 (start).
    const UINT start = main->ProcessMsg(UNIT_REPLAY_STATE, 0, 0) == 1 ? 0 : 1;
    // The main unit is asked first because it can refuse, for instance when its data is
    // incomplete. Returning here leaves the other panes untouched, so they cannot replay without
    // it.
    if (main->ProcessMsg(UNIT_REPLAY, start, 0) == 0) {
        ShowMessage(GetSafeHwnd(), kReplayRefused, MB_ICONEXCLAMATION);
        return;
    }
    for (int slot : {cs::kLower, cs::kQuote})
        if (UnitBase* u = UnitAt(slot)) u->ProcessMsg(UNIT_REPLAY, start, 0);
    // The replay panel already runs (its Enter toggled the replay off and on): no second one.
    if (!start || IntradayReplayDlg::IsOpen()) return;
    autoPage = 0;
    SendMessage(UM_UNIT_NOTIFY, kReplayCursorCode, kReplayCursor);
    // DoModal returns only when the panel closes, so the panes, autoPage and the cursor have to be
    // set before this point.
    IntradayReplayDlg dlg(this);
    dlg.DoModal();
}
