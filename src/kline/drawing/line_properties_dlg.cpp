/*
 * Edits a private copy of one drawn line through a template built in code. SetRecord loads the
 * copy and derives the colour and style state from it, OnInitDialog puts that state into the
 * controls, and OnOK reads the controls back into the copy for GetRecord to hand out. Text tools
 * and the other line tools take separate branches throughout, since they keep colour and style in
 * different record fields. The global line defaults seed the constructor and are rewritten when a
 * line tool is confirmed.
 */
#include "kline/drawing/line_properties_dlg.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "controls/color_table.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "kline/drawing/line_dialog_texts.h"
#include "kline/drawing/text_tool_dlg.h"
#include "platform/msgbox.h"

// The edit takes no more than a record's text field holds.
static_assert(CLinePropertiesDlg::kTextLimit <= kLineTextBytes);

namespace {

// One id shared by the fixed captions, which the code never looks up again.
constexpr UINT kLabelId = 0xFFFF;
constexpr int kTextColourWord = 9;  // the scheme's main text colour
constexpr const char* kNoValueText = "--.---";
constexpr const char* kNoTimeText = "------";
// CBS_HASSTRINGS makes the owner-drawn combo keep the item strings itself.
constexpr DWORD kComboStyle = WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;

// The template stores the addresses of the three control objects, so they have to live as long as
// the dialog uses it; the dialog passes its own members.
plat::DialogTemplate PropertiesTemplate(ColorSwatchButton* swatch, OwnerDrawCombo* style, OwnerDrawCombo* width) {
    using D = CLinePropertiesDlg;
    plat::DialogTemplate t;
    t.caption = "画线属性";
    t.size = plat::Size{460, 350};
    t.AddStatic(kLabelId, "类型:", plat::Rect{12, 14, 72, 32});
    t.AddStatic(D::kTypeId, "", plat::Rect{74, 14, 220, 32});
    t.AddStatic(kLabelId, "绑定个股:", plat::Rect{236, 14, 302, 32});
    t.AddStatic(D::kInstrumentId, "", plat::Rect{304, 14, 448, 32});
    t.AddStatic(kLabelId, "绑定指标:", plat::Rect{12, 38, 72, 56});
    t.AddStatic(D::kIndicatorId, "", plat::Rect{74, 38, 220, 56});
    t.AddStatic(kLabelId, "绑定周期:", plat::Rect{236, 38, 302, 56});
    t.AddStatic(D::kPeriodId, "", plat::Rect{304, 38, 448, 56});
    t.AddStatic(kLabelId, "纵坐标数值", plat::Rect{100, 66, 230, 84});
    t.AddStatic(kLabelId, "横坐标时间", plat::Rect{250, 66, 448, 84});
    static const char* const kAnchorLabels[3] = {"定位点1:", "定位点2:", "定位点3:"};
    for (int i = 0; i < 3; ++i) {
        // The three anchor rows start at y 86, 112 and 138.
        const int y = 86 + 26 * i;
        t.AddStatic(kLabelId, kAnchorLabels[i], plat::Rect{12, y + 2, 96, y + 20});
        t.AddEdit(D::kValueIds[i], plat::Rect{100, y, 230, y + 22});
        t.AddStatic(D::kTimeIds[i], "", plat::Rect{250, y + 2, 448, y + 20});
    }
    t.AddCheck(D::kUseDefaultId, "使用系统默认的颜色,线型和线宽", plat::Rect{12, 168, 448, 188});
    t.AddStatic(kLabelId, "自定颜色:", plat::Rect{12, 198, 72, 216});
    t.AddButton(D::kColourId, "", plat::Rect{74, 196, 120, 218}, BS_OWNERDRAW).object = swatch;
    t.AddStatic(kLabelId, "自定线型:", plat::Rect{136, 198, 196, 216});
    // The height of 200 pixels includes the dropped list, as usual for a Win32 combo box; the
    // closed field is much lower.
    t.Add(plat::kind::ComboBox, D::kStyleId, "", kComboStyle, plat::Rect{198, 196, 290, 396}).object = style;
    t.AddStatic(kLabelId, "自定线宽:", plat::Rect{306, 198, 366, 216});
    t.Add(plat::kind::ComboBox, D::kWidthId, "", kComboStyle, plat::Rect{368, 196, 448, 396}).object = width;
    t.AddStatic(kLabelId, "文字文本:", plat::Rect{12, 230, 72, 248});
    t.AddEdit(D::kTextId, plat::Rect{74, 228, 448, 282}, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL);
    t.AddStatic(kLabelId, "字体大小:", plat::Rect{12, 292, 72, 310});
    t.AddEdit(D::kSizeId, plat::Rect{74, 290, 122, 310}, ES_NUMBER);
    t.AddUpDown(D::kSizeSpinId, plat::Rect{122, 290, 138, 310});
    t.AddDefButton(IDOK, "确定", plat::Rect{286, 318, 364, 340});
    t.AddButton(IDCANCEL, "取消", plat::Rect{370, 318, 448, 340});
    return t;
}

bool IsTextTool(int toolId) { return toolId == kToolText || toolId == kToolFixedText; }
// Ids outside the tool range count neither as text nor as line tools, so OK leaves their colour
// and style fields alone.
bool IsLineTool(int toolId) { return toolId >= kLineToolFirst && toolId <= kLineToolLast && !IsTextTool(toolId); }
// The time tools take their place from their bars: their first two values mean nothing.
bool IgnoresFirstValues(int toolId) {
    return toolId == kToolCycleLines || toolId == kToolFibonacciLines || toolId == kToolGannTime;
}

// A stored index outside the list, or -1 for no selection, falls back to entry 0, so the result is
// a valid entry.
int ComboIndex(int index, int count) { return index >= 0 && index < count ? index : 0; }

}  // namespace

