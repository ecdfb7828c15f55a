#pragma once
// "画线属性": shows what a drawn line is bound to (instrument, pane, period) and
// its anchors, and lets the user change its colour, pen style and width (or, for
// the text tools, its colour, text and size) and its anchor values. The times
// cannot be edited. Works on a copy: the caller takes GetRecord after IDOK and
// writes it back where the record came from.
#include <string>

#include "controls/small_buttons.h"
#include "controls/small_controls.h"
#include "kline/drawing/draw_line_record.h"
#include "platform/dialog.h"

class CLinePropertiesDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 880;
    static constexpr UINT kTypeId = 2017, kInstrumentId = 2018, kIndicatorId = 2019, kPeriodId = 2020;
    static constexpr UINT kValueIds[3] = {2024, 2025, 2026};
    static constexpr UINT kTimeIds[3] = {2030, 2031, 2032};
    static constexpr UINT kUseDefaultId = 2022, kColourId = 2021, kStyleId = 2015, kWidthId = 2016;
    static constexpr UINT kTextId = 2023, kSizeId = 1848, kSizeSpinId = 1849;
    static constexpr UINT kTextLimit = 180;  // GBK bytes, as the edit counts them
    static constexpr int kStyles = 5, kWidths = 10;
    static constexpr int kComboItemHeight = 20;

    // Starts from the defaults of new lines (g_DefaultLine, g_LineStyle,
    // g_LineWidth, g_LineColor) and a zeroed record.
    explicit CLinePropertiesDlg(plat::Window* parent = nullptr);
    ~CLinePropertiesDlg() override;

    // Before DoModal: copies the record and takes its colour and style (a text's
    // default colour is the scheme's text colour).
    void SetRecord(const DrawLineRecord* rec);
    // After IDOK: the edited record.
    void GetRecord(DrawLineRecord* out) const;

    DrawLineRecord record{};
    int anchorCount = 0;
    BOOL useDefault;
    COLORREF colour;
    int styleIndex;
    int widthIndex;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    bool IsTextRecord() const;
    void ApplyEnabling();

    ColorSwatchButton swatch_;
    OwnerDrawCombo styleCombo_;
    OwnerDrawCombo widthCombo_;
    // The value texts as shown: an untouched value keeps its full precision.
    std::string shownValues_[3];
};

// A value edit's text as a number: leading blanks skipped, the longest number at
// the start taken; no number (or one a float cannot hold) gives 0.
float ParseLineValueText(const std::string& text);
