// 保存版面: its checks in order, the quick command it offers, the page it edits
// and the pinyin short name.
#include <gtest/gtest.h>

#include <functional>

#include "platform/dialog.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "support/testutil.h"
#include "units/layout/layout_catalog.h"
#include "units/layout/save_layout_dlg.h"

namespace {

// A page list of our own, registered as the catalogue.
class FakeCatalog : public LayoutPageCatalog {
public:
    int Count() const override { return static_cast<int>(pages.size()); }
    int SystemCount() const override { return systemCount; }
    const LayoutPageInfo* Entry(int i) const override {
        // Null for an index outside the list. The pointer goes into the vector, so a later Add may
        // leave it dangling.
        return i >= 0 && i < Count() ? &pages[static_cast<std::size_t>(i)] : nullptr;
    }
    // Tries 1 to 99 in turn and answers the first number no user page holds; 0 means all are used.
    // With user pages 1, 2 and 5 it gives 3, although the system page also carries 3.
    int FirstFreeNumber() const override {
        for (int n = 1; n <= 99; ++n) {
            bool used = false;
            // Starts behind the system pages, which works only while they form the front of the
            // list.
            for (int i = systemCount; i < Count(); ++i) used |= pages[static_cast<std::size_t>(i)].number == n;
            if (!used) return n;
        }
        return 0;
    }
    // Both lookups find nothing, so the duplicates expected below can't come from them.
    int FindByName(const std::string&, int) const override { return -1; }
    int FindByShortName(const std::string&, int) const override { return -1; }
    void Reload() override {}
    bool Remove(int) override { return false; }

    // Add system pages (kind 1) before user pages: systemCount is only a count, and
    // FirstFreeNumber skips that many entries from the front.
    void Add(const std::string& shortName, const std::string& name, int number, int kind = 0, int input = 0) {
        LayoutPageInfo p;
        p.shortName = shortName;
        p.displayName = name;
        p.number = number;
        p.kind = kind;
        p.inputSwitch = input;
        pages.push_back(p);
        if (kind == 1) ++systemCount;
    }
    std::vector<LayoutPageInfo> pages;
    int systemCount = 0;
};

// What the dialog showed. All but the status is read before the test changes a field; the status
// is read after 确定 and is empty when the dialog closed.
struct Seen {
    std::string caption, quick, shortName, status;
    // -1 means never read, which differs from an unchecked box.
    int checked = -1;
};

class SaveLayoutDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();  // the window system
        plat::modal::Reset();
        catalog.Add("sys", "系统页", 3, 1);  // system pages never clash
        catalog.Add("abc", "我的版面", 1);
        catalog.Add("kline", "分析", 2, 0, 1);
        catalog.Add("five", "五", 5);
        // The catalogue is registered by address, so TearDown unregisters it before the fixture's
        // member goes away.
        SetLayoutPageCatalog(&catalog);
    }
    void TearDown() override {
        SetLayoutPageCatalog(nullptr);
        plat::modal::Reset();
    }
    // Runs the dialog: `act` fills it, then 确定; the status line is read; a dialog
    // still open is cancelled. Answers the dialog's result.
    INT_PTR Run(SaveLayoutDlg& dlg, std::function<void(plat::ModalContext&)> act, Seen* seen = nullptr) {
        // Registered before DoModal, which runs it. `act` is copied, but what it refers to, and
        // `seen`, must outlive the DoModal call below.
        plat::modal::Handle([act, seen](plat::ModalContext& ctx) {
            if (seen) {
                seen->caption = ctx.GetWindow()->GetWindowText();
                seen->quick = ctx.ItemText(SaveLayoutDlg::kQuickCommandId);
                seen->shortName = ctx.ItemText(SaveLayoutDlg::kShortNameId);
                seen->checked = static_cast<plat::Dialog*>(ctx.GetWindow())->IsChecked(SaveLayoutDlg::kInputSwitchId);
            }
            if (act) act(ctx);
            ctx.Press(IDOK);
            if (seen) seen->status = ctx.Done() ? "" : ctx.ItemText(SaveLayoutDlg::kStatusId);
            // A refused 确定 leaves the dialog open; without this cancel DoModal would not return. A
            // refusal therefore shows up as IDCANCEL.
            if (!ctx.Done()) ctx.Press(IDCANCEL);
        });
        return dlg.DoModal();
    }
    FakeCatalog catalog;
};

