/*
 * Keeps the state that display units share and gives them an off-screen surface to paint on.
 * Messages arrive in ProcessMsg, which sets the rectangle, the instrument or the history date.
 * Choosing an instrument first resets its flags, then takes the record from the store and fills
 * them again along the exchange or the extended path. The history date is compared with the
 * current instrument's date, so the instrument has to be set first. A UnitCanvas prepares its
 * picture in the constructor and copies it to the host in the destructor.
 */
#include "units/base/unit_base.h"

#include <cmath>
#include <cstring>

#include "blocks/margin_list.h"
#include "comm/comm_globals.h"
#include "comm/supervision.h"
#include "controls/draw_helper.h"
#include "controls/tooltips.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/stock_kinds.h"
#include "core/stock_minute_index.h"
#include "platform/window.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_messages.h"

namespace {

constexpr int kFallbackStock = 14;       // shown when an exchange index no longer exists
constexpr int kBackgroundBrush = 6;

// Matches the whole code, bounded by the field size in case the field is filled without a
// terminator. CodeStarts compares the prefix only: 159915 passes for 1599 there, but not here.
bool CodeIs(const InstrumentRecord& r, const char* code) {
    return std::strncmp(r.code, code, sizeof(r.code)) == 0;
}
bool CodeStarts(const InstrumentRecord& r, const char* prefix) {
    return std::strncmp(r.code, prefix, std::strlen(prefix)) == 0;
}

// The date lies inside a raw byte block, so it is copied out; reading it through a cast pointer
// could be misaligned.
std::uint32_t ExtQuoteDate(const ExtQuoteExtra& q) {
    std::uint32_t d;
    std::memcpy(&d, q.bytes + kExtQuoteDateOffset, sizeof(d));
    return d;
}

}  // namespace

UnitBase::UnitBase(const UnitCreateInfo* info) {
    if (!info)
        return;
    ownerView = info->ownerView;
    viewMode = info->viewMode;
    unitNo = info->unitNo;
    unitTable = info->unitTable;
    inLayoutView = info->inLayoutView;
    reserved = info->reserved;
    viewFlag = info->viewFlag;
    isPlugin = info->isPlugin;
    pluginFollowsStock = info->pluginFollowsStock;
    unitStyle = info->unitStyle;
}

UnitBase::~UnitBase() = default;

int UnitBase::ProcessMsg(UINT message, UINT wParam, int lParam) {
    switch (message) {
    case UNIT_SET_RECT:
        SetRect(wParam, lParam);
        return 1;
    case UNIT_SET_STOCK:
        SetStock(wParam);
        return 1;
    case UNIT_GET_STOCK:
        return stockIndex;
    case UNIT_SET_HISDATE:
        SetHistoryDate(wParam);
        return 1;
    case UNIT_GET_HISDATE:
        return static_cast<int>(historyDate);
    default:
        return 0;
    }
}

int UnitBase::IsHostOnline() const { return isExtended ? g_ExtHostOnline.load() : g_MainHostOnline; }

int UnitBase::IsAreaEmpty() const { return localRect.Width() < 1 || localRect.Height() < 1 ? 1 : 0; }

int UnitBase::IsBeforeTradingDay(const ExtQuoteExtra* extQuote) const {
    if (!extQuote)
        return 0;
    plat::SystemTime now;
    const int minute = GetAdjustedLocalTimeExt(now);
    const long long today = now.wYear * 10000LL + now.wMonth * 100 + now.wDay;
    const long long d = ExtQuoteDate(*extQuote);
    const int before = d < today ? 1 : 0;
    // dayEnd counts minutes from midnight and exceeds 1440 when the session runs into the next
    // day. Without such a session the date comparison alone decides.
    if (!extTimeRecord || extTimeRecord->dayEnd <= 1440)
        return before;
    // With dayStart 1080, a quote dated today gives 0 at minute 1000 and 1 from minute 1080 on.
    if (market == 50) {
        // A trading day that starts in the evening belongs to the next date.
        if (d == today)
            return minute >= extTimeRecord->dayStart ? 1 : before;
        return before;
    }
    // Past midnight the previous day's session still runs until its end.
    if (before && minute < extTimeRecord->dayEnd - 1440)
        return 0;
    // With dayEnd 1590, a quote dated yesterday gives 0 at minute 100 but 1 from minute 150 on.
    return before;
}

void UnitBase::SetRect(UINT wParam, int lParam) {
    // wParam packs x and y, lParam width and height, low word first. A size of 0xFFFF in either
    // dimension replaces both, so 300 by 0xFFFF becomes 19 by 19.
    const int x = LOWORD(wParam), y = HIWORD(wParam);
    int width = LOWORD(static_cast<std::uint32_t>(lParam)), height = HIWORD(static_cast<std::uint32_t>(lParam));
    // What the hosts send before a unit has a size.
    if (width == 0xFFFF || height == 0xFFFF)
        width = height = 19;
    unitRect = plat::Rect{x, y, x + width, y + height};
    localRect = plat::Rect{0, 0, width, height};
}

