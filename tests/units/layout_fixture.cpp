#include "layout_fixture.h"

#include <cstdio>
#include <cstring>

#include "blocks/system_blocks.h"
#include "comm/comm_globals.h"
#include "comm/supervision.h"
#include "controls/controls_fixture.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_types.h"
#include "units/layout/layout_catalog.h"

namespace layouttest {

namespace {

std::string Rect4(const plat::Rect& r) {
    char t[64];
    std::snprintf(t, sizeof t, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return t;
}

template <class T>
UnitClass RecordingClass(int type) {
    // Starts from the placeholder class and replaces only its create function. The type is
    // captured by value because the lambda is kept in the class table after this call returns.
    UnitClass c = PlaceholderUnitClass(type);
    c.create = [type](const UnitCreateInfo& info) -> UnitBase* { return new T(&info, type); };
    return c;
}

std::vector<storetest::Inst> Shenzhen() {
    std::vector<storetest::Inst> list = {{"399001", "深证成指", 9000.0f},
                                         {"399005", "中小板指", 5000.0f},
                                         {"399006", "创业板指", 1000.0f},
                                         {"399300", "沪深300", 2500.0f},
                                         {"000001", "平安银行", 10.0f}};
    // Fills up to exactly kShenzhenCount rows, because the Shanghai indexes in the header start at
    // that count. The first filler has i = 5 and gets code 002005; the last has i = 129 and gets
    // 002129.
    for (int i = static_cast<int>(list.size()); i < kShenzhenCount; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%06d", 2000 + i);
        list.push_back({code, "填充" + std::to_string(i), 5.0f});
    }
    return list;
}

// Runs at both ends of a test, so neither a previous test's leftovers nor this one's reach the
// next. A test that changes another global has to restore it itself or have it added here.
void ResetLayoutWorld() {
    ResetUnitClasses();
    ResetUnitAdapters();
    ResetExtConnectOnDemand();
    ClearSystemBlockTables();
    SetLayoutPageCatalog(nullptr);
    std::memset(g_ExtMarkets, 0, sizeof(g_ExtMarkets));
    g_ExtMarketCount = 0;
    g_HasDS = 0;
    g_MainHostOnline = 0;
    g_ExtHostOnline = 0;
    g_pExtConnectDlg = nullptr;
    // RecKLine copies this value in its constructor, so a test that wants another bar count must
    // set it before the unit is created.
    g_InitShowNum = -1;
    g_ShowCustomPadSwitch = 1;
    plat::modal::Reset();
    plat::ClearProfileCache();
}

}  // namespace

// ---- Recording units -------------------------------------------------------------------------

void RecKLine::ApplyChartSettings(const ChartSettingsRecord& r) {
    std::string names;
    // The count comes unchecked from the record, so the second bound keeps the loop inside the
    // indicators array.
    for (int w = 0; w < r.windowCount && w < ChartSettingsRecord::kMaxWindows; ++w)
        names += (w ? "," : "") + plat::GbkFieldToUtf8(r.indicators[w]);
    log.push_back("chart " + std::to_string(r.windowCount) + " " + std::to_string(r.period) + " " + names);
    // A record with 0 or 11 windows is still logged, but the stored settings stay as they were, so
    // ChartSettings keeps answering the last accepted record.
    if (r.windowCount >= 1 && r.windowCount <= 10) chart = r;
}

// The rank appears only in the log; kind and block are also kept, as ListKind and BlockSelector
// answer them later.
void RecGrid::ApplyListSettings(int rank, int kind, int b) {
    log.push_back("apply " + std::to_string(rank) + " " + std::to_string(kind) + " " + std::to_string(b));
    listKind = kind;
    block = b;
}

void RecGrid::LayoutParts(const plat::Rect& r) { log.push_back("parts " + Rect4(r)); }

void RecRanking::SetBoardCode(int c) {
    code = c;
    log.push_back("board " + std::to_string(c));
}
void RecRanking::SetListKind(int k) {
    kind = k;
    log.push_back("kind " + std::to_string(k));
}
void RecRanking::SetOptionBytes(const OptionBytes& b) {
    options = b;
    std::string t;
    // to_string takes the byte as an int, so bytes 1, 0, 255 are logged as "1,0,255" and not as
    // characters.
    for (std::uint8_t v : b) t += (t.empty() ? "" : ",") + std::to_string(v);
    log.push_back("options " + t);
}

void RegisterRecordingUnits() {
    namespace ut = unit_types;
    RegisterUnitClass(ut::kZst, RecordingClass<RecIntraday>(ut::kZst));
    RegisterUnitClass(ut::kFxt, RecordingClass<RecKLine>(ut::kFxt));
    RegisterUnitClass(ut::kHqGrid, RecordingClass<RecGrid>(ut::kHqGrid));
    RegisterUnitClass(ut::kZhSort, RecordingClass<RecRanking>(ut::kZhSort));
    RegisterUnitClass(ut::kWeb, RecordingClass<RecWeb>(ut::kWeb));
    for (int type : {ut::kCwct, ut::kInfo})
        RegisterUnitAdapter(type, [](const UnitCreateInfo& info) -> std::unique_ptr<UnitModuleAdapter> {
            return std::make_unique<RecAdapter>(info, "");
        });
}

// ---- The views ---------------------------------------------------------------------------------

bool TestLayoutView::Open(int width, int height) {
    return CreateEx(0, "QOVA_LayoutTestView", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, width, height}, nullptr);
}

// The parameter is a copy that ClientToScreen changes in place, so the caller's point keeps its
// client coordinates.
plat::Point TestLayoutView::Screen(plat::Point client) const {
    ClientToScreen(client);
    return client;
}

void TestLayoutView::OnMouseMove(UINT, plat::Point p) { SplitterMouseMove(p); }
void TestLayoutView::OnLButtonDown(UINT, plat::Point p) { SplitterButtonDown(p); }
void TestLayoutView::OnLButtonUp(UINT, plat::Point p) { SplitterButtonUp(p); }
void TestLayoutView::OnSize(UINT, int, int) { RecalcUnitRects(); }

void TestLayoutView::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    for (int n = 0; n < area.table.count; ++n) {
        if (!area.table.units[n] || area.hidden[n]) continue;
        // A slot of type -1 still holds a unit object, but the page draws it; other visible units
        // paint themselves.
        if (area.types[n] == -1) PaintEmptyUnit(n);
        else area.table.units[n]->ProcessMsg(15, 0, 0);
    }
    // Frames come after the units so that unit backgrounds do not cover them.
    if (dc) DrawUnitFrames(*dc);
    EndPaint(ps);
}

