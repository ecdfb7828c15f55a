#pragma once
// "显隐图形标识": the eleven switches of which marks the charts and the quote
// grid show, ticked in a list; OK makes them the program's and writes them to
// user.ini [TokenShow], Cancel changes nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/dialog.h"

// The dialog's own copy of the switches and the rows it lists.
struct TokenShowChoice {
    static constexpr int kSwitches = 11;
    std::array<std::uint8_t, kSwitches> on{};
    int rows = 8;  // 8, or 11 with the decision-signal service

    // The text of switch row (0-based).
    static const char* Text(int row);
    // A click on the list: the selected row's switch turns over (none selected: nothing).
    void Click(int selectedRow);
    // "全选": every listed row on.
    void SelectAll();
};

class CTokenShowDlg : public plat::Dialog {
public:
    static constexpr UINT kDialogId = 11035, kListId = 2048, kAllId = 1408, kStaticId = 1409;
    // hasSignalService lists the three decision-signal rows; userIni is where OK writes.
    CTokenShowDlg(plat::Window* parent, bool hasSignalService, std::string userIni);
    BOOL OnInitDialog() override;
    void OnOK() override;

    TokenShowChoice choice;

private:
    void Refresh();
    std::string userIni_;
    std::unique_ptr<plat::ImageList> images_;
};

// Shows the dialog for the frame's command (1928); the signal rows only when the
// trading bridge reports the decision-signal service.
void RunTokenShowDlg(plat::Window* owner);
