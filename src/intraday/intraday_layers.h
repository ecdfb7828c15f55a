#pragma once
// The drawing layers of the intraday chart's third pane (pane kinds 5..12) and
// the indicator pane, which shares their base. The unit owns one of each layer
// and two indicator panes; it hands them the pane's area, the records of their
// kind, the value range and the slots to draw in, and calls Draw.
//
//   kind  title         layer  records
//   5     资金驱动力     C      order statistics (OrderStatRecord)
//   6     资金搏弈       C      order statistics
//   7     大单动向       C      order statistics
//   8     涨跌动因       B      order statistics
//   9     大单差分       B      order statistics
//   10    总买总卖       D      order-book minutes (OrderBookMinute)
//   11    净挂净撤       A      order-book minutes
//   12    撤单累计       A      order-book minutes
//
// Slots: x(s) = left + trunc(s * width / slotCount). Record i of a layer sits in
// slot s = slotOffset - firstRecord + i: its line segment runs from x(s) at the
// value of record i - 1 to x(s + 1) at its own value, its bar stands at x(s + 1).
// The order statistics are read through GetCoreHooks().orderFlowStats.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/records.h"
#include "formula/formula_calc.h"
#include "intraday/intraday_records.h"
#include "platform/dc.h"
#include "platform/types.h"

struct PaneOutputs;  // what one Draw of the indicator pane opens (intraday_pane_draw.cpp)

class IntradayLayer {
public:
    IntradayLayer() = default;
    virtual ~IntradayLayer() = default;
    IntradayLayer(const IntradayLayer&) = delete;
    IntradayLayer& operator=(const IntradayLayer&) = delete;

    // The records of the layer's kind (the array stays the unit's; layer B
    // rewrites its empty minutes). 0 in the base, 1 in the layers.
    virtual int SetData(void* records, int count);
    // Recomputes what the object derives from its data; 0 (the indicator pane computes its lines).
    virtual int Calc();
    // 0 when nothing was drawn (no records, no slots, a range narrower than 0.9999).
    virtual int Draw(plat::Dc* dc, int paneKind);

    // Also sets the clip rectangle to the area. Negative sizes are stored as 0.
    void SetArea(int x, int width, int y, int height);
    void SetClipRect(const plat::Rect& clip);
    // Records from firstRecord on are drawn; record i at slot slotOffset - firstRecord + i.
    void SetWindow(int slotCount, int slotOffset, int firstRecord);
    // The range of a served kind (layer D takes any kind as kind 10's).
    virtual void SetRange(double max, double min, int paneKind);
    // The bottom for a range narrower than 0.9999 or a kind the layer does not serve.
    int ValueToY(double value, int paneKind) const;

    int RecordCount() const { return recordCount_; }
    int SlotCount() const { return slotCount_; }
    int SlotOffset() const { return slotOffset_; }
    int FirstRecord() const { return firstRecord_; }
    const plat::Rect& ClipRect() const { return clip_; }
    // x of a slot.
    int SlotX(long long slot) const;

protected:
    // The served kinds, in order, and their ranges.
    static constexpr int kMaxKinds = 3;
    void Serve(std::initializer_list<int> kinds);
    // SetData of the layers: the unit's array and its count (at most a day's minutes).
    int KeepRecords(void* records, int count);
    int KindSlot(int paneKind) const;
    // The range of a served kind that is at least 0.9999 wide; false otherwise.
    bool RangeOf(int paneKind, double* max, double* min) const;
    // The checks every Draw starts with: 0 and 1 are Draw's answers, -1 go on.
    int DrawGuard(int paneKind) const;
    int Middle() const { return top_ + height_ / 2; }
    // A y kept within a few pane heights (never an unchecked conversion).
    int PixelY(double y) const;
    // Segments from record first + 1 on, of value(i - 1) to value(i).
    template <class Value>
    void Segments(plat::Dc* dc, int paneKind, Value value) const;
    // The segments of `a` in pen 10 and of `b` in pen 11.
    template <class A, class B>
    void TwoLines(plat::Dc* dc, int paneKind, A a, B b) const;
    // Bars from the middle to y((max + min + d) / 2), d = buy - sell: in the rising
    // colour when d > 0 (the falling colour otherwise), or the other way round.
    template <class Buy, class Sell>
    void DifferenceBars(plat::Dc* dc, int paneKind, Buy buy, Sell sell, bool risingWhenMore) const;

    int left_ = 0, width_ = 0, top_ = 0, height_ = 0;
    int slotOffset_ = 0, firstRecord_ = 0, slotCount_ = 0;
    plat::Rect clip_;
    int recordCount_ = 0;
    void* records_ = nullptr;
    int kinds_[kMaxKinds] = {-1, -1, -1};
    double max_[kMaxKinds] = {}, min_[kMaxKinds] = {};
};

// Layer C: 资金驱动力, 资金搏弈, 大单动向 (order statistics, kinds 5..7).
class IntradayFundLayer : public IntradayLayer {
public:
    IntradayFundLayer() { Serve({5, 6, 7}); }
    int SetData(void* records, int count) override;
    int Draw(plat::Dc* dc, int paneKind) override;

private:
    void DrawIncrementBars(plat::Dc* dc) const;
};

// Layer B: 涨跌动因, 大单差分 (order statistics, kinds 8 and 9).
class IntradayCauseLayer : public IntradayLayer {
public:
    IntradayCauseLayer() { Serve({8, 9}); }
    int SetData(void* records, int count) override;
    // Minutes without statistics (scale below 0.0001) first take the previous
    // minute's record, in the unit's array.
    int Draw(plat::Dc* dc, int paneKind) override;
};

