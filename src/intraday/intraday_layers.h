#pragma once
// The drawing layers of the intraday chart's third pane (pane kinds 5..12) and
// the indicator pane, which shares their base. The unit owns one of each layer
// and two indicator panes; it hands them the pane's area, the records of their
// kind, the value range and the slots to draw in, and calls Draw.
//
// Declared here with the calls the unit makes; the drawing itself, the ranges
// and the indicator computation are "Intraday chart 3", which fills these
// bodies (until then every layer and pane draws nothing and holds no data).
#include <cstdint>
#include <string>

#include "core/records.h"
#include "intraday/intraday_records.h"
#include "platform/dc.h"
#include "platform/types.h"

class IntradayLayer {
public:
    IntradayLayer() = default;
    virtual ~IntradayLayer() = default;
    IntradayLayer(const IntradayLayer&) = delete;
    IntradayLayer& operator=(const IntradayLayer&) = delete;

    // The records of the layer's kind (the array stays the unit's); 1 when taken.
    virtual int SetData(const void* records, int count);
    virtual int Draw(plat::Dc* dc, int paneKind);

    void SetArea(int x, int width, int y, int height);
    void SetClipRect(const plat::Rect& clip);
    // Records from firstRecord on are drawn; record i at slot slotOffset - firstRecord + i.
    void SetWindow(int slotCount, int slotOffset, int firstRecord);
    void SetRange(double max, double min, int paneKind);
    int ValueToY(double value, int paneKind) const;

protected:
    int left_ = 0, width_ = 0, top_ = 0, height_ = 0;
    int slotOffset_ = 0, firstRecord_ = 0, slotCount_ = 0;
    plat::Rect clip_;
    int recordCount_ = 0;
    const void* records_ = nullptr;
};

// Layer C: 资金驱动力, 资金搏弈, 大单动向 (order statistics, kinds 5..7).
class IntradayFundLayer : public IntradayLayer {};
// Layer B: 涨跌动因, 大单差分 (order statistics, kinds 8 and 9).
class IntradayCauseLayer : public IntradayLayer {};
// Layer D: 总买总卖 (order-book minutes, kind 10).
class IntradayBookLayer : public IntradayLayer {};
// Layer A: 净挂净撤, 撤单累计 (order-book minutes, kinds 11 and 12).
class IntradayCancelLayer : public IntradayLayer {};

// An indicator computed by the formula engine over the minutes: the lower pane
// (style 1) and the one drawn over the price pane.
class IntradayIndicatorPane : public IntradayLayer {
public:
    // The indicator by its acronym; 0 when the formula engine does not know it.
    int SetIndicator(const std::string& acronym);
    // Records of the 35-byte indicator input; 0 for none or a null instrument.
    int LoadData(const std::uint8_t* records, int count, const InstrumentRecord* instrument);
    int Calc();
    // Widens *max / *min to the pane's range; 1 when it found a value.
    int GetValueRange(double* max, double* min, int unused);
    int LocateCursor(int x);
    std::string GetTitle();
    std::string GetAcronym() const;
};
