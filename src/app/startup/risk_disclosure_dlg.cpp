/*
 * Shows declare.txt in a read-only view and accepts only while the box is ticked. The constructor
 * wires the click and link handlers, OnInitDialog fills the controls from g_CheckRisk and the
 * file, and OnOK writes the tick back to g_CheckRisk. HasRiskDisclosureText looks at the same
 * path, so a caller can ask beforehand whether there is a text to show.
 */
#include "app/startup/risk_disclosure_dlg.h"

#include "core/globals.h"
#include "core/user_options.h"
#include "core/data_hooks.h"
#include "platform/ctl_richtext.h"
#include "platform/notify.h"
#include "platform/process.h"
#include "platform/paths.h"
#include "platform/text.h"

int g_RiskDisclosureMode = 0;
int g_RiskDisclosureShown = 0;

namespace {

std::string DeclarePath() { return plat::ResolveExisting(plat::JoinPath(g_AppPath, "declare.txt")); }

plat::DialogTemplate RiskTemplate() {
    using D = RiskDisclosureDlg;
    plat::DialogTemplate t;
    t.caption = "风险披露声明";
    t.size = plat::Size{540, 420};
    t.Add(plat::kind::RichEdit, D::kTextId, "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | WS_TABSTOP,
          plat::Rect{10, 10, 530, 340});
    t.AddCheck(D::kCheckId, D::kCheckText, plat::Rect{10, 350, 530, 372});
    t.AddDefButton(IDOK, "同意", plat::Rect{340, 384, 430, 410});
    t.AddButton(IDCANCEL, "不同意", plat::Rect{440, 384, 530, 410});
    return t;
}

}  // namespace

bool HasRiskDisclosureText() {
    const std::string path = DeclarePath();
    return !path.empty() && plat::FileSize(path) > 0;
}

static bool IsWebAddress(const std::string& text) {
    std::string lower;
    for (char c : text.substr(0, 8)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

RiskDisclosureDlg::RiskDisclosureDlg(plat::Window* parent) : plat::Dialog(RiskTemplate(), parent) {
    OnCommandId(kCheckId, BN_CLICKED, [this] { EnableItem(IDOK, IsChecked(kCheckId) == BST_CHECKED); });
    // A link of the text opens in the browser; the file may come with a host
    // package, so only web addresses are opened, never a program or a file.
    OnNotifyId(kTextId, EN_LINK, [this](plat::NmHdr& h) -> LRESULT {
        auto& link = reinterpret_cast<plat::EnLink&>(h);
        // EN_LINK also reports other mouse messages over a link; acting on the button's release
        // alone opens it once per click.
        if (link.msg != WM_LBUTTONUP) return 0;
        auto* view = ItemAs<plat::RichTextView>(kTextId);
        if (!view) return 0;
        // The notification carries only a character range, so the address is read from the view,
        // and blanks and line ends behind it are cut off.
        std::string url = view->GetTextRange(link.chrg.cpMin, link.chrg.cpMax);
        while (!url.empty() && (url.back() == ' ' || url.back() == '\r' || url.back() == '\n')) url.pop_back();
        if (!IsWebAddress(url)) return 0;
        std::string error;
        if (!plat::OpenWithDesktop(url, &error)) DataLog("declare.txt link not opened: " + error);
        return 1;
    });
}

BOOL RiskDisclosureDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (!checkText.empty()) SetItemText(kCheckId, checkText);
    SetWindowText("风险披露声明");
    accepted = g_CheckRisk ? 1 : 0;
    CheckItem(kCheckId, accepted ? BST_CHECKED : BST_UNCHECKED);
    // Set directly, since the constructor's handler runs only on a click.
    EnableItem(IDOK, accepted != 0);
    if (auto* view = ItemAs<plat::RichTextView>(kTextId)) {
        // Detection and the event mask are set before the text goes in; without ENM_LINK the view
        // would send no EN_LINK and a click would do nothing.
        view->SetAutoUrlDetect(true);
        view->SetEventMask(ENM_LINK);
        std::string text;
        const std::string path = DeclarePath();
        // The file is GBK and is converted for the view. If it cannot be read, the view stays
        // empty and the dialog still opens.
        if (!path.empty() && plat::ReadWholeFile(path, text)) view->SetText(plat::GbkToUtf8(text));
    }
    g_RiskDisclosureShown = 1;
    return TRUE;
}

void RiskDisclosureDlg::OnOK() {
    // The box is read again here, so OK does not depend on the button's state alone: without the
    // tick the dialog stays open. The option is written only on acceptance, and a refusal leaves
    // it as it was.
    accepted = IsChecked(kCheckId) == BST_CHECKED ? 1 : 0;
    if (!accepted) return;
    g_CheckRisk = accepted;
    EndDialog(IDOK);
}
