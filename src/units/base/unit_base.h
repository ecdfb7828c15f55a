#pragma once
// The base of every display unit. A unit is not a window: a host view (the
// composite view, the custom-layout view, the grid view, a few dialogs) owns it
// in its unit table, gives it a rectangle of its client area and passes it
// paint requests, input, timers, replies and commands as unit messages
// (units/base/unit_messages.h). UI thread only.
//
// Writing a unit class:
// - construct the UnitBase part from the UnitCreateInfo the factory hands over;
// - answer UNIT_PAINT (15) by painting the whole unit rectangle through a
//   UnitCanvas (one off-screen picture, one copy to the host);
// - answer UNIT_REQUEST_DATA (5086) by asking for what it shows, or nothing;
//   a unit without an instrument (stockIndex -1) paints and never asks;
// - pass every other message on to UnitBase::ProcessMsg and return its answer;
//   a class that handles 5, 5084 or 5095 itself calls the base first;
// - register its constructor for its unit type in the table of unit_factory.h.
#include <cstdint>
#include <memory>
#include <string>

#include "core/records.h"
#include "core/session_clock.h"
#include "platform/dc.h"
#include "platform/types.h"

namespace plat {
class Window;
}

class StockDataManager;
class UnitBase;

inline constexpr int kMaxUnitSlots = 50;

// A host's unit table: the number of units in use, then the slots (null: empty).
struct UnitTable {
    int count = 0;
    UnitBase* units[kMaxUnitSlots] = {};
};

// What a factory hands to every unit constructor.
struct UnitCreateInfo {
    plat::Window* ownerView = nullptr;  // the host view's window
    std::uint32_t viewMode = 0;   // composite view: its view mode; custom-layout view: the page index
    UnitTable* unitTable = nullptr;
    int unitNo = 0;               // slot number; part of the unit's reply tags
    int unitType = 0;             // not kept by the base
    int unitStyle = 0;
    int inLayoutView = 0;         // 1 when the host is the custom-layout view
    int reserved = 0;             // 0 from the factories; 1 from the history-day dialog
    int viewFlag = 0;             // a flag of the composite view; 0 from the custom-layout view
    std::uint8_t isPlugin = 0;    // a unit of a plug-in module (types 50 .. 148)
    std::uint8_t pluginFollowsStock = 0;  // the module's own follow-the-instrument flag
};

class UnitBase {
public:
    // Copies the creation record; no rectangle, no instrument. A null record
    // leaves every field at its start value.
    explicit UnitBase(const UnitCreateInfo* info);
    virtual ~UnitBase();
    UnitBase(const UnitBase&) = delete;
    UnitBase& operator=(const UnitBase&) = delete;

    // The unit's message handler: 1 or a value for a message it handles, 0 for
    // the others. The base handles 5, 5084, 5085, 5095 and 5096.
    virtual int ProcessMsg(UINT message, UINT wParam, int lParam);
    // The deactivate hook: called on the active unit when the host makes another
    // one active. The base does nothing; the charts drop their cursor and drawing state.
    virtual void CancelDrawing() {}

    int IsPluginUnit() const { return static_cast<std::int8_t>(isPlugin); }
    int PluginFollowsStock() const { return static_cast<std::int8_t>(pluginFollowsStock); }
    // 1 while the host serving the instrument is connected (main or extended host).
    int IsHostOnline() const;
    // Extended instruments: 1 when the date of the third quote record lies before
    // the market's current trading day (a day that starts in the evening belongs
    // to the next date; one that runs past midnight still holds the previous date).
    int IsBeforeTradingDay(const ExtQuoteExtra* extQuote) const;
    // 1 while the unit has no area to draw in (width or height below 1).
    int IsAreaEmpty() const;

    // ---- Creation ---------------------------------------------------------------
    plat::Rect unitRect;  // in the host's client coordinates; set by 5
    plat::Window* ownerView = nullptr;
    std::uint32_t viewMode = 0;
    int unitNo = 0;
    UnitTable* unitTable = nullptr;
    int inLayoutView = 0;
    int reserved = 0;
    int viewFlag = 0;
    std::uint8_t isPlugin = 0;
    std::uint8_t pluginFollowsStock = 0;
    int unitStyle = 0;
    plat::Rect localRect;  // (0, 0, width, height)

