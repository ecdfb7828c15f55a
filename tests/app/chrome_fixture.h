/*
 * Test doubles and a gtest fixture let frame menu tests run against known global state. SetUp puts
 * the globals, hooks and view registry into a fixed state and installs the fixture's page list as
 * the layout catalog; a test then fills the market table or groups, calls MakeFrame and arms
 * RecordNextMenu before it triggers a popup. The recorder turns the menu into plain Item values,
 * which outlive the menu and compare directly. TearDown destroys the frame first and then clears
 * the globals, so that nothing leaks into the next test.
 */
#pragma once
// What the frame chrome tests share: a layout page list of their own making, the
// extended-market table and groups, the menus shown (recorded by the modal
// script), and a main frame with the program's resources.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/child_frame.h"
#include "app/frame/frame_caption.h"
#include "app/frame/frame_menus.h"
#include "app/login/login_config.h"
#include "app/main_app.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/main_frame_replies.h"
#include "comm/reply_decoders.h"
#include "config_fixture.h"
#include "core/view_services.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "res/program_resources.h"
#include "units/layout/layout_catalog.h"

namespace chrometest {

// A page list: `system` system pages, then the user pages named.
class Pages : public LayoutPageCatalog {
public:
    // User pages follow the system pages, so user page j sits at index system + j. With system = 2
    // and two users, the second user page is entry 3, with short name "u1", quick command ".002"
    // and function number 2001. System pages keep the default quick command and function number.
    Pages(int system, std::vector<std::string> users) {
        for (int i = 0; i < system; ++i) {
            LayoutPageInfo p;
            p.shortName = "sys" + std::to_string(i);
            p.displayName = "系统页" + std::to_string(i);
            list.push_back(p);
        }
        systemCount = system;
        for (std::size_t j = 0; j < users.size(); ++j) {
            LayoutPageInfo p;
            p.shortName = "u" + std::to_string(j);
            p.displayName = users[j];
            char q[8];
            std::snprintf(q, sizeof q, ".%03d", static_cast<int>(j + 1));
            p.quickCommand = q;
            p.functionNumber = 2000 + static_cast<int>(j);
            list.push_back(p);
        }
    }
    int Count() const override { return static_cast<int>(list.size()); }
    int SystemCount() const override { return systemCount; }
    const LayoutPageInfo* Entry(int i) const override {
        // The pointer refers into list, so adding to or removing from list can invalidate it. An
        // index outside 0..Count()-1 gives null.
        return i >= 0 && i < Count() ? &list[static_cast<std::size_t>(i)] : nullptr;
    }
    // From here the answers are fixed: lookups find nothing and Remove refuses, so list changes
    // only when a test edits it. Reload only counts its calls.
    int FirstFreeNumber() const override { return 0; }
    int FindByName(const std::string&, int) const override { return -1; }
    int FindByShortName(const std::string&, int) const override { return -1; }
    void Reload() override { ++reloads; }
    bool Remove(int) override { return false; }

    std::vector<LayoutPageInfo> list;
    int systemCount = 0;
    int reloads = 0;
};

// The extended-market table holds these market ids (slots in order); the
// groups name them as given.
struct Market {
    unsigned id;
    const char* name;
};
// Zeroes the whole table first, so that slots past the new count hold no old ids. Ids are narrowed
// to 8 bits, and there must be no more of them than g_ExtMarkets has slots. An empty list empties
// the table.
inline void SetExtTable(const std::vector<unsigned>& tableIds) {
    std::memset(g_ExtMarkets, 0, sizeof g_ExtMarkets);
    for (std::size_t i = 0; i < tableIds.size(); ++i) g_ExtMarkets[i].id = static_cast<std::uint8_t>(tableIds[i]);
    g_ExtMarketCount = static_cast<std::int16_t>(tableIds.size());
}
inline void SetExtGroups(const std::vector<std::vector<Market>>& groups) {
    ClearExtMarketGroups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t k = 0; k < groups[g].size(); ++k) {
            g_ExtGroups[g].ids[k] = groups[g][k].id;
            // Group names are held as GBK bytes, so the UTF-8 literal is converted before the
            // copy, and the length limit counts GBK bytes.
            const std::string gbk = plat::Utf8ToGbk(groups[g][k].name);
            std::strncpy(g_ExtGroups[g].names[k], gbk.c_str(), sizeof g_ExtGroups[g].names[k] - 1);
        }
    }
    g_ExtGroupCount = static_cast<int>(groups.size());
}