// Each path fills only its own flags, so whatever is not reset here would survive from the
// previous instrument. historyDate and extHostDeclined are left alone and carry over.
void UnitBase::ClearStockFlags() {
    stockRecord = nullptr;
    isEquity = 0;
    isLocalIndex = isExternStock = isDelisted = 0;
    isIndex = isBlockIndex = isSpecialIndex880 = 0;
    isFHMarket = isKind3Plain = isKind3TL = isFundKind = 0;
    isOpenFundOrHG = isOpenFund = isWealthProduct = 0;
    isMarket23To26Or47 = isMarket50To53 = 0;
    isBond = isType13Or2 = isType3Or14 = isType12Or1 = 0;
    isShareType = 1;
    isHs300Family = isSzComponent = isShComposite = 0;
    isETF = isSzFundCode = isShFundCode = isType6Or17 = 0;
    noPriceLimit = isThreeDecimalFund = isHs300Member = isMarginMember = 0;
    isExtended = 0;
    sessions = TradingSessions{};
    sessionMinutes = 0;
    extTimeRecord = nullptr;
    indexClass = -1;
    hasDeepData = 0;
    market = 0;
    priceDecimals = 2;
    kindCode = 11;
}

void UnitBase::SetStock(UINT wParam) {
    if (g_pToolTipManager)
        g_pToolTipManager->Deactivate();
    // The low word is read as signed, so 0xFFFF becomes -1, no instrument; the unit then keeps the
    // cleared flags and a null record.
    stockIndex = static_cast<std::int16_t>(LOWORD(wParam));
    ClearStockFlags();
    if (stockIndex == -1)
        return;
    if (stockIndex < StockDataManager::kExtBase)
        SetExchangeStock(stockIndex);
    else
        SetExtendedStock(stockIndex);
}

// After success the caller must work with the returned record and stockIndex, not with the index
// it passed, since the fallback may have replaced it. A non-null result also proves that the store
// exists. The kind code is read from stockIndex and so has to follow the fallback.
InstrumentRecord* UnitBase::AdoptRecord(int index, int fallback, InstrumentRecord* (StockDataManager::*get)(int)) {
    StockDataManager* store = g_pStockDataManager;
    if (!store)
        return nullptr;
    InstrumentRecord* r = (store->*get)(index);
    if (!r) {
        // An index that no longer exists shows a real instrument instead of nothing.
        stockIndex = static_cast<std::int16_t>(fallback);
        r = (store->*get)(fallback);
        if (!r)
            return nullptr;
    }
    stockRecord = r;
    market = r->market;
    priceDecimals = GetPriceDecimals(r);
    kindCode = GetUnitStockKind(stockIndex);
    return r;
}

void UnitBase::SetExchangeStock(int index) {
    StockDataManager* store = g_pStockDataManager;
    InstrumentRecord* r = AdoptRecord(index, kFallbackStock, &StockDataManager::GetStockByIndex);
    if (!r)
        return;
    isEquity = IsEquityCode(r->market, r->code) ? 1 : 0;
    isIndex = IsIndexStock(r) ? 1 : 0;
    isBlockIndex = IsBlockIndexCode(r->code, 1) ? 1 : 0;
    isSpecialIndex880 = CodeIs(*r, "880001") || CodeIs(*r, "880002");
    isLocalIndex = IsLocalIndexCode(r) ? 1 : 0;
    isExternStock = IsExternStockCode(r) ? 1 : 0;
    isDelisted = IsDelistedStockCode(r) ? 1 : 0;

    if (isIndex) {
        isHs300Family = CodeIs(*r, "399300") || CodeIs(*r, "000300") || CodeIs(*r, "399903") ||
                        CodeIs(*r, "000903") || isBlockIndex;
        isSzComponent = CodeIs(*r, "399001");
        isShComposite = CodeIs(*r, "999999");
        // The number of the matching row becomes indexClass, so the row order must not change;
        // 399300 and 000300 both give 3. An index that is not listed keeps -1.
        static constexpr const char* kClassCodes[][2] = {{"999999", nullptr}, {"399001", nullptr},
                                                          {"399106", nullptr}, {"399300", "000300"},
                                                          {"399005", nullptr}, {"399006", nullptr}};
        for (int c = 0; c < 6; ++c)
            if (CodeIs(*r, kClassCodes[c][0]) || (kClassCodes[c][1] && CodeIs(*r, kClassCodes[c][1]))) {
                indexClass = c;
                break;
            }
    }

    const int t = GetStockType(r->market, r->code);
    isBond = IsBondType(t) ? 1 : 0;
    isType13Or2 = t == 13 || t == 2;
    isType3Or14 = t == 3 || t == 14;
    isType12Or1 = t == 12 || t == 1;
    isShareType = t == 0 || t == 7 || t == 8 || t == 9 || t == 11 || t == 18;
    isETF = IsETF(r) ? 1 : 0;
    isSzFundCode = CodeStarts(*r, "1599") || CodeStarts(*r, "16");
    isShFundCode = r->code[0] == '5' && r->code[1] != '0';
    // The fund-code flags take precedence over the type, so they have to be computed first.
    isType6Or17 = (t == 6 || t == 17) && !isSzFundCode && !isShFundCode;

    if (r->name[0] == 'N') {
        noPriceLimit = 1;  // first trading day: no daily limit
    } else if (r->prevClose > 0.0001f) {
        // An open more than 11 percent away from the previous close also sets the flag. With a
        // previous close of 10.00, an open of 11.20 sets it and 11.05 does not. The quote's
        // previous close is preferred to the record's, and an open of 0.1 or less leaves the flag
        // at 0.
        QuoteRecord q{};
        store->GetCurrentQuote(r, &q);
        const float prev = q.prevClose > 0.0001f ? q.prevClose : r->prevClose;
        noPriceLimit = q.open > 0.1f && std::fabs(q.open - prev) > prev * 0.11f;
    }

    sessions = r->market == 0 ? g_SessionTimesSZ : g_SessionTimesSH;
    sessionMinutes = GetSessionMinutes(&sessions);
    isThreeDecimalFund = IsThreeDecimalFund(r) ? 1 : 0;
    hasDeepData = isIndex ? 0 : 1;
    // An empty hook gives 0.
    const auto& hs300 = GetMarketCategoryHooks().isHs300Stock;
    isHs300Member = hs300 && hs300(stockIndex) ? 1 : 0;
    isMarginMember = IsMarginStock(stockIndex) ? 1 : 0;
}

