#pragma once
// Tooltip control (window class "tooltips_class32"): a top-level popup owned by a
// window, with tools that are rectangles of a window's client area or whole
// windows (TTF_IDISHWND). The owner relays its mouse messages (RelayEvent, or
// TTF_SUBCLASS lets the tooltip watch the tool's messages itself); the tip shows
// after the initial delay when the pointer rests on a tool, pops after the
// autopop delay or on a button press, and moves to a neighbouring tool after the
// reshow delay. The delays run on window timers, so they follow virtual time.
// Without TTS_ALWAYSTIP a tip shows only while the owner's top-level window is
// active. TTN_GETDISPINFO (text callback), TTN_SHOW and TTN_POP go to the tool's window.
#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"
#include "platform/notify.h"

inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr DWORD TTS_NOANIMATE = 0x10;
inline constexpr DWORD TTS_NOFADE = 0x20;
inline constexpr DWORD TTS_BALLOON = 0x40;
inline constexpr DWORD TTS_CLOSE = 0x80;

inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_CENTERTIP = 0x0002;
inline constexpr UINT TTF_RTLREADING = 0x0004;
inline constexpr UINT TTF_SUBCLASS = 0x0010;
inline constexpr UINT TTF_TRACK = 0x0020;
inline constexpr UINT TTF_ABSOLUTE = 0x0080;
inline constexpr UINT TTF_TRANSPARENT = 0x0100;

inline constexpr WPARAM TTDT_AUTOMATIC = 0;
inline constexpr WPARAM TTDT_RESHOW = 1;
inline constexpr WPARAM TTDT_AUTOPOP = 2;
inline constexpr WPARAM TTDT_INITIAL = 3;

inline constexpr int TTI_NONE = 0;
inline constexpr int TTI_INFO = 1;
inline constexpr int TTI_WARNING = 2;
inline constexpr int TTI_ERROR = 3;

inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;   // wParam TTDT_*, lParam ms (-1: default)
inline constexpr UINT TTM_ADDTOOL = WM_USER + 4;        // lParam plat::ToolInfo*
inline constexpr UINT TTM_DELTOOL = WM_USER + 5;
inline constexpr UINT TTM_NEWTOOLRECT = WM_USER + 6;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;     // lParam plat::Msg*
inline constexpr UINT TTM_GETTOOLINFO = WM_USER + 8;
inline constexpr UINT TTM_SETTOOLINFO = WM_USER + 9;
inline constexpr UINT TTM_GETTEXT = WM_USER + 11;
inline constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_TRACKACTIVATE = WM_USER + 17;  // wParam on, lParam plat::ToolInfo*
inline constexpr UINT TTM_TRACKPOSITION = WM_USER + 18;  // lParam MAKELPARAM(x, y), screen
inline constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;  // wParam COLORREF
inline constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
inline constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
inline constexpr UINT TTM_GETTIPBKCOLOR = WM_USER + 22;
inline constexpr UINT TTM_GETTIPTEXTCOLOR = WM_USER + 23;
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;  // lParam width (-1: none), answers the old
inline constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
inline constexpr UINT TTM_SETMARGIN = WM_USER + 26;       // lParam plat::Rect*
inline constexpr UINT TTM_GETMARGIN = WM_USER + 27;
inline constexpr UINT TTM_POP = WM_USER + 28;
inline constexpr UINT TTM_UPDATE = WM_USER + 29;
inline constexpr UINT TTM_SETTITLE = WM_USER + 32;        // wParam TTI_*, lParam const char*
inline constexpr UINT TTM_POPUP = WM_USER + 34;

namespace plat {

struct ToolInfo {
    UINT uFlags = 0;
    HWND hwnd = nullptr;  // the window whose client area holds the tool
    UINT_PTR uId = 0;     // the tool's id, or the tool window's handle with TTF_IDISHWND
    Rect rect;            // client coordinates of hwnd (rectangle tools)
    std::string text;     // UTF-8
    bool textCallback = false;  // ask the tool's window (TTN_GETDISPINFO) each time
    LPARAM lParam = 0;
};

class ToolTip : public Control {
    PLAT_DECLARE_DYNCREATE(ToolTip)
public:
    ToolTip();
    ~ToolTip() override;

    static void RegisterClass();
    // A hidden popup owned by owner; style TTS_*.
    bool Create(Window* owner, DWORD style = 0);

    bool AddTool(const ToolInfo& ti);
    bool AddTool(Window* tool, std::string_view text, const Rect* rect = nullptr, UINT_PTR id = 0);
    void DelTool(HWND hwnd, UINT_PTR id);
    void DelTool(Window* tool, UINT_PTR id = 0);
    bool GetToolInfo(ToolInfo& ti) const;  // found by hwnd and uId
    bool SetToolInfo(const ToolInfo& ti);
    void SetToolRect(Window* tool, UINT_PTR id, const Rect& r);
    void UpdateTipText(std::string_view text, Window* tool, UINT_PTR id = 0);
    std::string GetText(Window* tool, UINT_PTR id = 0) const;
    int GetToolCount() const { return static_cast<int>(tools_.size()); }

    void Activate(bool on);
    bool IsActive() const { return active_; }
    void RelayEvent(const Msg& msg);
    void Pop();
    void Popup();   // shows the current tool's tip at once
    void Update();  // the current tip again, with its present text
    bool IsShown() const { return shown_; }
    // The tool whose tip shows (or will), or -1; index into the tools in order of adding.
    int CurrentTool() const { return cur_; }

    void SetDelayTime(WPARAM which, int ms);
    int GetDelayTime(WPARAM which) const;
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const { return maxWidth_; }
    void SetTipBkColor(COLORREF c);
    void SetTipTextColor(COLORREF c);
    COLORREF GetTipBkColor() const;
    COLORREF GetTipTextColor() const;
    void SetMargin(const Rect& r);
    Rect GetMargin() const { return margin_; }
    bool SetTitle(int icon, std::string_view title);
    // Tracking tools: show at a screen point, independent of the pointer.
    void TrackActivate(const ToolInfo& ti, bool on);
    void TrackPosition(Point screen);

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(Dc& dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, Point p) override;

private:
    int FindTool(HWND hwnd, UINT_PTR id) const;
    int ToolAt(HWND hwnd, Point client) const;
    std::string TextOf(int tool);
    void Show(int tool, Point anchor);
    void Hide(bool notify);
    Size Measure(const std::string& text, Rect* textRect) const;
    void NotifyTool(int tool, UINT code);
    bool OwnerActive() const;

    std::vector<ToolInfo> tools_;
    bool active_ = true;
    int cur_ = -1;
    bool shown_ = false;
    bool popped_ = false;  // popped while the pointer stays on the tool
    int tracking_ = -1;
    Point trackPt_;
    Point lastPt_;  // screen
    int initial_ = 500, autopop_ = 5000, reshow_ = 100;
    int maxWidth_ = -1;
    COLORREF bk_ = CLR_DEFAULT, text_ = CLR_DEFAULT;
    Rect margin_{0, 0, 0, 0};
    std::string title_;
    int titleIcon_ = TTI_NONE;
    std::string shownText_;
    Point stemTip_;  // window coordinates of the balloon's stem tip
    bool stemUp_ = true;
    int hook_ = 0;
};

}  // namespace plat
