#pragma once
// Small subclasses of the standard controls shared by many dialogs: a hyperlink
// label, a coloured label, a line-style combo box, a plain list control, and the
// date-picker range.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ctl_basic.h"
#include "platform/ctl_datetime.h"
#include "platform/ctl_listview.h"
#include "platform/ctl_richtext.h"
#include "platform/ctl_tooltip.h"
#include "platform/dc.h"
#include "platform/gdi.h"

// ---------------------------------------------------------------------------
class HyperLinkStatic : public plat::Static {
public:
    HyperLinkStatic();
    ~HyperLinkStatic() override;

    void SetURL(const std::string& url) { url_ = url; }
    const std::string& GetURL() const { return url_; }
    void SetColors(COLORREF link, COLORREF visited);
    void SetVisited(BOOL visited);
    BOOL IsVisited() const { return visited_; }
    void SetUnderline(BOOL underline);
    // With a message, a click posts it (0, 0) to target and opens nothing.
    void SetNotify(HWND target, UINT message);
    // The colour under the text; none by default (the control is not filled,
    // which leaves what its window held).
    void SetBkColor(COLORREF c);
    // The cursor over the link (the arrow by default).
    void SetLinkCursor(HCURSOR cursor) { cursor_ = cursor; }
    HCURSOR LinkCursor() const { return cursor_; }

    // Only http, https and mailto addresses may be opened.
    static bool IsOpenableLink(std::string_view url);
    // Opens the address with the desktop opener (argument vector, no shell):
    // above 32 when started, else the error code the message table knows.
    static int OpenLink(const std::string& url);
    // "Unable to open hyperlink:\n\n" and the text for a failure code.
    static std::string ErrorText(int result);

protected:
    int OnCreate(plat::CreateParams& cp) override;
    bool OnReflectCommand(UINT code) override;
    plat::Brush* OnReflectCtlColor(plat::Dc& dc, UINT ctlType) override;
    BOOL OnSetCursor(plat::Window* w, UINT hitTest, UINT message) override;
    bool PreTranslateMessage(plat::Msg& msg) override;

private:
    COLORREF linkColor_ = 0x008000;
    COLORREF visitedColor_ = 0x408080;
    BOOL visited_ = FALSE;
    BOOL underline_ = TRUE;
    std::string url_;
    plat::Brush back_;
    plat::Font underlineFont_;
    HCURSOR cursor_;
    std::unique_ptr<plat::ToolTip> tip_;
    HWND notifyTarget_ = nullptr;
    UINT notifyMessage_ = 0;
};

// ---------------------------------------------------------------------------
class ColorStatic : public plat::Static {
public:
    ColorStatic();
    ColorStatic& SetText(const std::string& text);
    ColorStatic& SetTextColor(COLORREF c);
    ColorStatic& SetBold(BOOL bold);
    ColorStatic& SetBkColor(COLORREF c);
    void SetCursor(HCURSOR c) { cursor_ = c; }
    COLORREF TextColor() const { return text_; }

protected:
    plat::Brush* OnReflectCtlColor(plat::Dc& dc, UINT ctlType) override;
    BOOL OnSetCursor(plat::Window* w, UINT hitTest, UINT message) override;

private:
    void Redraw();
    void EnsureFont();
    COLORREF text_;
    plat::Brush back_;
    plat::LogFont logFont_;
    plat::Font font_;
    HCURSOR cursor_ = nullptr;
};

// ---------------------------------------------------------------------------
// Line-style picker: each entry's item data chooses the pen drawn across it.
class OwnerDrawCombo : public plat::ComboBox {
public:
    // Pen style, width and inset of an item data value; false when it draws nothing.
    static bool LineStyleOf(LPARAM data, int* penStyle, int* width, int* inset);

protected:
    void DrawItem(plat::DrawItemStruct& dis) override;
    virtual void DrawItemContent(plat::Dc* dc, const plat::DrawItemStruct* dis);
};

// ---------------------------------------------------------------------------
// Read-only rich text in the third font setting and the scheme's colours, with
// a right-click menu (a sub-menu of menu 181).
class CSchemeRichEdit : public plat::RichTextView {
public:
    static constexpr UINT kMenuResource = 181;
    static constexpr UINT kFirstNameCommand = 33769;
    // Negative: no menu.
    void SetPopupMenu(int subMenu) { popup_ = subMenu; }
    void SetDarkText(BOOL on) { darkText_ = on; }
    void ApplySchemeFont();
    COLORREF TextColor() const;
    COLORREF BackColor() const;
    // The names sub-menu 3 lists (the login reply's table); none until the
    // communication layer registers them.
    static void SetMenuNamesProvider(std::function<std::vector<std::string>()> provider);

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    BOOL OnEraseBkgnd(plat::Dc& dc) override;

private:
    plat::Font font_;
    int popup_ = 0;
    BOOL darkText_ = TRUE;
};

// ---------------------------------------------------------------------------
class CPlainListCtrl : public plat::ListView {};

// 1980-01-01 00:00:00 to 2038-01-01 00:00:00.
void SetDatePickerRange(plat::DateTimePicker* picker);
