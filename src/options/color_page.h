#pragma once
// 外观, the colour page of 系统设置: a copy of the scheme table to choose from,
// the 28 colour items of the chosen scheme and the deletion of schemes. The page
// changes only its copies; after the sheet was confirmed the frame takes them
// over (the edited colours become scheme 0, 自定义), applies and saves them.
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "platform/dialog.h"

// One item of the page: the scheme word it edits and the word set with it (-1 none).
struct ColorPageItem {
    const char* name;
    int word;
    int alsoWord;
};
inline constexpr int kColorPageItems = 28;
extern const ColorPageItem kColorPageItemTable[kColorPageItems];

// Sets item i's word(s) of a scheme.
void SetColorPageItem(COLORREF (&words)[kSchemeWords], int item, COLORREF colour);

class CColorPage : public plat::PropertyPage {
public:
    static constexpr UINT kSchemeId = 1010, kItemListId = 1011, kChangeId = 1012, kDeleteId = 1013;
    static constexpr UINT kSampleId = 1014;

    CColorPage();

    // The page's copy of the table (taken from the globals when made).
    int count = 0;
    COLORREF schemes[kMaxColorSchemes][kSchemeWords] = {};
    std::string names[kMaxColorSchemes];
    int inUse = 0;   // the scheme in use, in the copy's numbering
    int chosen = 0;  // the scheme shown
    // The colours shown: the chosen scheme's, with the user's edits.
    COLORREF working[kSchemeWords] = {};
    bool edited = false;   // some colour was changed
    bool deleted = false;  // some scheme was deleted
    // Whether the confirmed page asks the frame for anything.
    bool Confirmed() const { return confirmed_; }
    bool WantsApply() const { return confirmed_ && (edited || deleted || chosen != inUse); }

    // What the buttons do (also reachable by the test scripts through the controls).
    void ChooseScheme(int index);
    void ChangeItem(int item, COLORREF colour);
    void DeleteChosen();

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    BOOL OnDrawItem(UINT id, plat::DrawItemStruct& dis) override;

private:
    void FillSchemes();
    bool confirmed_ = false;
};
