#include <gtest/gtest.h>

#include "comm/net_areas.h"
#include "core/globals.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

class NetAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        savedApp = g_AppPath;
        savedHome = g_HomePath;
        g_AppPath = dir.path().string();
        g_HomePath = dir.path().string();
        g_CurArea = -1;
        g_UserBranchId = 0;
    }
    void TearDown() override {
        g_pNetAreaTable = nullptr;
        g_CurArea = -1;
        g_AppPath = savedApp;
        g_HomePath = savedHome;
    }
    void WriteAreas() {
        dir.write("areas.dat", plat::Utf8ToGbk("5|华东|华东电信\r\n"
                                               "0|无效|零号区域\r\n"
                                               "   \r\n"
                                               "  2|华南|南方联通  \r\n"
                                               "3|北方|北方网通\r\n"));
    }
    plat::EventLoop* loop = nullptr;
    plat::modal::Scope scope;
    qtest::TempDir dir;
    std::string savedApp, savedHome;
    NetAreaTable table;
};

TEST_F(NetAreasTest, WithoutTheSwitchTheTableStaysEmptyAndNothingIsFiltered) {
    WriteAreas();
    EXPECT_EQ(table.Load(false), 1);
    EXPECT_EQ(table.GetAreaCount(), 0);
    EXPECT_TRUE(table.HostInArea(3, "13,20"));
}

TEST_F(NetAreasTest, MissingFileLeavesTheTableEmpty) {
    EXPECT_EQ(table.Load(true), 1);
    EXPECT_EQ(table.GetAreaCount(), 0);
    EXPECT_TRUE(table.HostInArea(2, "7"));
}

TEST_F(NetAreasTest, ReadsValidLinesAfterTheBuiltInArea) {
    WriteAreas();
    table.Load(true);
    ASSERT_EQ(table.GetAreaCount(), 4);
    EXPECT_EQ(table.GetArea(0)->shortName, "我不知道");
    EXPECT_EQ(table.GetArea(1)->number, 5);
    EXPECT_EQ(table.GetArea(1)->shortName, "华东");
    EXPECT_EQ(table.GetArea(1)->description, "华东电信");
    EXPECT_EQ(table.GetArea(2)->description, "南方联通");
    EXPECT_EQ(table.FindAreaByNumber(0)->description, "我不知道");
    EXPECT_EQ(table.IndexOfArea(3), 3);
    EXPECT_EQ(table.IndexOfArea(99), 0);
    EXPECT_EQ(table.GetArea(4), nullptr);
    EXPECT_EQ(table.GetLinkCount(), 0);
    EXPECT_EQ(table.FindLinkByUrl("http://x"), nullptr);
    EXPECT_EQ(table.FindLink("a", "b", "c"), nullptr);
}

TEST_F(NetAreasTest, HostInAreaCases) {
    WriteAreas();
    table.Load(true);  // four records
    struct Case {
        int area;
        const char* list;
        bool in;
    } cases[] = {
        {3, "13,20", false}, {3, "3", true},   {3, "", true},     {3, "1,3", true}, {2, "13,20", false},
        {0, "13,20", true},  {-1, "13", true}, {4, "13,20", true},  // not below the record count
        {5, "1", true},                                             // neither
    };
    for (const auto& c : cases) EXPECT_EQ(table.HostInArea(c.area, c.list), c.in) << c.area << " in [" << c.list << "]";
}

TEST_F(NetAreasTest, HostInBranchCases) {
    struct Case {
        int branch;
        const char* list;
        bool in;
    } cases[] = {
        {0, "0012", true}, {12, "", true}, {12, "0012,0013", true}, {13, "0012,0013", true},
        {12, "0112", false}, {1234, "1234", true}, {12, "00120", false},
    };
    for (const auto& c : cases) EXPECT_EQ(table.HostInArea4(c.branch, c.list), c.in) << c.branch << " in [" << c.list << "]";
}

TEST_F(NetAreasTest, AreaDialogShowsFourChoicesAndStoresTheChosenArea) {
    WriteAreas();
    table.Load(true);
    g_pNetAreaTable = &table;
    g_CurArea = 2;
    ChooseNetAreaDlg dlg;
    std::vector<bool> visible;
    std::string first, second, title;
    UINT checkedAtOpen = 0;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* d = dynamic_cast<plat::Dialog*>(ctx.GetWindow());
        for (UINT id = ChooseNetAreaDlg::kFirstRadio; id <= ChooseNetAreaDlg::kLastRadio; ++id)
            visible.push_back(d->IsItemVisible(id));
        first = ctx.ItemText(ChooseNetAreaDlg::kFirstRadio);
        second = ctx.ItemText(ChooseNetAreaDlg::kFirstRadio + 1);
        title = d->GetWindowText();
        checkedAtOpen = d->GetCheckedRadio(ChooseNetAreaDlg::kFirstRadio, ChooseNetAreaDlg::kLastRadio);
        d->ClickItem(ChooseNetAreaDlg::kFirstRadio + 1);
        ctx.Press(IDOK);
    });
    plat::modal::Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(visible, (std::vector<bool>{true, true, true, true, false, false, false}));
    EXPECT_EQ(first, "0.我不知道");
    EXPECT_EQ(second, "5.华东电信");
    EXPECT_EQ(title, g_AppTitle + " 选择网络区域");
    EXPECT_EQ(checkedAtOpen, ChooseNetAreaDlg::kFirstRadio + 2);
    EXPECT_EQ(g_CurArea, 5);
    EXPECT_EQ(plat::GetProfileInt(g_HomePath + "/userareas.ini", "Other", "CurArea", -1), 5);
    EXPECT_TRUE(plat::modal::WasShown(
        "您当前选择的网络区域是：华东\r\n本系统中所有使用的主站将按[华东]进行过滤。\r\n\r\n重要提示：\r\n"
        "如果您的网络区域变化了，请在通讯设置中更改网络区域。"));
}

TEST_F(NetAreasTest, ChoosingTheBuiltInAreaLetsEveryHostPass) {
    WriteAreas();
    table.Load(true);
    g_pNetAreaTable = &table;
    ChooseNetAreaDlg dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        dynamic_cast<plat::Dialog*>(ctx.GetWindow())->ClickItem(ChooseNetAreaDlg::kFirstRadio);
        ctx.Press(IDOK);
    });
    plat::modal::Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_CurArea, 0);
    EXPECT_TRUE(HostInCurrentArea("13,20"));
}

}  // namespace
