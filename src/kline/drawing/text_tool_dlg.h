#pragma once
// "文字工具": asks for the text, colour and size of a new text annotation (the
// text tools 4118 and 4133). The caller reads text, colour and fontSize after
// IDOK and refuses an empty text itself.
#include <string>

#include "controls/small_buttons.h"
#include "platform/dialog.h"

class CTextToolDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 469;
    static constexpr UINT kTextId = 1383, kColourId = 1592, kSizeId = 1848, kSizeSpinId = 1849;
    static constexpr UINT kTextLimit = 180;  // GBK bytes, as the edit counts them
    static constexpr int kMinFontSize = 1, kMaxFontSize = 50;

    explicit CTextToolDlg(plat::Window* parent = nullptr);
    ~CTextToolDlg() override;

    // In: the text shown at first. Out: the text trimmed of leading and trailing blanks.
    std::string text;
    // g_TxtColor at first; the colour dialog's choice.
    COLORREF colour;
    // 1 for a fixed text (4133, "添加定点文字"), 0 for a free one (4118, "添加文字").
    BOOL fixedText = 1;
    // Out: the size, kept within 1..50 (also stored into g_TxtFontSize).
    int fontSize;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    ColorSwatchButton swatch_;
};

// The colour button of the line dialogs: the colour dialog, and on OK the choice
// becomes the dialog's colour, the next text's colour (g_TxtColor) and the swatch's.
void ChooseLineDialogColour(plat::Window* parent, ColorSwatchButton& swatch, COLORREF& colour);
// A text with its leading and trailing blanks removed.
std::string TrimLineTextBlanks(std::string text);
// A size typed into a size edit, kept within 1..50; text that is no number gives 1.
int ClampTextFontSize(const plat::Dialog& dlg, UINT sizeEditId);
// Sets up the size up-down of a dialog: buddy, base 10, range 1..50 and the position.
void SetUpTextFontSpin(plat::Dialog& dlg, UINT spinId, UINT sizeEditId, int position);
