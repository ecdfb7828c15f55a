#pragma once
// Tooltips: SkinToolTip paints a tip as a title on a yellow gradient band over a
// word-wrapped body; ToolTipManager wraps one for the main frame and adds hot
// spots, rectangles of a window that stand for an instrument and show its text mark.
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/ctl_tooltip.h"
#include "platform/window.h"

class SkinToolTip : public plat::ToolTip {
public:
    SkinToolTip();
    ~SkinToolTip() override;

    bool CreateFor(plat::Window* owner, int textMode);
    void SetTextMode(int mode) { textMode_ = mode > 1 ? 0 : mode; }
    int TextMode() const { return textMode_; }
    void Activate(BOOL on);
    BOOL IsActivated() const { return active_; }
    void SetMaxTipWidth(int width) { SendMessage(TTM_SETMAXTIPWIDTH, 0, width); }
    // which: 1 reshow, 2 autopop, 3 initial. Answers the previous time, -1 for another which.
    int SetDelayTime(UINT which, int ms);
    bool AddTool(plat::Window* tool, const char* text, const plat::Rect* rect, UINT id);
    void UpdateTipText(const char* text, plat::Window* tool, UINT id);
    void AddToolText(plat::Window* tool, const char* text, const plat::Rect* rect, UINT id);
    void UpdateText(plat::Window* tool, const std::string& text);
    void RemoveTool(plat::Window* tool);
    void Pop() { SendMessage(TTM_POP); }

    const std::string& Title() const { return title_; }
    const std::string& Body() const { return body_; }
    plat::Rect TitleRect() const { return titleRect_; }
    plat::Rect BodyRect() const { return bodyRect_; }
    COLORREF BandStart() const { return bandStart_; }
    COLORREF BandEnd() const { return bandEnd_; }
    COLORREF BodyColour() const { return bodyColour_; }

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    virtual void PaintTip();

private:
    void SplitText(const std::string& text);

    BOOL active_ = FALSE;
    plat::Rect titleRect_, bodyRect_;
    std::string title_, body_;
    COLORREF bandStart_ = 0xB4FFFF, bandEnd_ = 0x0CB9B9;
    COLORREF titleText_ = 0;
    COLORREF bodyColour_ = 0xE1FFFF;
    COLORREF bodyText_ = 0;
    int textMode_ = 0;
};

// A rectangle of a window's client area standing for an instrument. The key names
// the registering window or object; a null key matches every window. The spot
// keeps its own copy of the instrument record, so it stays valid when the store
// is rebuilt at a new login.
struct TipHotSpot {
    const void* key = nullptr;
    plat::Rect rect;
    InstrumentRecord instrument{};
};

class ToolTipManager {
public:
    explicit ToolTipManager(plat::Window* owner);
    virtual ~ToolTipManager();

    int Create();
    bool AddTool(plat::Window* tool, const char* text, const plat::Rect* rect, UINT id);
    void RelayEvent(plat::Msg* msg);
    void AddHotSpot(plat::Rect rect, const InstrumentRecord* instrument, const void* key);
    void OnMouseMove(int x, int y, plat::Window* wnd);
    void Deactivate() { tip_.Activate(FALSE); }
    void RemoveHotSpots(const void* key);

    SkinToolTip& Tip() { return tip_; }
    const std::vector<TipHotSpot>& HotSpots() const { return spots_; }
    // The last mouse position is shared by every manager.
    static void ResetLastPosition();

private:
    SkinToolTip tip_;
    plat::Window* owner_ = nullptr;
    std::vector<TipHotSpot> spots_;
};

extern ToolTipManager* g_pToolTipManager;