// Layer D: 总买总卖 (order-book minutes, kind 10).
class IntradayBookLayer : public IntradayLayer {
public:
    IntradayBookLayer() { Serve({10}); }
    int SetData(void* records, int count) override;
    void SetRange(double max, double min, int paneKind) override;
    int Draw(plat::Dc* dc, int paneKind) override;
};

// Layer A: 净挂净撤, 撤单累计 (order-book minutes, kinds 11 and 12).
class IntradayCancelLayer : public IntradayLayer {
public:
    IntradayCancelLayer() { Serve({11, 12}); }
    int SetData(void* records, int count) override;
    int Draw(plat::Dc* dc, int paneKind) override;
};

// An indicator of the formula engine computed over the minutes and drawn into
// the lower pane (style 1) or over the price pane. The records are the engine's
// 35-byte bars (calc::CalcBarRecord); record i is drawn at slot i - first + 1,
// whatever the slot offset (the records cover every day of a multi-day chart).
// The lines come from g_pFormulaCalcData and go back to it.
class IntradayIndicatorPane : public IntradayLayer {
public:
    static constexpr int kLineSlots = fcalc::kCalcLineSlots;  // 50
    static constexpr int kHeadroom = 360;                     // records of growth kept free

    // Starts with the indicator "MACD".
    IntradayIndicatorPane();
    // Hands every line slot back (null ones too).
    ~IntradayIndicatorPane() override;

    // The indicator by its acronym; 0 (no indicator) when the engine does not know it.
    int SetIndicator(const std::string& acronym);
    // Copies `count` engine bars and computes; 0 for no records, no instrument or
    // count not above 0 (the pane then holds no records).
    int LoadData(const std::uint8_t* records, int count, const InstrumentRecord* instrument);
    // Computes the lines over the records; always 0.
    int Calc() override;
    // Widens nothing: runs the range computation with (*max, *min) as the range
    // of the fixed-position drawings; when a value was found writes the pane's
    // range back and answers 1, else leaves them and answers 0.
    int GetValueRange(double* max, double* min, int unused);
    // The lines, or the reason the intraday chart cannot show the indicator.
    int Draw(plat::Dc* dc, int unused) override;
    // y of a value in the pane's range (flipped with the intraday flip switch).
    int ValueToY(double v) const;
    // The record under x for the title; 0 (no record) without slots or width.
    int LocateCursor(int x);
    // "MACD(12,26,9)  DIF:0.12  DEA:0.10  MACD:0.04  ": the acronym, parameters
    // and each listed line's value at the cursor's record (the last without one).
    std::string GetTitle();
    std::string GetAcronym() const;

    // What the pane holds.
    int BarCount() const { return barCount_; }
    int Capacity() const { return capacity_; }
    int IndicatorNo() const { return indicatorNo_; }
    int LineCount() const { return lineCount_; }
    bool Computed() const { return computed_ != 0; }
    int CursorIndex() const { return cursorIndex_; }
    float ValueMax() const { return valueMax_; }
    float ValueMin() const { return valueMin_; }
    const float* Line(int i) const { return i >= 0 && i < kLineSlots ? lines_[i] : nullptr; }
    const calc::tag_INDEXINFO& Info() const { return info_; }
    // The message the pane shows in place of its lines; null when it draws them.
    const char* RefusalText() const;

private:
    int ComputeRange(bool callerRange, double callerMax, double callerMin);
    bool Unshowable() const;  // refused by the range and the title (not for future data)
    bool CanShow() const;     // records, indicator, lines and slots, and not unshowable
    void FreeLines();
    int XOf(int i) const;  // x of record i
    int LineDrawKind(int i) const;
    bool Value(int line, int series, int bar, float* v) const;
    float Element(int line, long long at) const;
    int Drawable() const { return dataLoaded_ && indicatorSet_ && computed_ && slotCount_ >= 1; }

    // Drawing (intraday_pane_draw.cpp).
    void DrawLine(plat::Dc* dc, int i, COLORREF colour, int width, PaneOutputs& out);
    void DrawCurve(plat::Dc* dc, int i, COLORREF colour, int width, bool dotted) const;
    void DrawSticks(plat::Dc* dc, int i, COLORREF colour, int width, int style) const;
    void DrawDots(plat::Dc* dc, int i, COLORREF colour, int style) const;
    void DrawCandles(plat::Dc* dc, int i) const;
    void DrawStickLines(plat::Dc* dc, int i, COLORREF colour) const;
    void DrawIcons(plat::Dc* dc, int i) const;
    void DrawBand(plat::Dc* dc, int i) const;
    void DrawPlaced(plat::Dc* dc, int i, int kind, COLORREF colour, PaneOutputs& out) const;
    void DrawBackground(plat::Dc* dc, int i, PaneOutputs& out) const;
    void DrawRectRel(plat::Dc* dc, int i) const;

    std::uint16_t market_ = 0;
    char code_[7] = {};
    BOOL dataLoaded_ = 0;
    BOOL indicatorSet_ = 0;
    BOOL computed_ = 0;
    int indicatorNo_ = -1;
    int cursorIndex_ = -1;
    std::unique_ptr<calc::CalcBarRecord[]> bars_;
    int barCount_ = 0;
    int capacity_ = 0;
    calc::tag_INDEXINFO info_{};
    std::string title_;
    int lineCount_ = 0;
    float* lines_[kLineSlots] = {};
    float valueMax_ = 0, valueMin_ = 0;
};