TEST_F(SaveLayoutDlgTest, ChecksInTheirOrder) {
    struct Case {
        const char* name;
        const char* shortName;
        const char* quick;
        const char* status;  // "" accepted
    } cases[] = {
        {"新版面", "xbm", ".012", ""},
        {"新版面", "xbm", ".099", ""},
        {"新版面", "xbm", "", kTextQuickCommandEmpty},
        {"新版面", "ABC", ".012", kTextNameDuplicate},  // short names compared without case
        {"我的版面", "xbm", ".012", kTextNameDuplicate},
        {"新版面", "Tmp", ".012", kTextNameDuplicate},  // the blank page's name
        {"新版面", "sys", ".012", ""},                  // a system page is no user page
        {"", "xbm", ".012", kTextNameEmpty},
        {"新版面", "", ".012", kTextNameEmpty},
        {"新版面", "a\tb", ".012", kTextShortNameNoFile},
        {"新版面", "xbm", ".12", kTextQuickCommandLength},
        {"新版面", "xbm", "0012", kTextQuickCommandFormat},
        {"新版面", "xbm", ".000", kTextQuickCommandRange},
        {"新版面", "xbm", ".100", kTextQuickCommandRange},
        {"新版面", "xbm", ".0a1", kTextQuickCommandRange},
        {"新版面", "xbm", ".005", kTextQuickCommandTaken},
        {"新版面", "ABC", "", kTextQuickCommandEmpty},  // the first failing check is told
        {"", "ABC", ".1", kTextNameDuplicate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.shortName << " " << c.quick);
        SaveLayoutDlg dlg;
        Seen seen;
        const INT_PTR r = Run(
            dlg,
            [&](plat::ModalContext& ctx) {
                // The name goes in first: setting it rewrites the short name, so the other order
                // would lose the case's short name.
                ctx.SetItemText(SaveLayoutDlg::kNameId, c.name);
                ctx.SetItemText(SaveLayoutDlg::kShortNameId, c.shortName);
                ctx.SetItemText(SaveLayoutDlg::kQuickCommandId, c.quick);
            },
            &seen);
        EXPECT_EQ(seen.status, c.status);
        // A case with a status text was refused and then cancelled by Run; an empty one closed
        // with IDOK.
        EXPECT_EQ(r, c.status[0] ? IDCANCEL : IDOK);
        if (!c.status[0]) {
            EXPECT_EQ(dlg.name, c.name);
            EXPECT_EQ(dlg.shortName, c.shortName);
            // The number is what follows the dot, read as decimal: ".012" gives 12.
            EXPECT_EQ(dlg.number, std::stoi(std::string(c.quick).substr(1)));
        }
    }
}

TEST_F(SaveLayoutDlgTest, TheOfferedQuickCommand) {
    {
        SaveLayoutDlg dlg;
        Seen seen;
        // Nothing is filled in, so the empty name gets 确定 refused and Run cancels; only the
        // opening state matters here.
        Run(dlg, nullptr, &seen);
        EXPECT_EQ(seen.caption, "保存版面");
        EXPECT_EQ(seen.quick, ".003");  // 1, 2 and 5 are taken
    }
    {
        // Holds a system page only, so number 1 is free. It lives in this block, hence the
        // fixture's catalogue is put back before the end.
        FakeCatalog none;
        none.Add("sys", "系统页", 3, 1);
        SetLayoutPageCatalog(&none);
        SaveLayoutDlg dlg;
        dlg.caption = "请输入复制成新版面的信息";
        Seen seen;
        Run(dlg, nullptr, &seen);
        EXPECT_EQ(seen.caption, "请输入复制成新版面的信息");
        EXPECT_EQ(seen.quick, ".001");
        SetLayoutPageCatalog(&catalog);
    }
    {
        // Together with 1, 2 and 5 from SetUp and the 3 and 4 below, this uses up all 99 numbers,
        // so FirstFreeNumber answers 0.
        for (int n = 6; n <= 99; ++n) catalog.Add("p" + std::to_string(n), "页" + std::to_string(n), n);
        catalog.Add("p3", "页3", 3);
        catalog.Add("p4", "页4", 4);
        SaveLayoutDlg dlg;
        // Valid, unused names let the checks get as far as the number.
        dlg.name = "全满";
        dlg.shortName = "qm";
        Seen seen;
        EXPECT_EQ(Run(dlg, nullptr, &seen), IDCANCEL);
        EXPECT_EQ(seen.quick, ".000");
        EXPECT_EQ(seen.status, kTextQuickCommandRange);
    }
}

