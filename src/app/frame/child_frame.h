#pragma once
// The frames the views live in: always maximised, no system menu of their own,
// never minimised or restored; the first one of the run cannot be closed. In
// the standard menu mode each builds the menu bar the main frame shows while it
// is active: menu 128 with the depth menu, the extended-market menu and the two
// web-page lists of connect.cfg put in.
#include <memory>
#include <string_view>

#include "app/frame/com_doc.h"
#include "platform/frame.h"
#include "platform/menu.h"

// Command ids of the web-page menus: first list 34201 + i, second 34241 + i.
inline constexpr UINT kWebPageCmdFirst = 34201;
inline constexpr UINT kWebPageCmdSecond = 34241;
inline constexpr unsigned kChildMenuId = 128;
// Where the depth menu goes in, and the first place of the menus after it.
inline constexpr int kDepthMenuPos = 2;
inline constexpr int kMenusAfterDepthPos = 5;

// The edition's frame-border style (1 and 4 grow a custom-menu child's client
// area at the top and bottom too). Zero unless an edition sets it.
extern int g_FrameBorderStyle;

class CChildFrame : public plat::MdiChildWnd {
    PLAT_DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    // The caption is not extended by the document name.
    bool CreateChildFrame(plat::MdiFrameWnd* frame, std::string_view title, const plat::RuntimeClass* viewClass) override;
    // The menu bar of this frame (empty in the custom menu mode).
    plat::Menu& ChildMenuBar() { return menu_; }
    // The frame's document, made from the template's document class.
    CComDoc* GetDocument() const { return doc_.get(); }
    bool AttachDocument(const plat::RuntimeClass* docClass);

protected:
    int OnCreate(plat::CreateParams& cp) override;
    void OnNcCalcSize(BOOL calcValid, plat::NcCalcSizeParams& params) override;

private:
    void BuildMenuBar();

    plat::Menu menu_;
    std::unique_ptr<CComDoc> doc_;
};

// The frame of the MultiPy kind: a child frame whose outlook-bar links do nothing.
class CChildFrame_OutBar : public CChildFrame {
    PLAT_DECLARE_DYNCREATE(CChildFrame_OutBar)
public:
    // The internal link dispatcher's call; nothing to do here.
    void OnOutBarUrl(int kind, int id, int param);

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
};
