#pragma once
// The usage text of a formula (dialog 487): the caption names the formula, the
// text is its usage note, "无用法注释" when it has none. The eight special
// drawings, which the formula engine does not hold, have their texts here.
#include <string>

#include "platform/dialog.h"

// One of the special drawings the chart draws itself (type 6).
struct SpecialDrawingIndicator {
    int number;
    const char* acronym;
    const char* fullName;  // UTF-8
    const char* usage;     // UTF-8
};
inline constexpr int kSpecialDrawingCount = 8;
const SpecialDrawingIndicator* SpecialDrawingIndicators();

class CIndicatorUsageDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 487;
    static constexpr UINT kTextId = 1996;

    explicit CIndicatorUsageDlg(plat::Window* parent = nullptr);

    // By type and name (the GBK acronym); a name nothing knows leaves both texts.
    void SetIndicator(int type, const std::string& name);
    // By number; special: a special drawing's number.
    void SetIndicatorByNumber(int type, int number, bool special);

    std::string caption;  // UTF-8
    std::string text;     // UTF-8

protected:
    BOOL OnInitDialog() override;
};

// Runs the usage dialog of a formula modally.
void RunIndicatorUsageDlg(plat::Window* owner, int type, const std::string& name);