TEST_F(SaveLayoutDlgTest, EditingAPageKeepsItsOwnNamesAndNumber) {
    SaveLayoutDlg dlg;
    dlg.name = "分析";
    dlg.shortName = "KLINE";  // short names compare without case
    Seen seen;
    // Accepted although the name, short name and number are all in the catalogue: they belong to
    // the edited page itself.
    EXPECT_EQ(Run(dlg, nullptr, &seen), IDOK);
    // The index in the catalogue, counting the system page at 0; that the page's number is also 2
    // is a coincidence.
    EXPECT_EQ(dlg.EditedPage(), 2);
    EXPECT_EQ(seen.quick, ".002");
    // Comes from the input switch of 1 that SetUp gave this page.
    EXPECT_EQ(seen.checked, BST_CHECKED);
    EXPECT_EQ(seen.shortName, "KLINE");  // opening does not replace it by pinyin
    EXPECT_EQ(dlg.number, 2);
    EXPECT_EQ(dlg.inputSwitch, 1);

    // Display names compare with case: another page's name is no match.
    catalog.Add("eng", "Page", 7);
    SaveLayoutDlg other;
    other.name = "page";
    other.shortName = "eng";
    Seen seen2;
    EXPECT_EQ(Run(other, nullptr, &seen2), IDCANCEL);
    EXPECT_EQ(other.EditedPage(), -1);
    EXPECT_EQ(seen2.status, kTextNameDuplicate);  // its short name is taken
}

TEST_F(SaveLayoutDlgTest, TheNameGivesThePinyinShortName) {
    SaveLayoutDlg dlg;
    std::vector<std::string> shorts;
    Run(dlg, [&](plat::ModalContext& ctx) {
        ctx.SetItemText(SaveLayoutDlg::kNameId, "上证指数");
        shorts.push_back(ctx.ItemText(SaveLayoutDlg::kShortNameId));
        ctx.SetItemText(SaveLayoutDlg::kShortNameId, "mine");
        ctx.SetItemText(SaveLayoutDlg::kNameId, "上证指数2");  // typed after: replaced again
        shorts.push_back(ctx.ItemText(SaveLayoutDlg::kShortNameId));
        // 23 characters; the short name stops after the 19th, so the last four add nothing.
        ctx.SetItemText(SaveLayoutDlg::kNameId, "深证成份股指数综合一二三四五六七八九十甲乙丙丁");
        shorts.push_back(ctx.ItemText(SaveLayoutDlg::kShortNameId));
        // Two characters, so the length check refuses it and the dialog stays open for the
        // picture.
        ctx.SetItemText(SaveLayoutDlg::kQuickCommandId, ".2");
        ctx.Press(IDOK);  // refused: the status line tells why
        ctx.Pump();
        ctx.GetWindow()->RefreshScreen();
        ctx.GetWindow()->ScreenImage().SavePng((qtest::ArtifactDir() / "save_layout_dlg.png").string());
        // A free number in the right form, so the 确定 that Run presses next is accepted and the
        // dialog's fields are filled.
        ctx.SetItemText(SaveLayoutDlg::kQuickCommandId, ".020");
    });
    EXPECT_EQ(shorts, (std::vector<std::string>{"SZZS", "SZZS2", "SZCFGZSZHYESSWLQBJS"}));  // at most 19
    EXPECT_EQ(dlg.shortName, "SZCFGZSZHYESSWLQBJS");
}

}  // namespace
