#pragma once
// The custom-layout page without the view: a headless page with a client area
// of its own, a test view window that routes the mouse to the splitter handlers,
// units that record what the page hands them through the layout interfaces, and
// a market of 130 Shenzhen, a few Shanghai and one Hong Kong instrument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store_fixture.h"
#include "platform/window.h"
#include "support/testutil.h"
#include "units/base/module_host_unit.h"
#include "units/base/placeholder_unit.h"
#include "units/layout/layout_view_core.h"

namespace layouttest {

// Running indexes of the test market.
inline constexpr int kSzComponent = 0, kSme = 1, kGrowth = 2, kSzHs300 = 3, kPingAn = 4;  // Shenzhen, then filler
inline constexpr int kShenzhenCount = 130;
inline constexpr int kShComposite = kShenzhenCount, kPuFa = kShenzhenCount + 1, kBaoGang = kShenzhenCount + 2;
inline constexpr int kHangSeng = 10000;

// A page with a client area of its own and no window.
class HeadlessLayout : public LayoutViewCore {
public:
    plat::Window* UnitHostWindow() override { return nullptr; }
    plat::Rect client{0, 0, 600, 420};
    bool tabs = false;

protected:
    plat::Rect ViewClientRect() override { return client; }
    bool TabRowShown() const override { return tabs; }
};

// A top-level view window over the page, mouse and size routed as the view does.
class TestLayoutView : public plat::Window, public LayoutViewCore {
public:
    bool Open(int width = 600, int height = 420);
    plat::Window* UnitHostWindow() override { return this; }
    plat::Point Screen(plat::Point client) const;

protected:
    void OnMouseMove(UINT flags, plat::Point p) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnLButtonUp(UINT flags, plat::Point p) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
};

// ---- Recording units ------------------------------------------------------------------
class RecIntraday : public PlaceholderUnit, public LayoutIntradayOps {
public:
    using PlaceholderUnit::PlaceholderUnit;
    void SetYAxisMode(int mode) override { log.push_back("axis " + std::to_string(mode)); }
    std::vector<std::string> log;
};

class RecKLine : public PlaceholderUnit, public LayoutKLineOps {
public:
    RecKLine(const UnitCreateInfo* info, int type) : PlaceholderUnit(info, type), createdWith(g_InitShowNum) {
        chart.windowCount = 2;
        chart.period = 4;
    }
    void SetYAxisMode(int mode) override { log.push_back("axis " + std::to_string(mode)); }
    void ApplyChartSettings(const ChartSettingsRecord& r) override;
    ChartSettingsRecord ChartSettings() const override { return chart; }
    int InitialBarCount() const override { return createdWith; }
    std::vector<std::string> log;
    ChartSettingsRecord chart{};  // windows 2, period 4 until a record of 1 .. 10 windows comes
    int createdWith;
};

class RecGrid : public PlaceholderUnit, public LayoutGridOps {
public:
    using PlaceholderUnit::PlaceholderUnit;
    void ResetScroll() override { log.push_back("scroll"); }
    void ApplyListSettings(int rank, int kind, int block) override;
    void ShowCurrentList() override { log.push_back("current"); }
    void RequestData() override { log.push_back("request"); }
    void LayoutParts(const plat::Rect& r) override;
    void RebuildTabs(int grid) override { log.push_back("tabs " + std::to_string(grid)); }
    void OfferDisplayMode(int gui) override { log.push_back("gui " + std::to_string(gui)); }
    int ListKind() const override { return listKind; }
    int BlockSelector() const override { return block; }
    std::vector<std::string> log;
    int listKind = 6, block = -1;
};

class RecRanking : public PlaceholderUnit, public LayoutRankingOps {
public:
    using PlaceholderUnit::PlaceholderUnit;
    void SetBoardCode(int c) override;
    void SetListKind(int k) override;
    void SetOptionBytes(const OptionBytes& b) override;
    void SetLayout(int l) override { log.push_back("layout " + std::to_string(l)); }
    int BoardCode() const override { return code; }
    int ListKind() const override { return kind; }
    OptionBytes Options() const override { return options; }
    std::vector<std::string> log;
    int code = 2, kind = 6;
    OptionBytes options{};
};

class RecWeb : public PlaceholderUnit, public LayoutWebOps {
public:
    using PlaceholderUnit::PlaceholderUnit;
    void SetUrlTemplate(const std::string& u) override { url = u; }
    std::string UrlTemplate() const override { return url; }
    std::string url;
};

// The adapter of the script and topic units: keeps what it is given.
class RecAdapter : public UnitModuleAdapter {
public:
    using UnitModuleAdapter::UnitModuleAdapter;
    void SetText(std::string t) override { text = std::move(t); }
    void SetParams(int a, int b) override { params = {a, b}; }
    std::string GetText() override { return text; }
    int GetNumber() override { return params.first; }
    std::string text;
    std::pair<int, int> params{0, 0};
};

// Registers the recording classes (types 0, 1, 8, 13, 17) and adapters (26, 28).
void RegisterRecordingUnits();

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a page file (UTF-8 text, stored as GBK) under the user folder's pad\.
    std::string WritePage(const std::string& shortName, const std::string& utf8);
    std::string PagePath(const std::string& shortName) const;
    // A key of a file as the profile functions read it; "<none>" when missing.
    static std::string Key(const std::string& path, const std::string& section, const std::string& key);
    // How many modal dialogs were shown (the extended connect dialog among them).
    static int DialogsShown();

    storetest::StoreEnv env;
    qtest::TempDir app;
    StockDataManager* store = nullptr;
};

template <class T>
T* UnitAs(LayoutViewCore& page, int n) {
    return n >= 0 && n < kMaxUnitSlots ? dynamic_cast<T*>(page.area.table.units[n]) : nullptr;
}

}  // namespace layouttest
