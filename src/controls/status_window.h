#pragma once
// The child window that fills the main status bar: the news-row switch, the
// notice badge, the three status-bar instruments with their figures, the market
// gauge, the connection state and the five icons; clicks send the main frame's
// commands. Also the registration of the skinned frame-bar window classes.
#include <string>

#include "core/records.h"
#include "core/ui_utils.h"
#include "platform/bitmap.h"
#include "platform/ctl_tooltip.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/window.h"

// Registers a frame-bar window class (double clicks, no background); registering
// an existing class again is harmless. instance is unused (one module).
bool RegisterSkinWindowClass(void* instance, const char* className);

// Images 0-10 of the status window's tools (11 and 12 more and less, 13 the
// charts' close button; 1, 2 and 8 the charts' alert, axis-centre and alert-line
// marks) and 0-5 of the trend arrows; made by the main frame. Empty lists get
// the built-in art on first paint.
inline constexpr int kToolImageCount = 14;
extern plat::ImageList g_hToolImages;
extern plat::ImageList g_hArrowImages;
// The function tree's 12 x 12 images; the charts' trading items use 4 and 5 (a
// pre-set buy and sell order), 8 (the switch of the order marks) and 9 (the
// order pane button).
inline constexpr int kTreeImageCount = 10;
inline constexpr COLORREF kTreePresetBuy = RGB(255, 0, 0), kTreePresetSell = RGB(0, 160, 0),
                          kTreeMarksSwitch = RGB(0, 110, 200), kTreeOrderButton = RGB(230, 120, 0);
extern plat::ImageList g_hTreeImages;
// Draws the built-in art into empty lists.
void EnsureStatusImages();

// Commands the status window sends to the main window.
inline constexpr UINT kCmdToggleNewsRows = 33335;
inline constexpr UINT kCmdNewsRowSettings = 1700;
inline constexpr UINT kCmdCloseNewsRows = 1701;
inline constexpr UINT kCmdOpenNewsRows = 1702;
inline constexpr UINT kCmdConnectMainHost = 33297;
inline constexpr UINT kCmdConnectExtHost = 34384;
inline constexpr UINT kCmdCustomerService = 32968;
inline constexpr UINT kCmdMainForceMonitor = 1927;
inline constexpr UINT kCmdMarketRadar = 33000;
inline constexpr UINT kCmdConditionAlerts = 33719;
inline constexpr UINT kCmdNoticeList = 610;
inline constexpr UINT kCmdUserStocks = 570;

class QOVA_StatusWnd : public plat::Window {
public:
    static constexpr UINT_PTR kBlinkTimer = 256;
    static constexpr UINT kBlinkMs = 5000;
    static constexpr int kPanes = 8;

    QOVA_StatusWnd();
    ~QOVA_StatusWnd() override;

    void SetColorSet(int set);
    int ColorSet() const { return colorSet_; }
    // Pane 0-7 in client coordinates; an empty rectangle outside 0-7.
    void GetPaneRect(int pane, plat::Rect* out);
    void Paint();

    // The g_StatusStocks row column 0-2 shows in the given blink phase.
    static int ColumnRow(int column, BOOL oddPhase);

    void DrawFigure(plat::Dc* dc, int x, int y, float value, float reference, BOOL isPrice, int decimals);
    void DrawPercent(plat::Dc* dc, int x, int y, float value);
    void DrawAmount(plat::Dc* dc, int x, int y, float value);
    void DrawColumnFigures(plat::Dc* dc, int x, int y, const StatusBarInstrument& row);
    void DrawMarketGauge(plat::Dc* dc, int x, int y, const QuoteRecord* shanghai, const QuoteRecord* shenzhen);
    void DrawBreadthBar(plat::Dc* dc, int left, int y, const QuoteRecord* quote, int count);

    // The texts the figure painters draw.
    static std::string FigureText(float value, BOOL isPrice, int decimals);
    static std::string PercentText(float value);
    static std::string AmountText(float value);

    // ---- Inspection ----
    BOOL BlinkPhase() const { return blink_; }
    int ReconnectTarget() const { return reconnect_; }
    const plat::Rect& NoticeRect() const { return noticeRect_; }
    int SwitchWidth() const { return switchWidth_; }
    // The three columns of pane 0 as last painted (after the switch and the badge).
    plat::Rect ColumnRect(int column) const;
    // Text of pane 2 as last painted.
    const std::string& HostText() const { return hostText_; }
    // Column texts as last painted (name, price, change, percentage, amount).
    struct ColumnTexts {
        std::string name, price, change, percent, amount;
    };
    const ColumnTexts& PaintedColumn(int column) const { return painted_[column]; }
    plat::ToolTip& Tooltip() { return tip_; }
    // The trend marks of an exchange (0 Shanghai, 1 Shenzhen), oldest first.
    const int* TrendMarks(int exchange) const { return trend_[exchange]; }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    int OnCreate(plat::CreateParams& cp) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void OnMouseMove(UINT flags, plat::Point p) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnLButtonDblClk(UINT flags, plat::Point p) override;

private:
    bool Hidden() const;
    bool HasStyleSkin() const { return styleSkin_ != plat::kNoModule; }
    void DrawSeparator(plat::Dc& dc, const plat::Rect& pane, int width);
    void DrawTool(plat::Dc& dc, int image, const char* skinName, int x, int y);
    void DrawPane0(plat::Dc& dc, const plat::Rect& pane);
    void DrawPane2(plat::Dc& dc, const plat::Rect& pane);
    void SetFigureFont(plat::Dc& dc, bool amountFont);
    plat::Rect SwitchRect(int extra) const;
    plat::Window* MainWindow();

    plat::Rect noticeRect_;
    int switchWidth_ = 16;
    plat::ResModule styleSkin_ = plat::kNoModule;
    plat::ToolTip tip_;
    BOOL blink_ = FALSE;
    BOOL created_ = FALSE;
    COLORREF frame_ = 0, text_ = 0, level_ = 0, down_ = 0, up_ = 0;
    int colorSet_ = 0;
    int textOffset_ = 1;
    int reconnect_ = 0;

    plat::Font f16_, f14b_, f14_, f12_;
    plat::Bitmap offscreen_;
    plat::Rect columns_[3];
    ColumnTexts painted_[3];
    ColumnTexts* current_ = nullptr;  // where the figure painters record their texts
    std::string hostText_;
    std::string tipText_;
    // Market gauge: counts taken once, the last values at offset 28 and the marks.
    bool countsTaken_ = false;
    int counts_[2] = {};
    bool haveLast_ = false;
    float lastValue_[2] = {};
    int trend_[2][6] = {{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}};
};
