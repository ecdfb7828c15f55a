#pragma once
// The pop-up browser window: a modeless window with a caption and an embedded
// page. The frame keeps four of them; a sender fills one of the two shared
// page pairs (caption and address) before it asks the frame to show it. Its
// close tells its owner with UM_TOOL_WINDOW_CLOSED. UI thread only.
#include <string>

#include "platform/dialog.h"
#include "platform/webview.h"

struct PopPage {
    std::string caption;
    std::string url;
};
// 0 the first pair (UM_POPUP_PAGE_C), 1 the second (UM_POPUP_PAGE_A and _B).
extern PopPage g_PopPages[2];
// The address of the depth-query page of an instrument (a setting of ours;
// empty: the window opens without a page).
extern std::string g_DepthQueryURL;

class CPopIEDlg : public plat::Dialog {
public:
    static constexpr UINT kPageId = 1001;

    CPopIEDlg(plat::Window* parent, int kind, int flag, int value);

    int Kind() const { return kind_; }
    int Flag() const { return flag_; }
    int Value() const { return value_; }
    void SetCaption(const std::string& text);
    // The address and the instrument it is for (-1 none).
    void SetUrl(const std::string& address, int stock);
    // Loads the address into the page.
    void Navigate();
    const std::string& Address() const { return url_; }
    plat::WebView& Page() { return page_; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    int kind_, flag_, value_;
    HWND owner_ = nullptr;  // told when the window closes
    std::string url_;
    int stock_ = -1;
    plat::WebView page_;
};
