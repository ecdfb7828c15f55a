// The condition-alert entry of the main frame.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "app/frame/alert_engine.h"
#include "app/frame/frame_commands.h"
#include "comm/main_frame_replies.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/price_volume_alert_dlg.h"

namespace {

const char* const kTextNoHost = "没有连接行情,不能使用此功能!";
const char* const kTextTooMany = "条件预警的品种太多,不能再加入!";
const char* const kTextAskOpen = "条件预警还没有打开,您是否想打开?";
const char* const kTextAskOpenLine = "条件预警还没有打开,您是否想打开?\r\n\r\n画线预警仅当条件预警打开后才生效";

// The percent a threshold shows, and what it is stored as: hundredths, rounded
// as the table always was (+0.51), kept inside the u16 field.
double ThresholdPercent(std::uint16_t stored) { return stored / 100.0; }
std::uint16_t StoredThreshold(double percent) {
    const double v = percent * 100.0 + 0.51;
    if (!(v > 0)) return 0;
    if (v >= 65535.0) return 65535;
    return static_cast<std::uint16_t>(v);
}

// The record's code may fill its field without a terminator, hence the longer buffer. The market
// is narrowed as it was when stored, so both sides compare alike.
bool SameEntry(const AlertStockRecord& r, const InstrumentRecord& s) {
    char code[sizeof r.code + 1] = {};
    std::memcpy(code, r.code, sizeof r.code);
    return r.market == static_cast<std::int8_t>(s.market) && std::strcmp(code, s.code) == 0;
}

// Asks only while the switch is off and the host is online; any answer but Yes leaves the switch
// alone.
void AskToSwitchOn(plat::FrameWnd* frame, const char* question) {
    if (g_TjWarnSwitch.load() == 0 && g_MainHostOnline &&
        ShowMessage(frame->GetSafeHwnd(), question, MB_YESNO | MB_ICONINFORMATION) == IDYES)
        g_TjWarnSwitch = 1;
}

// BuildStockList takes the table lock itself and the mutex is not recursive, so callers must have
// released it.
void RebuildAlertList() {
    GetAlertEngine().BuildStockList();
    g_AlertPassCount = 0;
}

}  // namespace