    // ---- The instrument (5084); the flags mean something only while stockRecord is set
    std::int16_t stockIndex = -1;
    InstrumentRecord* stockRecord = nullptr;
    int isEquity = 1;
    std::uint16_t market = 0;
    int priceDecimals = 2;
    // Exchange instruments only.
    int isLocalIndex = 0, isExternStock = 0, isDelisted = 0;
    int isIndex = 0;
    int kindCode = 11;  // GetUnitStockKind
    int isBlockIndex = 0;
    int isSpecialIndex880 = 0;  // "880001" or "880002"
    // Extended instruments only.
    int isFHMarket = 0;
    int isKind3Plain = 0;       // kind 3 outside markets 23 .. 26
    int isKind3TL = 0;          // kind 3 while g_HasTL is on
    int isFundKind = 0;         // kinds 4, 8 .. 11, and 5 outside the "FH" market
    int isOpenFundOrHG = 0, isOpenFund = 0, isWealthProduct = 0;
    int isMarket23To26Or47 = 0;
    int isMarket50To53 = 0;
    // Exchange instruments only.
    int isBond = 0;
    int isType13Or2 = 0, isType3Or14 = 0, isType12Or1 = 0;
    int isShareType = 1;        // types 0, 7, 8, 9, 11, 18
    int isHs300Family = 0;      // indexes: 399300, 000300, 399903, 000903, or a block index
    int isSzComponent = 0;      // indexes: 399001
    int isShComposite = 0;      // indexes: 999999
    int isETF = 0;
    int isSzFundCode = 0;       // "1599.." or "16.."
    int isShFundCode = 0;       // '5' then not '0'
    int isType6Or17 = 0;        // and neither fund-code flag
    std::uint32_t historyDate = 0;  // 5095; 0 = today
    int noPriceLimit = 0;       // a first-day instrument
    int isThreeDecimalFund = 0;
    int isHs300Member = 0;
    int isMarginMember = 0;
    int isExtended = 0;         // running index 10000 or more
    TradingSessions sessions{};
    int sessionMinutes = 0;
    TradingTimeRecord* extTimeRecord = nullptr;  // extended instruments; null otherwise
    int indexClass = -1;        // 0 999999, 1 399001, 2 399106, 3 399300 / 000300, 4 399005, 5 399006
    int hasDeepData = 0;        // exchange non-indexes, extended kind 2
    int extHostDeclined = 0;    // the extended host was once not connected: never asked again

    std::string title;

private:
    void SetRect(UINT wParam, int lParam);
    void SetStock(UINT wParam);
    void ClearStockFlags();
    // Takes the record of `index`, else of `fallback` (the unit then shows that
    // index), with its market, decimals and kind code; null when neither exists.
    InstrumentRecord* AdoptRecord(int index, int fallback, InstrumentRecord* (StockDataManager::*get)(int));
    void SetExchangeStock(int index);
    void SetExtendedStock(int index);
    void SetHistoryDate(std::uint32_t date);
};

// The paint convention of every unit: an off-screen picture of the unit's size,
// filled with the background (brush 6) and in transparent mode, drawn in local
// coordinates; the destructor copies it to the host view at the unit's corner.
// Dc() is null when there is nothing to paint on (no host window, no area).
class UnitCanvas {
public:
    explicit UnitCanvas(const UnitBase& unit);
    ~UnitCanvas();
    UnitCanvas(const UnitCanvas&) = delete;
    UnitCanvas& operator=(const UnitCanvas&) = delete;

    plat::Dc* Dc() { return dc_.get(); }
    const plat::Bitmap& Picture() const { return picture_; }

private:
    const UnitBase& unit_;
    plat::Bitmap picture_;
    std::unique_ptr<plat::Dc> dc_;
};
