/*
 * Builds the text dialog from a template made in code and carries its values in and out. The
 * constructor starts from the last used colour and size, OnInitDialog puts the values into the
 * controls, and OnOK reads text and size back. The globals g_TxtColor and g_TxtFontSize remember
 * the choices for the next text: the size is stored on OK, the colour as soon as it is picked, so
 * cancelling this dialog does not undo it.
 */
#include "kline/drawing/text_tool_dlg.h"

#include <algorithm>
#include <vector>

#include "core/formatting.h"
#include "core/user_options.h"
#include "kline/drawing/draw_line_record.h"
#include "platform/filedlg.h"

namespace {

// Shared by the fixed labels, which are never looked up by id here.
constexpr UINT kLabelId = 0xFFFF;

// Whatever the edits take must fit a record's text field whole, so that nothing
// typed is cut on storing.
static_assert(CTextToolDlg::kTextLimit <= kLineTextBytes);

plat::DialogTemplate TextToolTemplate(ColorSwatchButton* swatch) {
    plat::DialogTemplate t;
    t.caption = "文字工具";
    t.size = plat::Size{320, 170};
    t.AddStatic(kLabelId, "文字内容:", plat::Rect{12, 12, 308, 28});
    // ES_WANTRETURN makes Enter start a new line in the text instead of pressing the default
    // button.
    t.AddEdit(CTextToolDlg::kTextId, plat::Rect{12, 30, 308, 100},
              ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL);
    t.AddStatic(kLabelId, "颜色:", plat::Rect{12, 112, 52, 130});
    // Ties the dialog's own swatch object to the button, so it must live as long as the dialog's
    // controls.
    t.AddButton(CTextToolDlg::kColourId, "", plat::Rect{54, 110, 102, 130}, BS_OWNERDRAW).object = swatch;
    t.AddStatic(kLabelId, "字体大小:", plat::Rect{130, 112, 196, 130});
    t.AddEdit(CTextToolDlg::kSizeId, plat::Rect{198, 110, 252, 130}, ES_NUMBER);
    t.AddUpDown(CTextToolDlg::kSizeSpinId, plat::Rect{252, 110, 268, 130});
    t.AddDefButton(IDOK, "确定", plat::Rect{146, 140, 224, 162});
    t.AddButton(IDCANCEL, "取消", plat::Rect{230, 140, 308, 162});
    return t;
}

}  // namespace

std::string TrimLineTextBlanks(std::string text) {
    // TrimBlanks works in place on a C string, hence the writable copy with its closing zero. The
    // result ends at the first zero byte.
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    TrimBlanks(buf.data());
    return buf.data();
}

// Needed because a number typed into the edit is not held to the spin's range: 0 becomes 1 and 80
// becomes 50.
int ClampTextFontSize(const plat::Dialog& dlg, UINT sizeEditId) {
    return std::clamp(dlg.GetItemInt(sizeEditId), CTextToolDlg::kMinFontSize, CTextToolDlg::kMaxFontSize);
}

// Does nothing if the dialog has no such spin. Buddy and range are set before the position, so
// that the position is shown in the edit and judged against the right range.
void SetUpTextFontSpin(plat::Dialog& dlg, UINT spinId, UINT sizeEditId, int position) {
    auto* spin = dlg.ItemAs<plat::UpDown>(spinId);
    if (spin == nullptr) return;
    spin->SetBuddy(dlg.GetDlgItem(sizeEditId));
    spin->SetBase(10);
    spin->SetRange(CTextToolDlg::kMinFontSize, CTextToolDlg::kMaxFontSize);
    spin->SetPos(position);
}

CTextToolDlg::CTextToolDlg(plat::Window* parent)
    : colour(static_cast<COLORREF>(g_TxtColor)), fontSize(g_TxtFontSize) {
    SetTemplate(TextToolTemplate(&swatch_));
    SetParentWindow(parent);
    OnCommandId(kColourId, BN_CLICKED, [this] { ChooseLineDialogColour(this, swatch_, colour); });
}

CTextToolDlg::~CTextToolDlg() = default;

BOOL CTextToolDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetWindowText(fixedText ? "添加定点文字" : "添加文字");
    if (auto* edit = ItemAs<plat::Edit>(kTextId)) edit->SetLimitText(kTextLimit);
    SetItemText(kTextId, text);
    // The starting size comes from the global, not from fontSize, so setting that member
    // beforehand does not change what is shown; colour and text do come from the members.
    SetUpTextFontSpin(*this, kSizeSpinId, kSizeId, g_TxtFontSize);
    swatch_.SetColor(colour);
    swatch_.Redraw();
    return TRUE;
}

void ChooseLineDialogColour(plat::Window* parent, ColorSwatchButton& swatch, COLORREF& colour) {
    // The colour dialog works on a copy, so cancelling it leaves the colour, the global and the
    // swatch as they were.
    COLORREF chosen = colour;
    if (plat::ChooseColor(parent, &chosen) != IDOK) return;
    colour = chosen;
    g_TxtColor = static_cast<int>(chosen);
    swatch.SetColor(chosen);
    swatch.Redraw();
}

void CTextToolDlg::OnOK() {
    // The controls are read before the base class ends the dialog. An empty text is passed on like
    // any other.
    fontSize = ClampTextFontSize(*this, kSizeId);
    g_TxtFontSize = fontSize;
    text = TrimLineTextBlanks(GetItemText(kTextId));
    plat::Dialog::OnOK();
}