// ---- The fixture ------------------------------------------------------------------------------

void LayoutTest::SetUp() {
    ResetLayoutWorld();
    ctltest::UseColorSet(1);
    g_AppPath = app.str();
    env.WriteTable(0, Shenzhen());
    // These rows follow the 130 of table 0, so 999999 has running index 130, 600000 has 131 and
    // 600019 has 132, as the header constants say. Both tables must be on disk before Load.
    env.WriteTable(1, {{"999999", "上证指数", 2300.0f}, {"600000", "浦发银行", 8.0f}, {"600019", "宝钢股份", 5.0f}});
    store = env.Load();
    ASSERT_NE(store, nullptr);
    g_ExtMarkets[0].id = 27;
    // Copies at most size - 1 characters; the reset above zeroed the array, so the terminator is
    // already there.
    std::strncpy(g_ExtMarkets[0].shortName, "HKI", sizeof(g_ExtMarkets[0].shortName) - 1);
    g_ExtMarketCount = 1;
    ASSERT_NE(env.AddExt("HSI", 27, 0, "恒生指数"), nullptr);
    RegisterRecordingUnits();
}

void LayoutTest::TearDown() {
    ResetLayoutWorld();
    g_AppPath.clear();
    plat::EventLoop::Get().PumpMessages();
}

std::string LayoutTest::PagePath(const std::string& shortName) const { return env.home() + "pad/" + shortName + ".sp"; }

// The relative name is built here and again in PagePath, so a change to the folder or extension
// has to be made in both. The cache is dropped so that a rewritten page is read afresh.
std::string LayoutTest::WritePage(const std::string& shortName, const std::string& utf8) {
    env.dir.write("pad/" + shortName + ".sp", plat::Utf8ToGbk(utf8));
    plat::ClearProfileCache();
    return PagePath(shortName);
}

std::string LayoutTest::Key(const std::string& path, const std::string& section, const std::string& key) {
    const std::optional<std::string> v = plat::FindProfileString(path, section, key);
    // Keeps a missing key apart from a key that is present with an empty value.
    return v ? *v : "<none>";
}

int LayoutTest::DialogsShown() {
    int n = 0;
    // The comparison adds 1 or 0; other kinds of modal records do not count.
    for (const plat::ModalRecord& r : plat::modal::Records()) n += r.kind == plat::ModalKind::Dialog;
    return n;
}

}  // namespace layouttest