// Finds or appends the active stock's entry, lets the user edit a copy of its values, then stores,
// removes or leaves the entry according to the answer. The table lock is taken in separate short
// stretches and is not held while a dialog is open; the slot number carries the entry from one
// stretch to the next.
void AddConditionAlert(plat::FrameWnd* frame) {
    if (!g_MainHostOnline) {
        ShowMessage(frame->GetSafeHwnd(), kTextNoHost, MB_OK | MB_ICONWARNING);
        return;
    }
    const int index = GetFrameAuxServices().activeViewStock();
    const InstrumentRecord* stock = index >= 0 && g_pStockDataManager ? g_pStockDataManager->GetStockByIndex(index) : nullptr;
    if (stock == nullptr) return;
    std::mutex& lock = GetAlertEngine().TableLock();
    int slot = -1;
    bool added = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Sized to the limit up front, so that each slot below kMaxAlertStocks can be indexed.
        if (g_AlertStocks.size() < static_cast<std::size_t>(kMaxAlertStocks)) g_AlertStocks.resize(kMaxAlertStocks);
        const int count = std::clamp(g_AlertStockCount, 0, kMaxAlertStocks);
        for (int i = 0; i < count && slot < 0; ++i)
            if (SameEntry(g_AlertStocks[static_cast<std::size_t>(i)], *stock)) slot = i;
        // With three entries and no match, the new one goes to slot 3 and the count becomes 4. In
        // a full table the slot stays -1, which leads to the message below.
        if (slot < 0 && count < kMaxAlertStocks) {
            AlertStockRecord r{};
            // The record starts zeroed and its last byte is not written, so the code stays
            // terminated.
            std::strncpy(r.code, stock->code, sizeof r.code - 1);
            r.market = static_cast<std::int8_t>(stock->market);
            g_AlertStocks[static_cast<std::size_t>(count)] = r;
            g_AlertStockCount = count + 1;
            slot = count;
            added = true;
        }
    }
    if (slot < 0) {
        ShowMessage(frame->GetSafeHwnd(), kTextTooMany, MB_OK | MB_ICONWARNING);
        return;
    }
    PriceVolumeAlertValues values;
    {
        std::lock_guard<std::mutex> guard(lock);
        const AlertStockRecord& r = g_AlertStocks[static_cast<std::size_t>(slot)];
        values.upperPrice = r.upperPrice;
        values.lowerPrice = r.lowerPrice;
        values.editFlag1 = r.editFlag1;
        values.editFlag2 = r.editFlag2;
        values.maAlert = r.maAlert;
        values.premiumPercent = ThresholdPercent(r.premium);
        values.turnoverPercent = ThresholdPercent(r.turnover);
    }
    // The alert thread leaves the table alone while the entry is edited.
    const int wasOn = g_TjWarnSwitch.exchange(0);
    PriceVolumeAlertDlg dlg(frame, index, values, 1, 1);
    const INT_PTR answer = dlg.DoModal();
    // Put back before AskToSwitchOn, which tests this switch and would otherwise find it off after
    // every edit.
    g_TjWarnSwitch = wasOn;
    if (answer == IDOK) {
        {
            std::lock_guard<std::mutex> guard(lock);
            AlertStockRecord& r = g_AlertStocks[static_cast<std::size_t>(slot)];
            r.upperPrice = dlg.values.upperPrice;
            r.lowerPrice = dlg.values.lowerPrice;
            r.editFlag1 = dlg.values.editFlag1;
            r.editFlag2 = dlg.values.editFlag2;
            r.maAlert = dlg.values.maAlert;
            r.premium = StoredThreshold(dlg.values.premiumPercent);
            r.turnover = StoredThreshold(dlg.values.turnoverPercent);
        }
        AskToSwitchOn(frame, kTextAskOpen);
        // Runs after the guard's block has closed, because the rebuild locks the table again.
        RebuildAlertList();
        if (CurrentViewValid()) {
            plat::Window* com = GetFrameAuxServices().activeComView();
            if (IsViewOfClass(com, "CComView")) com->SendMessage(kComViewAlertsChanged);
        }
        return;
    }
    // Everything but OK arrives here: a cancelled addition, a cancelled edit or a request to
    // delete.
    std::lock_guard<std::mutex> guard(lock);
    if (added) {
        // A cancelled addition leaves no trace.
        g_AlertStocks[static_cast<std::size_t>(slot)] = AlertStockRecord{};
        // The new entry was the last one, so its slot number equals the count before the addition.
        g_AlertStockCount = slot;
        return;
    }
    if (!dlg.deleteRequested) return;
    // Marks the entry for the sweep below, which removes every record bearing this code.
    std::strcpy(g_AlertStocks[static_cast<std::size_t>(slot)].code, "-1");
    // Going backwards, the records that move down have already been examined, so none is skipped.
    // With four entries and slot 1 marked, entries 2 and 3 move to 1 and 2, the count drops to 3
    // and slot 3 is blanked.
    for (int i = g_AlertStockCount - 1; i >= 0; --i) {
        if (std::strncmp(g_AlertStocks[static_cast<std::size_t>(i)].code, "-1", sizeof(AlertStockRecord::code)) != 0) continue;
        std::move(g_AlertStocks.begin() + i + 1, g_AlertStocks.begin() + g_AlertStockCount, g_AlertStocks.begin() + i);
        --g_AlertStockCount;
        g_AlertStocks[static_cast<std::size_t>(g_AlertStockCount)] = AlertStockRecord{};
    }
}

void DrawLineAdded(plat::FrameWnd* frame, int toolId) {
    // Other drawing tools have no bearing on alerts and cause neither the question nor a rebuild.
    if (toolId != kAlertLineTool) return;
    AskToSwitchOn(frame, kTextAskOpenLine);
    RebuildAlertList();
}
