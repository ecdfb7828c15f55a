#include "app/config/product_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "controls/frame_hooks.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "libs/xml/xml_reader.h"
#include "platform/clock.h"
#include "platform/ctl_richtext.h"
#include "platform/eventloop.h"
#include "platform/gdi.h"
#include "platform/notify.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/text.h"

static_assert(sizeof(AutoUpNotice) == kAutoUpNoticeSize);

ProductCatalogue g_ProductCatalogue;

// ---- The notice -------------------------------------------------------------------------

int ReadAutoUpNotice(AutoUpNotice* out) {
    std::memset(out, 0, sizeof *out);
    std::string bytes;
    if (!plat::ReadWholeFile(g_HomePath + kAutoUpNoticeFile, bytes)) return 0;
    std::memcpy(out, bytes.data(), std::min(bytes.size(), sizeof *out));
    reinterpret_cast<std::uint8_t*>(out)[123] = 0;
    reinterpret_cast<std::uint8_t*>(out)[2171] = 0;
    return 1;
}

void InstallAutoUpNoticeWriter() {
    SetWriteAutoUpNotice([](const std::uint8_t* notice, std::size_t size) {
        std::string error;
        if (!plat::WriteFileReplace(g_HomePath + kAutoUpNoticeFile,
                                    std::string_view(reinterpret_cast<const char*>(notice), size), &error))
            DataLog("tmp/needautoup.dat: not written (" + error + ")");
    });
}

AutoUpNotice CurrentAutoUpNotice() {
    AutoUpNotice n;
    std::memcpy(&n, g_AutoUpNotice, sizeof n);
    return n;
}

namespace {

std::string NoticeText(const AutoUpNotice& n) {
    return plat::GbkToUtf8(std::string_view(n.text, strnlen(n.text, sizeof n.text)));
}

std::string Trimmed(std::string s) {
    const char* blanks = " \t\r\n";
    const auto a = s.find_first_not_of(blanks);
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

// Midnight of a YYYYMMDD date in local time; -1 for an invalid date.
std::int64_t LocalMidnight(int date) {
    plat::SystemTime t;
    t.wYear = static_cast<WORD>(date / 10000);
    t.wMonth = static_cast<WORD>(date / 100 % 100);
    t.wDay = static_cast<WORD>(date % 100);
    if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > 31) return -1;
    return static_cast<std::int64_t>(plat::FromLocal(t));
}

}  // namespace

void WriteLevelUpLastTime(int today) {
    g_LevelUpLastTime = today;
    if (!plat::WriteProfileString(g_HomePath + "user.ini", "LevelUp", "LastTime", std::to_string(today)))
        DataLog("user.ini: [LevelUp] LastTime could not be written");
}

namespace {

plat::DialogTemplate NewVersionTemplate() {
    using D = NewVersionDlg;
    plat::DialogTemplate t;
    t.caption = "发现了新版本";
    t.size = plat::Size{460, 330};
    t.AddStatic(D::kTitleId, "", plat::Rect{12, 10, 448, 30});
    t.Add(plat::kind::RichEdit, D::kTextId, "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | WS_TABSTOP,
          plat::Rect{12, 36, 448, 270});
    t.AddCheck(D::kNoHintId, "一星期内不要提醒我", plat::Rect{12, 290, 200, 310});
    t.AddDefButton(D::kUpgradeId, "升级到新版本", plat::Rect{240, 286, 350, 312});
    t.AddButton(IDCANCEL, "关闭", plat::Rect{360, 286, 448, 312});
    return t;
}

plat::DialogTemplate ReminderTemplate() {
    plat::DialogTemplate t;
    t.caption = "升级提示";
    t.size = plat::Size{320, 120};
    t.AddStatic(0, "自动升级已关闭,是否检查新版本?", plat::Rect{12, 14, 308, 34});
    t.AddCheck(UpgradeReminderDlg::kCheckId, "以后不再提醒", plat::Rect{12, 44, 308, 64});
    t.AddOkCancel();
    return t;
}

}  // namespace

// ---- The dialogs --------------------------------------------------------------------------