// "12.5abc" gives 12.5 and "abc" gives 0. std::from_chars ignores the locale, so the decimal sign
// is a point on every system.
float ParseLineValueText(const std::string& text) {
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    // std::from_chars does not accept a leading plus sign, so "+3" would otherwise parse as no
    // number.
    if (p < end && *p == '+') ++p;
    double v = 0;
    const auto res = std::from_chars(p, end, v);
    // "inf" and "nan" parse without an error and "1e39" fits a double but not a float; the two
    // extra tests turn these into 0 before the cast.
    if (res.ec != std::errc{} || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(v);
}

CLinePropertiesDlg::CLinePropertiesDlg(plat::Window* parent)
    : useDefault(g_DefaultLine ? TRUE : FALSE),
      colour(static_cast<COLORREF>(g_LineColor)),
      styleIndex(g_LineStyle),
      widthIndex(g_LineWidth) {
    SetTemplate(PropertiesTemplate(&swatch_, &styleCombo_, &widthCombo_));
    SetParentWindow(parent);
    OnCommandId(kColourId, BN_CLICKED, [this] { ChooseLineDialogColour(this, swatch_, colour); });
    // The box is read again after each click, so useDefault and the enabled controls stay in step
    // with it.
    OnCommandId(kUseDefaultId, BN_CLICKED, [this] {
        useDefault = IsChecked(kUseDefaultId) == BST_CHECKED ? TRUE : FALSE;
        ApplyEnabling();
    });
}

CLinePropertiesDlg::~CLinePropertiesDlg() = default;

bool CLinePropertiesDlg::IsTextRecord() const { return IsTextTool(record.toolId); }

// Null leaves the dialog as it was. The swatch and combos are not filled from the indexes until
// OnInitDialog, so a call made after the dialog is up would not refresh the combos.
void CLinePropertiesDlg::SetRecord(const DrawLineRecord* rec) {
    if (rec == nullptr) return;
    record = *rec;
    if (IsTextRecord()) {
        // A text without its own colour shows the scheme's colour, while the style indexes keep
        // the values taken from the globals.
        if (record.textCustomColour == 0) {
            useDefault = TRUE;
            colour = SchemeColor(kTextColourWord);
        } else {
            useDefault = FALSE;
            colour = record.textColour;
            styleIndex = widthIndex = 0;
        }
    } else if (IsLineTool(record.toolId) && record.customStyle != 0) {
        useDefault = FALSE;
        colour = record.colour;
        styleIndex = record.penStyle;
        widthIndex = record.penWidth;
    } else {
        // A line without its own style keeps the colour and indexes the constructor took from the
        // globals, ready for when the user clears the box.
        useDefault = TRUE;
    }
    swatch_.SetColor(colour);
}

void CLinePropertiesDlg::GetRecord(DrawLineRecord* out) const {
    if (out) *out = record;
}

BOOL CLinePropertiesDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemText(kTypeId, LineTypeText(record.toolId));
    // Has to be set before the anchor loop and ApplyEnabling below, since both decide by it which
    // values are live.
    anchorCount = LineShownAnchorCount(record.toolId);
    SetItemText(kInstrumentId, LineInstrumentText(record));
    SetItemText(kIndicatorId, LineIndicatorText(record));
    SetItemText(kPeriodId, LinePeriodText(record));
    if (auto* edit = ItemAs<plat::Edit>(kTextId)) edit->SetLimitText(kTextLimit);
    if (IsTextRecord()) {
        SetItemText(kTextId, GetLineText(record));
        SetUpTextFontSpin(*this, kSizeSpinId, kSizeId, record.fontSize);
    } else {
        // Other tools show the global text size in a disabled field, and OK does not read it back.
        SetUpTextFontSpin(*this, kSizeSpinId, kSizeId, g_TxtFontSize);
    }

    for (int i = 0; i < 3; ++i) {
        // The exact string put into the edit is remembered, because OnOK finds out by comparing
        // texts whether the user changed a value.
        shownValues_[i] = i < anchorCount ? LineAnchorValueText(record, i) : kNoValueText;
        SetItemText(kValueIds[i], shownValues_[i]);
        SetItemText(kTimeIds[i], i < anchorCount ? LineAnchorTimeText(record, i) : kNoTimeText);
    }

    // The numbers passed with the entries run from 0 to 4 for styles and from 5 to 14 for widths,
    // so the two ranges do not overlap.
    for (int i = 0; i < kStyles; ++i) styleCombo_.AddItem("LineType" + std::to_string(i), i);
    for (int i = 0; i < kWidths; ++i) widthCombo_.AddItem("LineWidth" + std::to_string(i), 5 + i);
    styleCombo_.SetItemHeight(0, kComboItemHeight);
    widthCombo_.SetItemHeight(0, kComboItemHeight);
    // A style or width outside the lists selects the first entry instead of leaving the combo
    // empty.
    styleCombo_.SetCurSel(ComboIndex(styleIndex, kStyles));
    widthCombo_.SetCurSel(ComboIndex(widthIndex, kWidths));

    CheckItem(kUseDefaultId, useDefault ? BST_CHECKED : BST_UNCHECKED);
    swatch_.SetColor(colour);
    swatch_.Redraw();
    ApplyEnabling();
    return TRUE;
}

