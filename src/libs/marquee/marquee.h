#pragma once
// The scrolling-information row: a child window that moves a strip of text items
// (information titles, notices) and instrument items (code, name, price, change)
// from right to left, one pixel per step on a window timer (so it follows the
// event loop's virtual time in tests). Driven through the operations of
// `Marquee`, in the order its users rely on. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

namespace marquee {

#pragma pack(push, 1)
// An information title or notice; text is NUL-padded, at most 255 characters used.
struct MarqueeTextItem {
    std::uint32_t kind = 0;    // 2 information title, 4 notice
    std::uint32_t number = 0;  // 1 for the first item
    char text[516] = {};
    COLORREF colour = 0;
};
// An instrument to show with its current figures.
struct MarqueeStockItem {
    std::int16_t market = 0;
    char code[20] = {};  // at most 19 characters used
    char name[20] = {};
    std::int32_t index = 0;  // running index in the instrument store
};
#pragma pack(pop)
static_assert(sizeof(MarqueeTextItem) == 528);
static_assert(sizeof(MarqueeStockItem) == 46);

// What the quote callback fills for an instrument item.
struct MarqueeQuote {
    double last = 0;       // 0 when there is no trade yet
    double prevClose = 0;
    int decimals = 2;
};
// True when `out` was filled; false shows the item without figures.
using MarqueeQuoteFn = bool (*)(const MarqueeStockItem& item, MarqueeQuote* out);

// Kinds accepted by NewMarquee: the fast and the slow row.
inline constexpr int kMarqueeFast = 197;
inline constexpr int kMarqueeSlow = 198;
// Property ids of SetProperty: that row's step time.
inline constexpr int kPropFastSpace = 0x1234;
inline constexpr int kPropSlowSpace = 0x1235;
// Scroll types: continuous horizontal scrolling, or one item at a time.
inline constexpr int kScrollContinuous = 0;
inline constexpr int kScrollByItem = 1;
// Info types: text items only, or text items followed by instrument items.
inline constexpr int kInfoText = 1;
inline constexpr int kInfoTextAndStocks = 2;

inline constexpr int kItemGap = 40;     // pixels between items
inline constexpr int kMinStepMs = 10;   // the fastest step
inline constexpr UINT_PTR kStepTimer = 1;

// Notifications: the row window posts message number = its control id to its parent,
// wParam = the clicked item's kind (2, 4; 0 for an instrument), lParam = its number
// (text items) or running index (instrument items).
class Marquee {
public:
    // The row's windows are made later, on the parent handed to the create operations.
    Marquee(plat::Window* parent, int kind);
    virtual ~Marquee();
    Marquee(const Marquee&) = delete;
    Marquee& operator=(const Marquee&) = delete;

    // TRUE: the new look (a separator mark in the second colour between items).
    virtual void SetStyleSwitch(BOOL newStyle);
    // Place of the row in the parent; an empty size hides it.
    virtual void SetBounds(int x, int y, int width, int height);
    // The row window (child of parent, control id); flags unused. FALSE on failure.
    virtual BOOL CreateRowWindow(HWND parent, UINT id, int flags);
    virtual void SetQuoteCallback(MarqueeQuoteFn fn);
    virtual void SetBackColor(COLORREF c);
    // Code and name, unchanged, rise, fall, information text, other.
    virtual void SetQuoteColors(COLORREF codeName, COLORREF flat, COLORREF rise, COLORREF fall, COLORREF info,
                                COLORREF other);
    virtual void SetSecondColor(COLORREF c);
    virtual void SetInfoType(int type);
    virtual void SetModeValue(int mode);
    // Pause in steps when an item's head reaches the left edge (by-item scrolling).
    virtual void SetStopTime(int steps);
    // Milliseconds per one-pixel step, read at the call (the pointer is not kept).
    virtual void SetSpaceTime(const int* ms);
    virtual void SetScrollType(int type);
    virtual void ClearTextItems();
    virtual void ClearStockItems();
    virtual void AddTextItem(const MarqueeTextItem* item);
    virtual void AddStockItem(const MarqueeStockItem* item);
    // Shows the items added since the last clear, scrolling in from the right.
    virtual void ApplyItems();
    // This row's property id sets its step time; other ids are ignored.
    virtual void SetProperty(int id, int value);
    // A small pause/resume box at the right end of the row (id posted on click).
    virtual BOOL CreateCompanionWindow(HWND parent, UINT id, int flags);

    // ---- Inspection ----
    int Kind() const { return kind_; }
    plat::Window* RowWindow() const;
    plat::Window* CompanionWindow() const;
    // Strip x at the row's left edge: starts at minus the row width, grows by one a step.
    int Offset() const { return offset_; }
    int StepMs() const { return stepMs_; }
    bool Paused() const { return paused_; }
    void SetPaused(bool on);
    int StripWidth() const { return stripWidth_; }
    // Texts of the shown strip in order, as drawn.
    std::vector<std::string> ShownTexts() const;
    // Draws the row as it looks now into dc (row size).
    void Draw(plat::Dc& dc, int width, int height) const;
    // One step, as the timer does it.
    void Step();

    struct Segment {
        std::string text;
        COLORREF colour = 0;
    };
    struct Shown {
        int kind = 0;
        LPARAM value = 0;
        std::vector<Segment> parts;
        int x = 0;  // start in the strip
        int width = 0;
    };

private:
    class RowWnd;
    class CompanionWnd;
    void Layout();
    void Restart();
    void Click(int x);
    std::vector<Segment> StockParts(const MarqueeStockItem& s) const;

    int kind_;
    BOOL newStyle_ = TRUE;
    plat::Rect bounds_;
    MarqueeQuoteFn quote_ = nullptr;
    COLORREF back_ = RGB(250, 250, 250);
    COLORREF colours_[6] = {0, 0, RGB(255, 0, 0), RGB(0, 128, 0), RGB(220, 120, 60), RGB(0, 128, 128)};
    COLORREF second_ = RGB(0, 80, 200);
    int infoType_ = kInfoText;
    int mode_ = 1;
    int stopSteps_ = 50;
    int stepMs_ = 30;
    int scrollType_ = kScrollContinuous;
    std::vector<MarqueeTextItem> texts_;
    std::vector<MarqueeStockItem> stocks_;
    std::vector<Shown> shown_;
    int stripWidth_ = 0;
    int offset_ = 0;
    int pause_ = 0;   // steps left to wait
    bool paused_ = false;
    RowWnd* row_ = nullptr;
    CompanionWnd* companion_ = nullptr;
};

// Null for an unknown kind or without a parent.
Marquee* NewMarquee(plat::Window* parent, int kind);
void DelMarquee(Marquee* m);  // null is fine

}  // namespace marquee