NewVersionDlg::NewVersionDlg(plat::Window* parent, const AutoUpNotice& notice, int today)
    : plat::Dialog(NewVersionTemplate(), parent), notice_(notice), today_(today) {
    OnCommandId(kUpgradeId, BN_CLICKED, [this] {
        HWND to = frame ? frame : (GetParent() ? GetParent()->hwnd() : nullptr);
        if (to) plat::SendMessage(to, WM_COMMAND, kCmdAutoUpgrade, 0);
        if (forced_) {
            g_UpgradeQuietClose();
            if (to) plat::PostMessage(to, WM_CLOSE, 0, 0);
            EndDialog(IDOK);
            return;
        }
        StoreNoHint();
        EndDialog(IDOK);
    });
    // Links of the host's notice open in the browser, and only web addresses.
    OnNotifyId(kTextId, EN_LINK, [this](plat::NmHdr& h) -> LRESULT {
        auto& link = reinterpret_cast<plat::EnLink&>(h);
        if (link.msg != WM_LBUTTONUP) return 0;
        auto* view = ItemAs<plat::RichTextView>(kTextId);
        if (!view) return 0;
        const std::string url = Trimmed(view->GetTextRange(link.chrg.cpMin, link.chrg.cpMax));
        if (!IsWebAddress(url.c_str())) return 0;
        std::string error;
        if (!plat::OpenWithDesktop(url, &error)) DataLog("upgrade notice link not opened: " + error);
        return 1;
    });
}

BOOL NewVersionDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    char title[256];
    std::snprintf(title, sizeof title, "[%s]新版本V%.4f", g_AppTitle.c_str(), static_cast<double>(notice_.version));
    title_ = title;
    if (notice_.mode >= 2) {
        title_ += ", 您的版本太低,必须升级!";
        forced_ = true;
        EnableItem(IDCANCEL, false);
        EnableItem(kNoHintId, false);
    }
    SetItemText(kTitleId, title_);
    CheckItem(kNoHintId, g_AWeekNoHint ? BST_CHECKED : BST_UNCHECKED);
    if (auto* view = ItemAs<plat::RichTextView>(kTextId)) {
        view->SetAutoUrlDetect(true);
        view->SetEventMask(ENM_LINK);
        view->SetText(NoticeText(notice_));
    }
    plat::EventLoop::Get().PumpMessages();
    return TRUE;
}

void NewVersionDlg::OnCancel() {
    if (forced_) return;  // a forced upgrade cannot be put off
    StoreNoHint();
    plat::Dialog::OnCancel();
}

plat::Brush* NewVersionDlg::OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) {
    if (ctl && ctl->GetDlgCtrlID() == kTitleId) dc.SetTextColor(RGB(255, 0, 0));
    return plat::Dialog::OnCtlColor(dc, ctl, ctlType);
}

void NewVersionDlg::StoreNoHint() {
    if (IsChecked(kNoHintId) == BST_CHECKED) {
        g_NoHintStartDate = today_;
        g_AWeekNoHint = 1;
    } else {
        g_AWeekNoHint = 0;
    }
}

UpgradeReminderDlg::UpgradeReminderDlg(plat::Window* parent) : plat::Dialog(ReminderTemplate(), parent) {}

void UpgradeReminderDlg::OnOK() {
    checked = IsChecked(kCheckId) == BST_CHECKED ? 1 : 0;
    plat::Dialog::OnOK();
}

void UpgradeReminderDlg::OnCancel() {
    checked = IsChecked(kCheckId) == BST_CHECKED ? 1 : 0;
    plat::Dialog::OnCancel();
}

std::function<void()> g_UpgradeQuietClose = [] {};

// ---- The checks ------------------------------------------------------------------------------

int CheckAutoUpgrade(plat::Window* frame, const AutoUpNotice& notice, int today) {
    bool show = false;
    if (notice.mode >= 2) {
        g_AWeekNoHint = 0;
        show = true;
    } else if (notice.mode == 1) {
        if (Trimmed(NoticeText(notice)).empty()) return 0;
        if (!g_AWeekNoHint) {
            show = true;
        } else if (g_NoHintStartDate) {
            const std::int64_t since = LocalMidnight(g_NoHintStartDate);
            const std::int64_t now = static_cast<std::int64_t>(plat::Time());
            if (since >= 0 && now - since >= 7 * 24 * 3600) {
                g_AWeekNoHint = 0;
                show = true;
            }
        }
    }
    if (!show) return 0;
    NewVersionDlg dlg(frame, notice, today);
    if (frame) dlg.frame = frame->hwnd();
    dlg.DoModal();
    return 1;
}

// ---- The catalogue ---------------------------------------------------------------------------