// Works out each state afresh from the record, anchorCount and useDefault, so it can run again
// after every click on the check box.
void CLinePropertiesDlg::ApplyEnabling() {
    for (int i = 0; i < 3; ++i) EnableItem(kValueIds[i], anchorCount > i);
    // Must follow the loop, which has just enabled these two edits according to the anchor count.
    if (IgnoresFirstValues(record.toolId)) {
        EnableItem(kValueIds[0], false);
        EnableItem(kValueIds[1], false);
    }
    // The default box governs colour for both kinds of tool, but style and width for lines alone;
    // a text stays editable even with the default colour.
    const bool text = IsTextRecord();
    EnableItem(kColourId, !useDefault);
    EnableItem(kStyleId, !text && !useDefault);
    EnableItem(kWidthId, !text && !useDefault);
    EnableItem(kTextId, text);
    EnableItem(kSizeId, text);
    EnableItem(kSizeSpinId, text);
}

// For a text tool, the one refusal comes before the first write to the record. Anchor values are
// handled last for both kinds, and the base class is called once everything has been read from the
// controls.
void CLinePropertiesDlg::OnOK() {
    useDefault = IsChecked(kUseDefaultId) == BST_CHECKED ? TRUE : FALSE;
    if (IsTextRecord()) {
        // Checked first, so a refused OK changes nothing.
        const std::string text = TrimLineTextBlanks(GetItemText(kTextId));
        // Returning without the base call keeps the dialog open, so the user can type a text or
        // cancel.
        if (text.empty()) {
            plat::MessageBox(this, "不想显示文本就直接删掉吧...", g_AppTitle, MB_OK);
            return;
        }
        record.textCustomColour = useDefault ? 0 : 1;
        record.textColour = colour;
        record.fontSize = ClampTextFontSize(*this, kSizeId);
        // The confirmed size becomes the global one, which this dialog also shows for tools
        // without text.
        g_TxtFontSize = record.fontSize;
        SetLineText(record, text);
    } else if (IsLineTool(record.toolId)) {
        styleIndex = ComboIndex(GetItemSel(kStyleId), kStyles);
        widthIndex = ComboIndex(GetItemSel(kWidthId), kWidths);
        record.customStyle = useDefault ? 0 : 1;
        record.colour = colour;
        record.penStyle = styleIndex >= 1 && styleIndex <= 4 ? styleIndex : 0;
        record.penWidth = widthIndex;
        // These four globals are what the constructor reads, so the next dialog starts from the
        // choices confirmed here. They are written even when the default box is checked.
        g_DefaultLine = useDefault ? 1 : 0;
        g_LineStyle = styleIndex;
        g_LineWidth = widthIndex;
        g_LineColor = static_cast<int>(colour);
    }
    for (int i = 0; i < anchorCount && i < 3; ++i) {
        const std::string typed = GetItemText(kValueIds[i]);
        // A stored 10.126 is shown as "10.13"; writing that text back would lose the third
        // decimal, so unchanged text is skipped. Disabled value edits pass through here untouched
        // for the same reason. An emptied edit does differ, and is stored as 0.
        if (typed == shownValues_[i]) continue;
        // The anchor's own time is passed back in, so that only the value changes.
        SetLineAnchor(record, i, GetLineAnchorTime(record, i), ParseLineValueText(typed));
    }
    plat::Dialog::OnOK();
}
