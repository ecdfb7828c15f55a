// The wrapping toolbar and the layout dock bar: rows of a fixed number of buttons,
// the frame origin, and the auto-hide toolbar lying over the frame's client area.
#include "controls/dock_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/wrap_toolbar.h"
#include "sidebar_fixture.h"

namespace {

using plat::Rect;
using sbtest::SideBarTest;

class DockBarTest : public SideBarTest {
protected:
    // A frame whose top side holds a layout dock bar, with a wrapping toolbar of n buttons there.
    void MakeFrameWithToolbar(int buttons) {
        host->DestroyWindow();
        host = std::make_unique<sbtest::Host>();
        ASSERT_TRUE(host->Make(800, 600));
        dock = std::make_unique<CLayoutDockBar>();
        ASSERT_TRUE(dock->Create(host.get(), IDW_DOCKBAR_TOP));
        host->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_EQ(host->GetDockBar(IDW_DOCKBAR_TOP), dock.get());
        toolbar = std::make_unique<CWrapToolBar>();
        ASSERT_TRUE(toolbar->CreateEx(host.get()));
        std::vector<UINT> ids;
        for (int i = 0; i < buttons; ++i) ids.push_back(40000 + i);
        toolbar->SetButtons(ids.data(), buttons);
        toolbar->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(host->DockControlBar(toolbar.get(), IDW_DOCKBAR_TOP));
        loop->PumpMessages();
    }
    void TearDown() override {
        if (host && host->IsWindow()) host->DestroyWindow();
        toolbar.reset();
        dock.reset();
        SideBarTest::TearDown();
    }
    std::unique_ptr<CLayoutDockBar> dock;
    std::unique_ptr<CWrapToolBar> toolbar;
};

TEST_F(DockBarTest, ColumnsPutLineBreaksAfterEveryNthButton) {
    MakeFrameWithToolbar(7);
    EXPECT_EQ(toolbar->GetColumns(), 3);
    struct Case {
        int columns;
        std::vector<int> wrapped;  // 1-based positions with a line break
        int rows;
    };
    const Case cases[] = {
        {3, {3, 6}, 3},
        {1, {1, 2, 3, 4, 5, 6, 7}, 7},
        {7, {7}, 1},
        {4, {4}, 2},
        {0, {1, 2, 3, 4, 5, 6, 7}, 7},  // below 1 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        toolbar->SetColumns(c.columns);
        std::vector<int> wrapped;
        for (int i = 0; i < toolbar->GetCount(); ++i)
            if (toolbar->GetButton(i).state & TBSTATE_WRAP) wrapped.push_back(i + 1);
        EXPECT_EQ(wrapped, c.wrapped);
        EXPECT_EQ(toolbar->GetRows(), c.rows);
        // The frame laid out again at once: the document area starts below the rows.
        EXPECT_EQ(host->GetDocumentRect().top, toolbar->GetRectInParent().Height());
    }
}

TEST_F(DockBarTest, BordersAndFrameOrigin) {
    MakeFrameWithToolbar(2);
    const Rect b = toolbar->GetBorders();
    EXPECT_EQ(b.top, 3);
    EXPECT_EQ(b.right, 3);
    EXPECT_EQ(b.bottom, 3);
    EXPECT_EQ(b.left, plat::ToolBar().GetBorders().left);
    EXPECT_EQ(toolbar->GetDefaultGap(), 3);
    host->SetWindowPos(nullptr, 37, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    int x = -1, y = -1;
    toolbar->GetFrameOrigin(&x, &y);
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, 45);
    CWrapToolBar loose;
    x = y = -1;
    loose.GetFrameOrigin(&x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

TEST_F(DockBarTest, AutoHideToolbarLiesOverTheClientArea) {
    MakeFrameWithToolbar(5);
    const int barHeight = toolbar->GetRectInParent().Height();
    ASSERT_GT(barHeight, 0);
    struct Case {
        const char* what;
        int autoHide;
        bool registered;
        int shifted;
        int docTop;
        int dockTop;
    };
    const Case cases[] = {
        {"off", 0, true, 0, barHeight, 0},
        {"on", 1, true, 0, 0, 0},
        {"on, moved down", 1, true, 1, 0, 24},
        {"on, another bar registered", 1, false, 0, barHeight, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SideBarSettings& s = GetSideBarSettings();
        s.autoHideToolBar = c.autoHide;
        s.autoHideBar = c.registered ? toolbar.get() : nullptr;
        s.autoHideShifted = c.shifted;
        host->RecalcLayout();
        const Rect doc = host->GetDocumentRect();
        EXPECT_EQ(doc.top, c.docTop);
        EXPECT_EQ(doc.bottom, 600);  // the view keeps its full height when the bar overlays it
        EXPECT_EQ(host->pane.GetRectInParent(), doc);
        EXPECT_EQ(dock->GetRectInParent().top, c.dockTop);
        EXPECT_EQ(dock->GetRectInParent().Height(), barHeight);
    }
    // A hidden toolbar takes nothing either way.
    GetSideBarSettings().autoHideToolBar = 0;
    host->ShowControlBar(toolbar.get(), false, false);
    EXPECT_EQ(host->GetDocumentRect().top, 0);
}

}  // namespace