namespace {

// Decimal text without the locale: "5.81", " 6 ", "1e1"; 0 for anything else.
float ParseNumber(const std::string& text) {
    const std::string t = Trimmed(text);
    if (t.empty()) return 0;
    std::size_t i = 0;
    double v = 0;
    bool neg = false;
    if (t[i] == '-' || t[i] == '+') neg = t[i++] == '-';
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') v = v * 10 + (t[i++] - '0'), digits = true;
    if (i < t.size() && t[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') v += (t[i++] - '0') * scale, scale /= 10, digits = true;
    }
    if (!digits) return 0;
    return static_cast<float>(neg ? -v : v);
}

std::int32_t ParseId(const std::string& text) {
    const std::string t = Trimmed(text);
    long long v = 0;
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9' && v < 0x7FFFFFFF; ++i) v = v * 10 + (t[i] - '0');
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    return static_cast<std::int32_t>(neg ? -v : v);
}

template <std::size_t N>
void CopyGbk(char (&out)[N], const std::string& utf8, std::size_t maxBytes) {
    std::memset(out, 0, N);
    const std::string gbk = plat::Utf8ToGbkCut(utf8, std::min(maxBytes, N - 1));
    std::memcpy(out, gbk.data(), gbk.size());
}

template <class T>
bool HasId(const std::vector<T>& list, std::int32_t id) {
    for (const T& e : list)
        if (e.id == id) return true;
    return false;
}

}  // namespace

void LoadProductInfo(ProductCatalogue& c, const std::string& homeFolder, const std::string& programFolder) {
    c = ProductCatalogue{};
    xmlr::XmlReader xml;
    std::string error;
    if (xml.Load(plat::JoinPath(homeFolder, "Products.xml"), &error)) {
        xml.ResetPos();
        while (xml.FindChildElem("Product")) {
            xml.IntoElem();
            ProductRecord p{};
            p.id = ParseId(xml.GetAttrib("ID"));
            CopyGbk(p.name, xml.GetAttrib("Name"), 47);
            CopyGbk(p.url, xml.GetAttrib("Url"), 297);
            p.newVer = ParseNumber(xml.GetAttrib("NewVer"));
            p.leastVer = ParseNumber(xml.GetAttrib("LeastVer"));
            p.frameVer = ParseNumber(xml.GetAttrib("FrameVer"));
            p.tradeVer = ParseNumber(xml.GetAttrib("TradeVer"));
            p.z7jjVer = ParseNumber(xml.GetAttrib("Z7JJVer"));
            xml.OutOfElem();
            if (!HasId(c.products, p.id)) c.products.push_back(p);
        }
    } else if (plat::FileExists(plat::JoinPath(homeFolder, "Products.xml"))) {
        DataLog("Products.xml: not read (" + error + ")");
    }
    if (xml.Load(plat::JoinPath(homeFolder, "Packages.xml"), &error)) {
        xml.ResetPos();
        while (xml.FindChildElem("Package")) {
            xml.IntoElem();
            PackageRecord p{};
            p.id = ParseId(xml.GetAttrib("ID"));
            CopyGbk(p.name, xml.GetAttrib("Name"), 47);
            xml.OutOfElem();
            if (!HasId(c.packages, p.id)) c.packages.push_back(p);
        }
    }
    const std::string locals = plat::JoinPath(programFolder, "VynLocals.dat");
    const int n = std::clamp(plat::GetProfileInt(locals, "LOCALS", "Num", 0), 0, 1000);
    for (int i = 1; i <= n; ++i) {
        char section[16];
        std::snprintf(section, sizeof section, "LOCAL%02d", i);
        InstalledProduct p{};
        p.id = ParseId(plat::GetProfileString(locals, section, "ID", ""));
        p.version = ParseNumber(plat::GetProfileString(locals, section, "VERSION", ""));
        if (!HasId(c.installed, p.id)) c.installed.push_back(p);
    }
}

void CompareProducts(ProductCatalogue& c, const std::vector<std::int32_t>& userProducts, const RunningVersions& v) {
    c.upgrades.clear();
    c.mustUpgrade = 0;
    for (std::int32_t id : userProducts) {
        ProductRecord* p = nullptr;
        for (ProductRecord& r : c.products)
            if (r.id == id) {
                p = &r;
                break;
            }
        if (p == nullptr) continue;
        const InstalledProduct* inst = nullptr;
        for (const InstalledProduct& i : c.installed)
            if (i.id == id) {
                inst = &i;
                break;
            }
        if (inst) {
            if (p->leastVer + 0.0001f < inst->version) p->aboveLeast = 1;
            if (inst->version + 0.0001f >= p->newVer) continue;  // up to date
        }
        if (!(v.program + 0.0001f > p->frameVer && v.trading + 0.0001f > p->tradeVer && v.kernel + 0.0001f > p->z7jjVer))
            continue;
        if (HasId(c.upgrades, p->id)) continue;
        c.upgrades.push_back(*p);
        if (inst && p->leastVer + 0.0001f > inst->version) c.mustUpgrade = 1;
    }
}

std::string GetProductUpgradeInfo(const ProductCatalogue& c, int* forced) {
    if (forced) *forced = c.mustUpgrade ? 1 : 0;
    return {};
}

std::vector<std::int32_t> UserProductList() { return {}; }
