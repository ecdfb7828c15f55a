#include "modules/trade_bridge.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/message_box.h"
#include "core/records.h"
#include "core/stock_kinds.h"
#include "platform/text.h"

TradeModuleSlots* g_pTradeModule = nullptr;
int g_TradeSignalMode = 0;
int g_TradeInFund = 0;
int g_ComboIndexOption = 0;

namespace {
// A count from the module, cut to the buffer.
int Cut(int n, int max) { return std::clamp(n, 0, std::max(0, max)); }
}  // namespace

bool IsTradeLoggedIn() {
    const TradeModuleSlots* t = g_pTradeModule;
    return t && t->present && t->loggedInState && (t->loggedInState(0, 0, 0) & 1) != 0;
}

bool IsTradeModuleReady(const InstrumentRecord* r) {
    // The exchanges' instruments only (a null record is allowed).
    return (r == nullptr || r->market <= 1) && IsTradeLoggedIn();
}

bool CanUseOneClickOrder(HWND owner) {
    if (IsTradeLoggedIn()) return true;
    if (g_pTradeModule && g_pTradeModule->present)
        ShowMessage(owner, "穹岱汐交易系统尚未登录!不能使用此功能", MB_OK | MB_ICONWARNING);
    return false;
}

int QueryTradeRecords(int form, const InstrumentRecord* r, int* count, TradeQueryRecord* out, int max) {
    if (count) *count = 0;
    const TradeModuleSlots* t = g_pTradeModule;
    if (!count || !out || !t || !t->present || !t->queryOrders) return 0;
    int n = 0;
    const int result = t->queryOrders(form, r, &n, out, max);
    *count = Cut(n, max);
    return result;
}

int QueryTradePositions(int form, int* count, TradePositionRecord* out, int max) {
    if (count) *count = 0;
    const TradeModuleSlots* t = g_pTradeModule;
    if (!count || !out || !t || !t->present || !t->queryPositions) return 0;
    int n = 0;
    const int result = t->queryPositions(form, &n, out, max);
    *count = Cut(n, max);
    return result;
}

int QueryPresetOrders(const InstrumentRecord* r, int* count, TradePresetRecord* out) {
    if (count) *count = 0;
    const TradeModuleSlots* t = g_pTradeModule;
    if (!count || !out || !r || !IsTradeLoggedIn() || !t->queryPresets) return 0;
    int n = 0;
    const int result = t->queryPresets(r, &n, out, kMaxTradePresets);
    *count = Cut(n, kMaxTradePresets);
    return result;
}

int QueryTradeDeals(int fromDate, int toDate, int* count, TradeDealRecord* out, int max) {
    if (count) *count = 0;
    const TradeModuleSlots* t = g_pTradeModule;
    if (!count || !out || !t || !t->present || !t->queryDeals) return 0;
    int n = 0;
    const int result = t->queryDeals(fromDate, toDate, &n, out, max);
    *count = Cut(n, max);
    return result;
}

int QueryFundAccount(std::string* account) {
    if (account) account->clear();
    const TradeModuleSlots* t = g_pTradeModule;
    if (!account || !t || !t->present || !t->fundAccount) return 0;
    int v = 0;
    t->fundAccount(&v, account);
    return v;
}

int CancelTradeOrder(plat::Window* view, const TradeQueryRecord& order) {
    const TradeModuleSlots* t = g_pTradeModule;
    if (!t || !t->cancel || !IsTradeLoggedIn()) return 0;
    return t->cancel(view, order);
}

bool IsComboIndexCode(const InstrumentRecord* r) {
    return r && g_ComboIndexOption && std::strncmp(r->code, "888", 3) == 0;
}

bool IsTradableKind(const InstrumentRecord* r) {
    const TradeModuleSlots* t = g_pTradeModule;
    if (!r || !t || !t->present || g_TradeSignalMode) return false;
    return IsComboIndexCode(r) || !IsIndexStock(r);
}

bool HasGridTrading() {
    const TradeModuleSlots* t = g_pTradeModule;
    return t && t->present && t->gridTrading && t->gridTrading() != 0;
}

bool HasDecisionSignalService() { return g_pTradeModule && g_pTradeModule->present && g_pTradeModule->decisionSignal; }

std::string MaskAccount(const std::string& account) {
    // By characters (code points of the UTF-8 text), not bytes.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < account.size(); ++i)
        if ((static_cast<unsigned char>(account[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= 4) return account;
    return std::string(starts.size() - 4, '*') + account.substr(starts[starts.size() - 4]);
}

std::string TradeText(const char* field, std::size_t size) {
    return plat::GbkToUtf8(std::string(field, ::strnlen(field, size)));
}
