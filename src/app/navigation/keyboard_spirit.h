#pragma once
// The keyboard spirit (键盘精灵): the pop-up search that opens when the user
// types over a view. It searches instruments (code, pinyin initials, name,
// former name), the quick commands, the quick commands of user layout pages,
// web links, chart styles, indicators, special chart types, the user's lists
// and blocks, local composite indexes, the system blocks, industry and region
// categories and extended-market lists, lists the hits in a fixed order, and carries out the
// chosen one. Texts of the search are GBK; the list's lines are UTF-8.
// UI thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/small_buttons.h"
#include "platform/bitmap.h"
#include "platform/dialog.h"
#include "platform/window.h"

#pragma pack(push, 1)
struct SpiritResult {
    std::uint16_t kind;
    std::int16_t colour;  // one of the list's six text colours
    char text[19];        // GBK: the code, name or number the dispatcher needs
};
#pragma pack(pop)
static_assert(sizeof(SpiritResult) == 23);

inline constexpr int kSpiritMaxHits = 8000;
inline constexpr int kSpiritTextBytes = 19;
inline constexpr std::uint16_t kSpiritNoKind = 65535;

// Hit code bases.
namespace spirit_hit {
inline constexpr std::uint32_t kFormerName = 10000, kQuickCommand = 15000, kUserPage = 15242, kWebLink = 18000;
inline constexpr std::uint32_t kIndicator = 20000, kExtRanking = 28800, kExtList = 29000, kChartStyle = 29800;
inline constexpr std::uint32_t kZxg = 30000, kTjg = 30001, kBlock = 30002, kSpecialChart = 42000, kExtStock = 43000;
}  // namespace spirit_hit

// Equal over n positions: '?' on either side, equal, C/Z and N/L both ways, X
// in the candidate for H in the text, D in the candidate for T. Past the
// candidate's end it reads as NUL (only '?' matches there).
bool FuzzyPinyinCompare(const char* candidate, std::size_t candidateLen, const char* text, std::size_t n);
// The extended filter: 0 the exchanges only, 1 everything, 2 kind 2, 3 kinds 8
// and 9, 4 kind 3.
bool MatchesExtMarketFilter(const struct InstrumentRecord* r, int filter);

// The search: at most max hit codes into out, in rank order; the count.
// mode 1 everything, 0 instruments only.
int KeyboardSpiritMatch(const std::string& gbkText, int mode, int filter, int max, std::vector<std::uint32_t>& out);
// One hit as a list line (UTF-8; empty when the hit is gone) and its result.
// letterInput: the text began with a letter A-Z; longLabels: the blocks' long labels.
std::string KeyboardSpiritFormatLine(SpiritResult& result, std::uint32_t code, bool letterInput, bool longLabels);
// Carries out a chosen hit; inputSwitch: the page's KeyGuyToExtern.
void KeyboardSpiritDispatch(int kind, const std::string& gbkText, int inputSwitch);
// 20000 + position of an indicator (kind 4) or 42000 + position of a special
// chart type (kind 5) by name; -1 when absent.
int FindSpiritIndicatorId(const std::string& gbkName, int kind);

// The number of special chart types (the chart's table of kind-6 drawings).
int SpecialChartCount();

class KeyboardSpiritDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 170;
    static constexpr UINT kEditId = 1001;
    static constexpr UINT kListId = 1002;
    static constexpr int kWidth = 173, kHeight = 228;
    static constexpr int kTitleHeight = 22;  // the strip that drags the window

    explicit KeyboardSpiritDlg(plat::Window* parent = nullptr);
    ~KeyboardSpiritDlg() override;

    // Set before DoModal.
    std::string text;           // UTF-8, the starting text
    int mode = 1;
    int filter = 1;
    bool keepOpen = false;
    plat::Point anchor;         // the window's bottom-right corner goes one pixel left of and above it
    bool explicitPos = false;
    plat::Point topLeft;
    // After IDOK.
    int chosenKind = kSpiritNoKind;
    std::string chosenText;     // GBK

    // The lines shown (UTF-8) with their results.
    const std::vector<std::string>& Lines() const { return lines_; }
    void SetSearchText(const std::string& utf8);
    // The selected row, -1 none.
    int Selected() const { return list_.GetCurSel(); }
    // Current input as shown (upper case).
    std::string InputText() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;

private:
    void Search();
    plat::Bitmap skin_;
    ColorListBox list_;
    std::vector<std::string> lines_;
    std::vector<SpiritResult> results_;
    bool updating_ = false;
    bool dragging_ = false;
    plat::Point dragFrom_, dragOrigin_;  // screen points at the press
};

// The trigger for WM_CHAR of views and side panes: TRUE when it took the key.
BOOL ShowKeyboardSpirit(plat::Msg* msg, plat::Window* window, BOOL* open, int inputSwitch);
// The focused window takes text: an "Edit" without ES_READONLY, or a control
// whose class name contains "SysDateTimePick" or "RichEdit20A".
bool IsTextInputFocused();
// Frame timer 100: the pending double-byte text opens the spirit.
inline constexpr UINT_PTR kSpiritTimer = 100;
bool OnSpiritTimer(UINT_PTR id);
// The pending double-byte text (GBK, at most 19 bytes) and its window.
const std::string& PendingSpiritText();

// The modal instrument picker: returns the chosen code (a static buffer) and
// its market, null on cancel. x != 0 gives the top-left, else the anchor.
const char* PickStockBySpirit(int x, int y, int anchorX, int anchorY, int filter, bool seeded, char seedChar,
                              int* market);

// Registers the trigger as the side bar's hook and the indicator rows.
void InstallKeyboardSpirit();
