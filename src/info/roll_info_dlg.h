#pragma once
// The rolling-information window: a small borderless window of its own, apart
// from the main frame, in which the information titles (and the 自选股 quotes)
// scroll by. A click on an item is posted to the main frame as
// UM_ROLLINFO_CLICK (wParam the item's kind, lParam its number or running
// index); command 1754 closes it. Its place and width are kept in "user.ini"
// [movinginfo]. At most one exists (g_pRollInfoDlg).
#include <string>

#include "libs/marquee/marquee.h"
#include "platform/dialog.h"

namespace rollinfo {
inline constexpr int kDialogId = 562;
inline constexpr UINT kCloseCommand = 1754;
inline constexpr UINT kRowId = 0x1D05;       // the row posts its clicks as this message
inline constexpr UINT kCompanionId = 0x1D07;  // the row's pause box
inline constexpr int kHeight = 24;             // of the window
inline constexpr int kCloseWidth = 16;         // the close box at the right end
inline constexpr int kDefaultWidth = 465;
inline constexpr int kMinWidth = 120;
}  // namespace rollinfo

class RollInfoDlg : public plat::Dialog {
public:
    // Place and width from `userIni` [movinginfo] (left 0, top 0, width 465);
    // on top of other windows when `topMost`.
    RollInfoDlg(plat::Window* frame, std::string userIni, bool topMost);
    ~RollInfoDlg() override;

    // Creates and shows the window without activating it. False when it cannot be made.
    bool Open();
    marquee::Marquee* Row() const { return row_; }
    plat::Window* Frame() const { return frame_; }
    // Writes left, top and width to [movinginfo].
    void SavePlace();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    void PostNcDestroy() override;

private:
    void StartRow();
    void UpdateTexts();
    void UpdateStocks();
    plat::Rect CloseBox() const;
    void PlaceRow();
    void Close();

    plat::Window* frame_;
    std::string ini_;
    bool topMost_;
    marquee::Marquee* row_ = nullptr;
    bool deleteWhenGone_ = false;  // deleted by its last message once opened
};

// The open rolling-information window, null while there is none.
extern RollInfoDlg* g_pRollInfoDlg;
// Opens the window for the frame (nothing when one is open); the window deletes
// itself when it is closed. Null when it cannot be made.
RollInfoDlg* OpenRollInfoWindow(plat::Window* frame, const std::string& userIni, bool topMost);
// Tells an open window to close (command 1754 posted to it).
void CloseRollInfoWindow();