void UnitBase::SetExtendedStock(int index) {
    // The refusal is remembered for the life of the unit, not per instrument. It does not end the
    // method: the record is still looked up in the store.
    if (!extHostDeclined) {
        int ok = 1;
        EnsureExtMarketConnected(1, &ok);
        if (!ok)
            extHostDeclined = 1;
    }
    StockDataManager* store = g_pStockDataManager;
    InstrumentRecord* r = AdoptRecord(index, StockDataManager::kExtBase, &StockDataManager::GetExtStockByIndex);
    if (!r)
        return;
    isExtended = 1;
    isEquity = 1;
    const int kind = r->kind;
    isFHMarket = IsFHMarketStock(r) ? 1 : 0;
    isKind3Plain = kind == 3 && !IsMarket23To26(r->market);
    isKind3TL = kind == 3 && g_HasTL != 0;
    // Kind 5 depends on isFHMarket, which must be set before this line.
    isFundKind = kind == 4 || (kind >= 8 && kind <= 11) || (kind == 5 && !isFHMarket);
    isMarket23To26Or47 = IsMarket23To26Or47(r->market) ? 1 : 0;
    isMarket50To53 = IsKindChar2To5(r->market) ? 1 : 0;

    extTimeRecord = store->GetExtTradingTime(r->timeTable);
    sessions = TradingSessions{};
    BuildExtSessions(extTimeRecord, &sessions);
    sessionMinutes = GetSessionMinutes(&sessions);
    hasDeepData = kind == 2;
    isOpenFundOrHG = IsOpenFundOrHG(r) ? 1 : 0;
    isOpenFund = IsOpenFund(r) ? 1 : 0;
    isWealthProduct = IsWealthProduct(r) ? 1 : 0;
}

// For an extended instrument, today is the date its quote carries, not g_DataDate. If that quote
// is dated 20240315, a request for 20240315 is stored as 0.
void UnitBase::SetHistoryDate(std::uint32_t date) {
    historyDate = date;
    std::uint32_t today = static_cast<std::uint32_t>(g_DataDate);
    if (isExtended && stockRecord && g_pStockDataManager) {
        QuoteRecord q{};
        ExtQuoteExtra extra{};
        g_pStockDataManager->GetCurrentQuote(stockRecord, &q, nullptr, &extra);
        today = ExtQuoteDate(extra);
    }
    if (date == today)
        historyDate = 0;
}

// ---- Painting ------------------------------------------------------------------------

UnitCanvas::UnitCanvas(const UnitBase& unit) : unit_(unit) {
    // Each early return leaves dc_ null, which the destructor checks and painting code has to test
    // through Dc().
    if (!unit.ownerView || !unit.ownerView->IsWindow() || unit.IsAreaEmpty())
        return;
    if (!picture_.Create(unit.localRect.Width(), unit.localRect.Height()))
        return;
    dc_ = std::make_unique<plat::Dc>(picture_);
    if (const plat::Brush* bg = g_DrawHelper.Brush(kBackgroundBrush))
        dc_->FillRect(unit.localRect, bg);
    dc_->SetBkMode(TRANSPARENT);
}

UnitCanvas::~UnitCanvas() {
    if (!dc_)
        return;
    // The drawing Dc is closed before a second one opens on the same picture. The host is checked
    // again because its window may have gone since the constructor ran.
    dc_.reset();
    plat::Window* host = unit_.ownerView;
    if (!host || !host->IsWindow())
        return;
    if (plat::Dc* dc = host->GetDC()) {
        // unitRect is read through the reference only now, so the unit must outlive its canvas.
        plat::Dc src(picture_);
        dc->BitBlt(unit_.unitRect.left, unit_.unitRect.top, picture_.Width(), picture_.Height(), &src, 0, 0,
                   SRCCOPY);
        host->ReleaseDC(dc);
    }
}
