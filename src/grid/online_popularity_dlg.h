#pragma once
// 在线人气: the main host's four rankings of how many connected users look at
// each instrument (当前关注, 持续关注, 当前冷门, 持续冷门), an explanation page,
// the host's name and online counts. A ranked instrument can be opened, a
// ranking saved into a block. Modeless, owned by the frame (one at a time);
// the reply comes by request-id kind 10. UI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "comm/reply_decoders.h"
#include "controls/small_controls.h"
#include "platform/bitmap.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

class COnlinePopularityDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 548;
    static constexpr UINT kTabId = 32954, kListId = 1220, kInfoId = 1744, kTextId = 1474, kSaveId = IDOK,
                          kCloseId = IDCANCEL, kAnalyseId = 26;
    static constexpr int kSeqKind = 10;
    static constexpr int kReplyTag = 140;
    static constexpr int kTabs = 5;  // four rankings and the explanation
    static const char* const kExplanation;

    explicit COnlinePopularityDlg(plat::Window* parent = nullptr);

    int CurrentTab() const { return tab_; }
    // A tab chosen as TCN_SELCHANGE does.
    void SelectTab(int tab);
    const PopularityReply& Rankings() const { return reply_; }
    std::uint16_t RequestId() const { return requestId_; }
    // The instrument of the selected row opened (分析), as a double click does.
    void Analyse();

    // The window takes the replies of kind 10 while it exists.
    static void SetReceiverHook(std::function<void(plat::Window*)> hook);
    // The second Level-2 mode of the login hides the host line. Default: off.
    static void SetLevel2Mode2Hook(std::function<bool()> hook);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    plat::Brush* OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void OnReply(int connection);
    void ShowCurrentTab();
    void MakeColumns();
    void FillList();

    PopularityReply reply_;
    bool decoded_ = false;
    int tab_ = 0;
    std::uint16_t requestId_ = 0;
    HWND owner_ = nullptr;
    ColorStatic info_;
    plat::ImageList images_;
    plat::Brush white_;
};