// (id, text) of every item; separators as (0, "-"), pop-ups as (0, "> title").
struct Item {
    UINT id;
    std::string text;
    bool operator==(const Item&) const = default;
};
inline std::vector<Item> Items(const plat::Menu& m) {
    std::vector<Item> out;
    for (const plat::MenuItem& it : m.Items()) {
        if (it.IsSeparator()) out.push_back({0, "-"});
        else if (it.IsPopup()) out.push_back({0, "> " + it.text});
        else out.push_back({it.id, it.text});
    }
    return out;
}
inline std::vector<UINT> Ids(const plat::Menu& m) {
    std::vector<UINT> out;
    // Unlike Items, a pop-up keeps its own id here; only separators become 0.
    for (const plat::MenuItem& it : m.Items()) out.push_back(it.IsSeparator() ? 0u : it.id);
    return out;
}
inline std::ostream& operator<<(std::ostream& os, const Item& i) { return os << "(" << i.id << " " << i.text << ")"; }

// The next popup shown is recorded as a copy of its items and cancelled.
struct ShownMenu {
    // items, flags and subs run in parallel: index i describes the same menu entry in all three.
    std::vector<Item> items;
    std::vector<UINT> flags;
    std::vector<std::vector<Item>> subs;  // items of its pop-ups, by position (empty for plain items)
    bool shown = false;
};
// The handler keeps the pointer, so out must live until the popup has been shown. Pass a fresh
// ShownMenu each time: items is replaced, but flags and subs are appended to.
inline void RecordNextMenu(ShownMenu* out) {
    plat::modal::Handle([out](plat::ModalContext& ctx) {
        if (const plat::Menu* m = ctx.GetMenu()) {
            out->shown = true;
            out->items = Items(*m);
            for (const plat::MenuItem& it : m->Items()) {
                out->flags.push_back(it.flags);
                out->subs.push_back(it.sub ? Items(*it.sub) : std::vector<Item>{});
            }
        }
        // Ends the modal even when it carries no menu; shown then stays false.
        ctx.End(0);
    });
}

class ChromeTest : public cfgtest::ConfigTest {
protected:
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        RegisterProgramResources();
        ResetFrameMenuSwitches();
        InstallFrameMenuHooks();
        plat::modal::Reset();
        g_OpenViews.Reset();
        g_CustomMenu = 0;
        g_HasDS = 0;
        g_MainHostOnline = 0;
        g_Level2Mode = 0;
        g_ExtHostOnline = 0;
        g_HKVersionOn = 0;
        g_FrameBorderStyle = 0;
        g_FrameButtonCount = 0;
        g_FundMarketName = "扩展行情";
        g_UserDef_CudPad.clear();
        // The catalog is registered by address and stays owned by the fixture, so TearDown
        // unregisters it before pages is destroyed.
        SetLayoutPageCatalog(&pages);
    }
    void TearDown() override {
        // The frame goes while the catalog and hooks are still in place. A test may have destroyed
        // the window itself, hence the IsWindow check.
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        SetLayoutPageCatalog(nullptr);
        ResetFrameMenuSwitches();
        ResetViewServices();
        // Empty hook sets drop callbacks that could refer to objects of the finished test.
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        GetMainFrameReplyHooks() = {};
        g_RepaintStatusQuotes = nullptr;
        g_OpenViews.Reset();
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        g_CustomMenu = 0;
        g_HasDS = 0;
        g_MainHostOnline = 0;
        g_Level2Mode = 0;
        g_ExtHostOnline = 0;
        g_HKVersionOn = 0;
        g_FrameBorderStyle = 0;
        g_FrameButtonCount = 0;
        for (FrameButton& b : g_FrameButtons) b = FrameButton{};
        g_SideTreeOpen = 0;
        SetExtTable({});
        plat::modal::Reset();
        cfgtest::ConfigTest::TearDown();
    }
    void MakeFrame(bool customMenu = false) {
        // Set before the frame is constructed, so that the global and the argument to Create agree
        // from the start.
        g_CustomMenu = customMenu ? 1 : 0;
        frame = std::make_unique<CMainFrame>();
        // A failed ASSERT returns from MakeFrame only; the calling test goes on unless it checks
        // for the fatal failure.
        ASSERT_TRUE(frame->Create("穹岱汐", customMenu));
    }
    Pages pages{0, {}};
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace chrometest
