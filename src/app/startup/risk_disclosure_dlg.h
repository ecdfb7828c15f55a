#pragma once
// "风险披露声明": the program folder's "declare.txt" that the user must accept
// before the first login (start-up or the login dialog shows it, by the
// edition's mode). "同意" is enabled only while the confirmation is ticked; it
// keeps the tick in the user option CheckRisk.
#include <string>

#include "platform/dialog.h"

// The edition's risk-disclosure mode: 1 start-up shows it on the first use of
// the program; 0 the login dialog shows it; 2 the login dialog on the first use.
// Zero unless an edition sets it.
extern int g_RiskDisclosureMode;
// Set once the dialog has been shown in this run.
extern int g_RiskDisclosureShown;

// "declare.txt" of the program folder exists and is not empty.
bool HasRiskDisclosureText();

class RiskDisclosureDlg : public plat::Dialog {
public:
    static constexpr UINT kTextId = 1474, kCheckId = 1958;
    static constexpr const char* kCheckText =
        "本人已仔细阅读及确认明白上述风险披露声明的内容,并同意承担其中所述的风险";

    explicit RiskDisclosureDlg(plat::Window* parent = nullptr);

    // The opener's text for the check box; the standard one when empty.
    std::string checkText;
    int accepted = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
