// The keyboard spirit: the search's hits in their order, the fuzzy pinyin
// compare, the list lines, carrying out a hit, and the pop-up opened by typing
// over a view of a real main frame.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/config/ini_lists.h"
#include "app/doc_templates.h"
#include "app/main_frame.h"
#include "app/navigation/keyboard_spirit.h"
#include "app/navigation/layout_pages.h"
#include "app/navigation/quick_commands.h"
#include "app/navigation/tool_windows.h"
#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "app/open_views.h"
#include "blocks/blocks_services.h"
#include "blocks/local_indexes.h"
#include "blocks/system_blocks.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/net_areas.h"
#include "config_fixture.h"
#include "controls/frame_hooks.h"
#include "controls/sidebar_hooks.h"
#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/frame_messages.h"
#include "core/hq_cache_store.h"
#include "core/market_categories.h"
#include "core/message_box.h"
#include "core/view_services.h"
#include "formula/formula_engine.h"
#include "libs/calc/calc_interface.h"
#include "platform/ctl_basic.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "res/program_resources.h"
#include "support/testutil.h"
#include "../core/store_fixture.h"

namespace {

// One name-change record: the instrument (market, code) and its former name.
std::string ProfileBytes(int market, const char* code, const char* formerUtf8) {
    // The zero fill does the terminating: the code goes to bytes 1 to 6 and the name starts at
    // byte 8, so byte 7 stays NUL after a six-digit code. A name of four Chinese characters takes
    // eight GBK bytes, 8 to 15. Neither copy checks a length, so both strings have to fit the
    // record.
    std::string b(sizeof(ProfileRecord), '\0');
    b[0] = static_cast<char>(market);
    std::memcpy(&b[1], code, std::strlen(code));
    const std::string gbk = plat::Utf8ToGbk(formerUtf8);
    std::memcpy(&b[8], gbk.data(), gbk.size());
    return b;
}

// Supplies the name-change table through the store's reference data. The three records are three
// different cases: 600000 now has another name, 601398 still has the recorded name, and 999990 is
// in no table. Their order matters, because LinesByTable addresses them by position as line codes
// 10000, 10001 and 10002.
class ProfilesData : public storetest::RelationsData {
public:
    ProfilesData() : storetest::RelationsData({}) {
        bytes_ = ProfileBytes(1, "600000", "浦东发展") + ProfileBytes(1, "601398", "工商银行") +
                 ProfileBytes(0, "999990", "消失公司");
    }
    // The caller gets a pointer into bytes_, which stays good as long as this object lives and the
    // string is not changed. The return value is a count of records, here 3, not a count of bytes.
    int GetProfileTable(const void** out) override {
        *out = bytes_.data();
        return static_cast<int>(bytes_.size() / sizeof(ProfileRecord));
    }

private:
    std::string bytes_;
};

// Views that record what reaches them and may take an instrument.
struct Rec {
    std::string view;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};
// These four are globals because the views are created through a RuntimeClass factory without
// arguments, so a test has no way to hand them its own state. The two maps are read with
// operator[], so a document nobody mentioned answers 0, which means it declines. SpiritTest::SetUp
// empties all four.
std::vector<Rec> g_Seen;
std::map<std::string, int> g_Takes;  // document name -> 1 takes an offered instrument
// One flag answers two different queries, the one for an instrument-bound unit and the one for a
// free grid unit. A test that sets it for a document therefore makes that view eligible for
// instruments and for blocks alike.
std::map<std::string, int> g_Bound;  // document name -> instrument-bound unit
std::vector<std::string> g_Taken;    // "Doc code market"

template <const char* Cls, const char* Doc>
class RecView : public plat::View {
public:
    static plat::Object* Create() { return new RecView; }
    static const plat::RuntimeClass* StaticClass() {
        // The static belongs to one instantiation, so each pair of class name and document name
        // has a RuntimeClass object of its own. MakeFrame puts its address into the document
        // template.
        static const plat::RuntimeClass rc{Cls, plat::View::StaticClass(), &Create};
        return &rc;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return StaticClass(); }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Queries are answered here and not recorded in g_Seen. The argument block behind lp is
        // read just for kTakeStock; the other queries may pass anything there. An instrument that
        // is taken is noted as, for example, "Com2 600000 1": document, code, market.
        if (msg == UM_VIEW_QUERY) {
            auto* a = reinterpret_cast<BrowseListArg*>(lp);
            if (wp == view_query::kTakeStock) {
                if (!g_Takes[Doc]) return 0;
                g_Taken.push_back(std::string(Doc) + " " + a->code + " " + std::to_string(a->market));
                return 1;
            }
            if (wp == view_query::kStockBoundUnit) return g_Bound[Doc];
            if (wp == view_query::kFreeGridUnit) return g_Bound[Doc];
            return 0;
        }
        // Recording replaces handling: the message does not reach plat::View, and the 1 tells the
        // sender it was dealt with. The tests therefore see what was sent and to which view, while
        // nothing is drawn or loaded as a result.
        if (msg == UM_CONTAINER_SHOW_STOCK || msg == UM_SHOW_PROGRAM_STOCK || msg == UM_SHOW_PAGE_OF_STOCK ||
            msg == 9001 || msg == UM_F10_SHOW_STOCK) {
            g_Seen.push_back({Doc, msg, wp, lp});
            return 1;
        }
        return plat::View::WindowProc(msg, wp, lp);
    }
    void OnInitialUpdate() override {
        plat::View::OnInitialUpdate();
        GetViewServices().addView(Doc, this);
    }
    void OnDestroy() override {
        // The service is tested first because a view may be destroyed after the services were
        // reset. Removal comes before the base class handler, while the view is still whole.
        if (GetViewServices().removeView) GetViewServices().removeView(this);
        plat::View::OnDestroy();
    }
    void OnActivateView(bool activate, plat::View* a, plat::View* d) override {
        plat::View::OnActivateView(activate, a, d);
        if (GetViewServices().noteActivation) GetViewServices().noteActivation(activate ? 1 : 0, this);
    }
};
// The names are arrays at namespace scope because a string literal cannot be a template argument.
// The second name of each pair must equal the docName of a template, since MakeFrame finds the
// template to change by it.
constexpr char kComCls[] = "CComView", kCom[] = "Com";
constexpr char kCom2Cls[] = "CComView2", kCom2[] = "Com2";
constexpr char kGridCls[] = "CGridView", kGrid[] = "Grid";
constexpr char kTxtCls[] = "CTxtView", kTxt[] = "Txt";
constexpr char kTopicCls[] = "CTopicView", kTopic[] = "Topic";
constexpr char kHisCls[] = "CHisView", kHis[] = "His";
using RecCom = RecView<kComCls, kCom>;
using RecCom2 = RecView<kCom2Cls, kCom2>;
using RecGrid = RecView<kGridCls, kGrid>;
using RecTxt = RecView<kTxtCls, kTxt>;
using RecTopic = RecView<kTopicCls, kTopic>;
using RecHis = RecView<kHisCls, kHis>;

// One row as the dialog would list it: the kind and text that KeyboardSpiritDispatch takes to
// carry it out, and the line the user reads. The meaning of text depends on kind; for a block it
// is a number, for an instrument its code.
struct Hit {
    int kind;
    std::string text;  // UTF-8
    std::string line;
};

// Builds a small market with known instruments, blocks, pages, links and shortcuts, on which the
// expected lists below rest. Nearly all of it lives in program globals, so what SetUp fills in
// TearDown has to empty or put back. A new instrument, block or page here can change the hits of
// many cases.
class SpiritTest : public cfgtest::ConfigTest {
protected:
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        RegisterProgramResources();
        g_OpenViews.Reset();
        ResetViewState();
        g_Seen.clear();
        g_Takes.clear();
        g_Bound.clear();
        g_Taken.clear();
        // Both exchanges, indices, *ST and N names and a former name.
        GetCoreHooks().createReferenceData = [](StockDataManager&) {
            return std::unique_ptr<ReferenceData>(new ProfilesData());
        };
        // The home path points at the store's directory just while the exchange tables are loaded
        // and goes back straight after, so the rest of the test works with the path the base
        // fixture chose.
        const std::string home = g_HomePath;
        g_HomePath = store.home();
        // The instrument index runs on across both tables: market 0 takes 0 to 7, so the first row
        // of market 1 is 8. Tests use these numbers directly, such as 9 for 600000 and 12 for
        // 600600, so a row inserted in the middle shifts them. The code 000001 is in both markets
        // on purpose of the search: it must come back twice for "000".
        store.WriteTable(0, {{"000001", "平安银行", 10.0f},    // 0
                             {"001234", "测试一号", 11.0f},    // 1
                             {"002001", "新和成", 20.0f},      // 2
                             {"300001", "特锐德", 30.0f},      // 3
                             {"399001", "深证成指", 9000.0f},  // 4 index
                             {"000600", "建投能源", 5.0f},     // 5
                             {"000010", "*ST美丽", 3.0f},      // 6
                             {"300600", "N瑞特", 20.0f}});     // 7
        store.WriteTable(1, {{"000001", "上证指数", 2300.0f},  // 8 index
                             {"600000", "浦发银行", 8.0f},     // 9
                             {"600123", "兰花科创", 9.0f},     // 10
                             {"601234", "建设一号", 4.0f},     // 11
                             {"600600", "青岛啤酒", 30.0f},    // 12
                             {"510050", "50ETF", 1.8f},        // 13
                             {"601398", "工商银行", 5.0f},     // 14
                             {"600001", "ST邯钢", 3.0f}});     // 15
        ASSERT_NE(store.Load(1), nullptr);
        g_HomePath = home;
        // The numbers at the right are instrument indexes and must not be mixed up with line
        // codes. In KeyboardSpiritFormatLine the code 10000 is the first name-change record, while
        // this first extended instrument has the line code 43000.
        ASSERT_NE(store.AddExt("00700", 31, 2, "腾讯控股"), nullptr);   // 10000
        ASSERT_NE(store.AddExt("IF1001", 47, 3, "沪深期货"), nullptr);  // 10001
        ASSERT_NE(store.AddExt("XAUUSD", 62, 8, "黄金"), nullptr);      // 10002
        g_HasDS = 1;
        // Three user blocks, two user pages (one initial), a web link, a shortcut name.
        const char* const blocks[3][2] = {{"科技股", "KJG"}, {"银行股", "YHG"}, {"我的", "WD"}};
        g_UserBlockCount = 3;
        for (int i = 0; i < 3; ++i) {
            // Clearing the whole entry first removes what an earlier test left in it, including
            // the ends of longer names.
            std::memset(&g_UserBlocks[i], 0, sizeof g_UserBlocks[i]);
            plat::CopyToGbkField(g_UserBlocks[i].name, blocks[i][0]);
            plat::CopyToGbkField(g_UserBlocks[i].fileName, blocks[i][1]);
        }
        g_LayoutPages.entries.clear();
        // With no system pages, the two entries added next count as user pages from the first one
        // on, which gives them the line codes 15242 and 15243.
        g_LayoutPages.systemCount = 0;
        AddUserPage("页一", ".001");
        AddUserPage("页二", ".002");
        // The initial page is named by its title, not by its position. It is the second page here,
        // so that the "(初始)" mark in LinesByTable cannot come from simply marking the first.
        g_UserDef_CudPad = "页二";
        // The global is redirected to a member of this fixture, so TearDown must restore it before
        // the fixture goes, or it would point at a destroyed table.
        savedAreas = g_pNetAreaTable;
        g_pNetAreaTable = &areas;
        // The two links differ in their scheme. XW, with an address in capital HTTP, is found and
        // has the text "0", its position in the table; XF leads to an ftp address and the search
        // lists nothing for it.
        areas.AddLinkForTest(NetLink{"XW", "HTTP://news.example/", "新闻中心", ""});
        areas.AddLinkForTest(NetLink{"XF", "ftp://files.example/", "文件", ""});
        // The keys are in mixed and lower case, and the search cases type them exactly so: "Gh"
        // gives 601398 and "tx" gives 00700. One target is an exchange instrument, the other an
        // extended one.
        g_Shortcuts.clear();
        ShortcutTarget t;
        t.market = 1;
        std::strcpy(t.code, "601398");
        g_Shortcuts["Gh"] = t;
        ShortcutTarget e;
        e.market = 31;
        std::strcpy(e.code, "00700");
        g_Shortcuts["tx"] = e;
        // Message boxes are answered with IDOK at once and their text kept, so none can wait for a
        // user. The sink captures this fixture and has to be taken out again in TearDown.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT, const std::string&) {
            shown.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        // The frame goes first, while the hooks and view services are still in place, because its
        // views report to them as they are destroyed. Resetting the services earlier would leave
        // the open-view list unaware of that.
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        SetMessageBoxSink(nullptr);
        g_pNetAreaTable = savedAreas;
        g_Shortcuts.clear();
        g_UserBlockCount = 0;
        g_LayoutPages.entries.clear();
        g_UserDef_CudPad.clear();
        g_HasDS = 0;
        g_ExtHostOnline = 0;
        g_ExtGroupCount = 0;
        g_OpenViews.Reset();
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        ResetViewServices();
        ResetViewState();
        // Assigning empty values drops the callbacks installed for the frame, which must not be
        // called once the frame is gone.
        GetNavigationHost() = {};
        GetFrameNavHooks() = {};
        GetSideBarHooks().showKeyboardSpirit = nullptr;
        g_RepaintStatusQuotes = nullptr;
        cfgtest::ConfigTest::TearDown();
    }
    void AddUserPage(const std::string& name, const std::string& cmd) {
        LayoutPageEntry e;
        e.shortName = name;
        e.displayName = name;
        e.kind = 0;
        e.quickCommand = cmd;
        // The user count is read before the entry is added. The first page so gets 2000 and the
        // second 2001, and each number matches the page's position.
        e.functionNumber = 2000 + g_LayoutPages.UserCount();
        g_LayoutPages.entries.push_back(e);
    }
    // The listed hits of a text: what the dialog would show.
    std::vector<Hit> Search(const std::string& utf8, int mode = 1, int filter = 1) {
        // Follows the dialog's path without a window: the text is turned into GBK,
        // KeyboardSpiritMatch yields bare line codes, and KeyboardSpiritFormatLine turns each code
        // into a line, a kind and a text.
        std::vector<std::uint32_t> codes;
        const std::string gbk = plat::Utf8ToGbk(utf8);
        KeyboardSpiritMatch(gbk, mode, filter, kSpiritMaxHits, codes);
        std::vector<Hit> out;
        for (std::uint32_t c : codes) {
            SpiritResult r{};
            // The third argument asks for the pinyin in front instead of the code, and it depends
            // on the first byte being a capital letter. For an empty text gbk[0] is the
            // terminating NUL, which is valid to read and counts as no letter.
            const std::string line = KeyboardSpiritFormatLine(r, c, gbk[0] >= 'A' && gbk[0] <= 'Z', false);
            // A code can have no line, for instance a former name that equals the present one.
            // Such codes are left out here, so the result may be shorter than the list of codes.
            if (line.empty() || r.kind == kSpiritNoKind) continue;
            // The text field may be filled to its last byte without a terminator, so its length is
            // bounded by the size of the field.
            out.push_back({r.kind, plat::GbkToUtf8(std::string(r.text, strnlen(r.text, sizeof r.text))), line});
        }
        return out;
    }
    static std::vector<std::string> Texts(const std::vector<Hit>& hits) {
        std::vector<std::string> t;
        for (const Hit& h : hits) t.push_back(h.text);
        return t;
    }
    // Opens a real main frame whose six named documents use recording views. The order counts: the
    // templates are registered, their view classes replaced, and the services installed before a
    // view can be opened. Documents outside the map, such as News, keep the class they were
    // registered with.
    void MakeFrame() {
        RegisterDocTemplates(templates);
        const std::map<std::string, const plat::RuntimeClass*> rec = {
            {"Com", RecCom::StaticClass()}, {"Com2", RecCom2::StaticClass()}, {"Grid", RecGrid::StaticClass()},
            {"Txt", RecTxt::StaticClass()}, {"Topic", RecTopic::StaticClass()}, {"His", RecHis::StaticClass()}};
        for (int i = 0; i < templates.Count(); ++i) {
            auto it = rec.find(templates.At(i).docName);
            if (it != rec.end()) templates.At(i).viewClass = it->second;
        }
        InstallFrameViewServices();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐", false));
        frame->SetDocTemplates(&templates);
        frame->ShowWindow(SW_SHOW);
        frame->MoveWindow(plat::Rect{0, 0, 800, 600});
    }
    // Gives one string per message, such as "Grid 9001 2" for document, message and wParam. The
    // lParam is left out, so a test that cares about it looks into g_Seen itself.
    std::vector<std::string> Seen() const {
        std::vector<std::string> out;
        for (const Rec& r : g_Seen) out.push_back(r.view + " " + std::to_string(r.msg) + " " + std::to_string(r.wp));
        return out;
    }
    // Builds an expected entry in the form Seen() produces; the two formats have to be changed
    // together.
    static std::string S(const std::string& doc, UINT msg, WPARAM wp) {
        return doc + " " + std::to_string(msg) + " " + std::to_string(wp);
    }

    storetest::StoreEnv store;
    NetAreaTable areas;
    NetAreaTable* savedAreas = nullptr;
    std::vector<std::string> shown;
    // Declared before the frame, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the frame is gone before the list even if TearDown did not run to its end.
    DocTemplateList templates;
    std::unique_ptr<CMainFrame> frame;
};

// ---- The search -----------------------------------------------------------------------------------

TEST_F(SpiritTest, HitsInTheirOrder) {
    // The whole list is compared, so an extra, missing or misplaced hit fails. The texts are of
    // different kinds: for "5" the entries 0, 1 and 2 are user blocks, for "XW" the 0 is the first
    // web link, and for "ZX" the -2 is the 自选股 row. Digits also match inside a code, as "1234"
    // does in 001234 and 601234.
    struct Case {
        const char* text;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        // Quick commands in table order, then Shanghai A shares from 6, then the others from 6.
        {"6", {"6", "60", "61", "62", "63", "64", "65", "66", "67", "68", "69", "611", "612", "613", "615", "600000",
               "600123", "601234", "600600", "601398", "600001"}},
        // 600000 first and not again; A shares holding 000; then the others by prefix.
        {"000", {"600000", "000001", "300001", "000600", "000010", "600001", "000001"}},
        {"1234", {"001234", "601234"}},
        // *ST names through "*" + text; the fuzzy D-for-T region 山东板块 (SDBK) too.
        {"ST", {"414", "000010", "600001"}},
        // A first-day name: the pinyin after its N.
        {"RT?", {"300600"}},
        // A former name while the instrument holds another name.
        {"PDFZ", {"600000"}},
        {".0", {".0", ".001", ".002"}},
        {"ZX", {"ZXB", "-2"}},
        // 51 .. 53: the three user blocks by number.
        {"5", {"5", "0", "1", "2", "510050"}},
        {".501", {".501"}},
        {".32", {".320", ".321", ".322"}},
        {"XW", {"0"}},
        {"XF", {}},
        {"KR", {"KR"}},
        {"Gh", {"601398"}},
        {"tx", {"00700"}},
        {"0070", {}},
        {"00700", {"00700"}},
        {"IF", {"IF1001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Texts(Search(c.text)), c.texts);
    }
}

// Without either switch "0070" finds nothing and the full code is needed, as HitsInTheirOrder
// shows. Each switch is tried alone, so one is enough. The test resets both itself, since
// SpiritTest::TearDown does not; EXPECT rather than ASSERT keeps those resets running after a
// mismatch.
TEST_F(SpiritTest, WithTheExtendedEditionsShortDigitTextsReachExtendedCodes) {
    g_HKVersionOn = 1;
    EXPECT_EQ(Texts(Search("0070")), std::vector<std::string>{"00700"});
    g_HKVersionOn = 0;
    g_DZVersion = 1;
    EXPECT_EQ(Texts(Search("0070")), std::vector<std::string>{"00700"});
    g_DZVersion = 0;
}

// ---- The system lists and the special chart types ---------------------------------------------------

// Concept, style and index blocks, local composite indexes from the local-instrument
// holder, and the two industry classifications of incon.dat.
class SpiritListsTest : public SpiritTest {
protected:
    void SetUp() override {
        SpiritTest::SetUp();
        // Only the name is filled in; the search gets a block's pinyin from it, as the notes below
        // give it for each block.
        auto block = [](const char* name) {
            SystemBlockEntry e{};
            plat::CopyToGbkField(e.name, name);
            return e;
        };
        g_ConceptBlocks = {block("锂电池"), block("稀土永磁")};  // LDC, XTYC
        g_StyleBlocks = {block("蓝筹股")};                       // LCG
        g_IndexBlocks = {block("红利指数")};                     // HLZS
        // The holder lists two local composites (393...) and an external instrument (397...).
        locals.clear();
        const char* const entries[3][2] = {{"393001", "煤电组合"}, {"397001", "外部品种"}, {"393002", "稀有组合"}};
        for (const auto& e : entries) {
            LocalStockEntry x{};
            // Six bytes are copied without a terminator; the zeroed entry supplies whatever
            // follows the code. The name is cut to its field and may fill it completely, so
            // readers of either field must go by its size.
            std::memcpy(x.code, e[0], 6);
            const std::string name = plat::Utf8ToGbk(e[1]);
            std::memcpy(x.name, name.data(), std::min(name.size(), sizeof x.name));
            locals.push_back(x);
        }
        // Copied after SpiritTest::SetUp, so it includes the reference-data hook set there.
        // Restoring it in TearDown undoes both the list hook below, which captures this fixture,
        // and whatever InstallBlocksServices adds.
        savedHooks = GetCoreHooks();
        GetCoreHooks().getLocalStockList = [this](const LocalStockEntry** out) {
            *out = locals.data();
            return static_cast<int>(locals.size());
        };
        // The store was loaded in SpiritTest::SetUp, before these hooks existed, so the local
        // indexes are loaded by hand here. The list hook has to be in place first, because the
        // loader takes its entries from it.
        InstallBlocksServices();
        ASSERT_TRUE(GetCoreHooks().loadLocalIndexMembers);
        GetCoreHooks().loadLocalIndexMembers();  // what the store load calls after the exchange tables
        savedAppPath = g_AppPath;
        // The application path is moved to the store's directory so that the category manager
        // finds the fixture's incon.dat there; the file must be written before Load is called.
        g_AppPath = store.home();
        store.WriteRaw("incon.dat", qtest::ReadFixture("core/incon.dat"));
        ASSERT_EQ(categories.Load(), 1);
        g_pCategoryManager = &categories;
    }
    void TearDown() override {
        // The global pointer is cleared before the member it points at is destroyed, and the hooks
        // are put back before the base class takes down the rest. The classification switch is
        // reset here because one test turns it on.
        g_pCategoryManager = nullptr;
        g_AppPath = savedAppPath;
        g_UseSWHY = 0;
        ClearSystemBlockTables();
        ClearLocalIndexTable();
        GetCoreHooks() = savedHooks;
        SpiritTest::TearDown();
    }
    std::vector<LocalStockEntry> locals;
    CoreHooks savedHooks;
    std::string savedAppPath;
    CategoryManager categories;
};

TEST_F(SpiritListsTest, SystemListsAndSpecialChartsInTheirOrder) {
    // ASSERT, because the expected numbers 1800 and 1801 below make sense only if 397001 was left
    // out. Had it been kept, 稀有组合 would be the third entry and not the second.
    ASSERT_EQ(LocalIndexes().size(), 2u) << "only the holder's 393 codes";
    EXPECT_EQ(g_LocalIndexCount, 2);
    struct Case {
        const char* text;
        std::vector<std::string> texts;
    };
    // Block numbers: concept 600 + i, style 1000 + i, index 1400 + i, local 1800 + i,
    // industry 500 + i (VYNNHY second level: 煤炭, 石油), CSRC 2200 + i (ZJHHY
    // entries with their flag: 1 农业, 3 食品加工业, 5 综合类).
    const std::vector<Case> cases = {
        {"LC", {"1000"}},
        {"XT", {"601"}},
        // The index block before the regions 黑龙江 (HLJ) and the three HNBK.
        {"HL", {"1400", "400", "412", "420", "429"}},  // and the HN regions (N/L)
        // Local composites by plain prefix: "MD" finds 煤电组合, and "MT" does not
        // (the fuzzy D-for-T pair is not used there) but finds the industry 煤炭.
        {"MD", {"1800"}},
        {"xy", {"1801"}},
        {"SY", {"501"}},
        {"NY", {"2201"}},
        {"ZHL", {"2205"}},
        // 制造业 (ZZY) carries no flag; the second scheme's 种植业 is not selected.
        {"ZZY", {}},
        // Special chart types by name, in their table's order.
        {"OX", {"OX", "OXHL"}},
        {"EQU", {"EQUVOL", "EQUK"}},
        {"TB", {"TBL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Texts(Search(c.text)), c.texts);
    }
    // Just two numbers matter for "MT", so they are counted instead of comparing the whole list:
    // 500 is 煤炭, found once, and 1800 is 煤电组合, whose pinyin begins with MD and must not appear.
    std::vector<std::string> mt = Texts(Search("MT"));
    EXPECT_EQ(std::count(mt.begin(), mt.end(), "500"), 1);
    EXPECT_EQ(std::count(mt.begin(), mt.end(), "1800"), 0);
    // With the second scheme selected the industries are its second level (种植业, 渔业).
    g_UseSWHY = 1;
    // The same numbers now index another list: 500 was 煤炭 and is 种植业 here. "ZZY" found nothing a
    // moment ago, so this also shows that the switch is read at search time and the search needs
    // no reload.
    EXPECT_EQ(Texts(Search("ZZY")), (std::vector<std::string>{"500"}));
    EXPECT_EQ(Texts(Search("YY")), (std::vector<std::string>{"501"}));
}

// A block's line code is 30002 plus its block number, and the number alone decides the list. 30002
// + 1801 is entry 1 of the local composites that start at 1800, so its text is "1801". Special
// charts are 42000 plus their row: 3 is OX, 7 is TOW, and 8 is past the end.
TEST_F(SpiritListsTest, LinesOfTheSystemListsAndSpecialCharts) {
    struct Case {
        std::uint32_t code;
        std::string shortLine, longLine;
        int kind;
        std::string text;
    };
    const std::vector<Case> cases = {
        {30002 + 600, "锂电池[板块]", "锂电池[概念]", 3, "600"},
        {30002 + 1000, "蓝筹股[板块]", "蓝筹股[风格]", 3, "1000"},
        {30002 + 1400, "红利指数[板块]", "红利指数[指数成份]", 3, "1400"},
        {30002 + 1801, "稀有组合[板块]", "稀有组合[组合成份]", 3, "1801"},
        {30002 + 500, "煤炭[板块]", "煤炭[行业]", 3, "500"},
        {30002 + 2203, "食品加工业[板块]", "食品加工业[证监会]", 3, "2203"},
        {30002 + 2202, "", "", 65535, ""},  // 制造业: no flag
        {30002 + 602, "", "", 65535, ""},   // past the concept table
        {30002 + 1802, "", "", 65535, ""},  // past the local composites
        {42000 + 3, "OX      圈叉图", "OX      圈叉图", 5, "OX"},
        {42000 + 7, "TOW     宝塔线", "TOW     宝塔线", 5, "TOW"},
        {42000 + 8, "", "", 65535, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The result starts zeroed for each case and is filled by the call with the short form.
        // Kind, colour and text are checked before the second call, which writes to the same
        // object; for that one just the line is compared.
        SpiritResult r{};
        EXPECT_EQ(KeyboardSpiritFormatLine(r, c.code, false, false), c.shortLine);
        EXPECT_EQ(r.kind, c.kind);
        if (c.kind != 65535) {
            EXPECT_EQ(r.colour, c.kind == 5 ? 4 : 0);
            EXPECT_EQ(std::string(r.text, strnlen(r.text, sizeof r.text)), c.text);
        }
        EXPECT_EQ(KeyboardSpiritFormatLine(r, c.code, false, true), c.longLine);
    }
}

// The name leads back to the number used in the search, 42000 plus the table row, and that number
// is what the view receives. OX in row 3 gives 42003. A name outside the table, such as MACD,
// gives -1, and dispatching an unknown name sends no message.
TEST_F(SpiritListsTest, ASpecialChartOpensItsPage) {
    EXPECT_EQ(FindSpiritIndicatorId("OX", 5), 42003);
    EXPECT_EQ(FindSpiritIndicatorId("TOW", 5), 42007);
    EXPECT_EQ(FindSpiritIndicatorId("MACD", 5), -1);
    MakeFrame();
    OpenViewByDocName("Com");
    g_Seen.clear();
    KeyboardSpiritDispatch(5, "OX", 0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{S("Com", UM_CONTAINER_SHOW_STOCK, 42003)}));
    // An active layout view with an instrument-bound unit gets it instead.
    OpenViewByDocName("Com2");
    g_Bound["Com2"] = 1;
    g_Seen.clear();
    KeyboardSpiritDispatch(5, "TBL", 0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{S("Com2", UM_CONTAINER_SHOW_STOCK, 42006)}));
    g_Seen.clear();
    KeyboardSpiritDispatch(5, "NONE", 0);
    EXPECT_TRUE(Seen().empty());
}

// Mode 0 leaves out the rows that are not instruments: "6" drops from 21 hits to the six Shanghai
// codes. The filter then narrows the extended instruments, so IF1001 of kind 3 is listed with
// filter 4 and not with 0 or 2.
TEST_F(SpiritTest, InstrumentsOnlyAndTheFilters) {
    EXPECT_EQ(Texts(Search("6", 0)), (std::vector<std::string>{"600000", "600123", "601234", "600600", "601398", "600001"}));
    EXPECT_TRUE(Texts(Search("IF", 1, 0)).empty()) << "filter 0: the exchanges only";
    EXPECT_TRUE(Texts(Search("IF", 1, 2)).empty()) << "filter 2: kind 2 only";
    EXPECT_EQ(Texts(Search("IF", 1, 4)), std::vector<std::string>{"IF1001"});
    EXPECT_EQ(Texts(Search("XAU", 1, 3)), std::vector<std::string>{"XAUUSD"});
    std::vector<std::uint32_t> codes;
    // The return value is the number of hits after the limit is applied, so 21 possible hits come
    // back as 3. An empty text gives 0 and does not match everything.
    EXPECT_EQ(KeyboardSpiritMatch(plat::Utf8ToGbk("6"), 1, 1, 3, codes), 3) << "never more than max";
    EXPECT_EQ(KeyboardSpiritMatch("", 1, 1, 100, codes), 0);
}

// Some pairs hold in one direction: a candidate X accepts a typed H, but a candidate H does not
// accept a typed X. "?" matches on either side, even past the candidate's end, so "A" accepts "A?"
// but not "AB". A shorter text matches as a prefix, which is how "PF" finds "PFYH".
TEST_F(SpiritTest, FuzzyPinyinCompareByTable) {
    struct Case {
        const char* candidate;
        const char* text;
        bool equal;
    };
    const Case cases[] = {
        {"C", "Z", true},  {"Z", "C", true},  {"N", "L", true},  {"L", "N", true},
        {"X", "H", true},  {"H", "X", false}, {"D", "T", true},  {"T", "D", false},
        {"?", "Q", true},  {"Q", "?", true},  {"AB", "AC", false}, {"A", "A?", true},
        {"A", "AB", false}, {"PFYH", "PF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.candidate) + " / " + c.text);
        EXPECT_EQ(FuzzyPinyinCompare(c.candidate, std::strlen(c.candidate), c.text, std::strlen(c.text)), c.equal);
    }
    // A candidate field of two bytes is never read past: the rest compares as NUL.
    const char field[2] = {'A', 'B'};
    EXPECT_TRUE(FuzzyPinyinCompare(field, 2, "AB??", 4));
    EXPECT_FALSE(FuzzyPinyinCompare(field, 2, "ABC", 3));
}

// The first record is an exchange instrument and the other four are extended ones. The flags show
// that the filter number is not the kind: filter 3 accepts kinds 8 and 9, filter 4 accepts kind 3,
// and filter 2 accepts kind 2. Filter 1 lets everything through, filter 0 just the exchange
// instrument.
TEST_F(SpiritTest, ExtendedFilterByTable) {
    InstrumentRecord ex{}, k2{}, k3{}, k8{}, k9{};
    ex.market = 1;
    k2.market = 31, k2.kind = 2;
    k3.market = 47, k3.kind = 3;
    k8.market = 62, k8.kind = 8;
    k9.market = 62, k9.kind = 9;
    struct Case {
        int filter;
        std::vector<bool> accepts;  // ex, k2, k3, k8, k9
    };
    const Case cases[] = {{0, {true, false, false, false, false}}, {1, {true, true, true, true, true}},
                          {2, {false, true, false, false, false}}, {3, {false, false, false, true, true}},
                          {4, {false, false, true, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // The order of this array has to follow the columns of accepts, as they are paired by
        // position.
        const InstrumentRecord* rs[] = {&ex, &k2, &k3, &k8, &k9};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(MatchesExtMarketFilter(rs[i], c.filter), c.accepts[static_cast<std::size_t>(i)]) << i;
    }
}

// ---- Lines ----------------------------------------------------------------------------------------

TEST_F(SpiritTest, LinesByTable) {
    // One group with one market is enough for two rows. Market 31 gives code 29000 + 31 with the
    // line ".631", and 28800 + 31 with the line "831".
    g_ExtGroupCount = 1;
    std::memset(&g_ExtGroups[0], 0, sizeof g_ExtGroups[0]);
    g_ExtGroups[0].ids[0] = 31;
    plat::CopyToGbkField(g_ExtGroups[0].names[0], "香港主板");
    // The range a code falls in decides what kind of row it is. From 0 it is an instrument index,
    // from 10000 a name-change record, from 15242 a user page, from 30002 a block, from 43000 an
    // extended instrument. The region 黑龙江 is 30002 + 400, so its text is "400". A code without a
    // row gives an empty line and the kind 65535.
    struct Case {
        std::uint32_t code;
        bool letter;
        std::string line;
        int kind, colour;
        std::string text;
    };
    const std::vector<Case> cases = {
        {9, false, "600000  浦发银行", 2, 3, "600000"},
        {12, true, "QDPJ    青岛啤酒", 2, 3, "600600"},
        {0, false, "000001  平安银行", 1, 3, "000001"},
        {10000, false, "600000  浦东发展(旧名)", 2, 3, "600000"},
        {10001, false, "", 65535, 0, ""},  // the former name is the current one: gone
        {10002, false, "", 65535, 0, ""},  // the instrument is gone
        {30002, false, "科技股[板块]", 3, 0, "0"},
        {30402, false, "黑龙江[板块]", 3, 0, "400"},
        {30000, false, "自选股", 3, 0, "-2"},
        {30001, false, "条件股", 3, 0, "-1"},
        {29800 + 5, false, "MTOW    宝塔线", 6, 5, "MTOW"},
        {29000 + 31, false, ".631    香港主板", 8, 2, "31"},
        {28800 + 31, false, "", 65535, 0, ""},  // only while the extended host is online
        {15242 + 0, false, ".001    页一", 7, 2, ".001"},
        {15242 + 1, false, ".002    页二(初始)", 7, 2, ".002"},
        {18000, false, "XW      新闻中心", 10, 2, "0"},
        {43000, false, "00700   腾讯控股", 51, 5, "00700"},
        {20000 + 9999, false, "", 65535, 0, ""},  // an indicator the engine lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SpiritResult r{};
        EXPECT_EQ(KeyboardSpiritFormatLine(r, c.code, c.letter, false), c.line);
        EXPECT_EQ(r.kind, c.kind);
        // A row that does not exist has no colour or text worth comparing, so these are checked
        // just for the others.
        if (c.kind != 65535) {
            EXPECT_EQ(r.colour, c.colour);
            EXPECT_EQ(plat::GbkToUtf8(std::string(r.text, strnlen(r.text, sizeof r.text))), c.text);
        }
    }
    // Switched on after the table, whose row for 28800 + 31 expects an empty line while the host
    // is offline. The same code now gives a line; TearDown switches it off again.
    g_ExtHostOnline = 1;
    SpiritResult r{};
    EXPECT_EQ(KeyboardSpiritFormatLine(r, 28800 + 31, false, false), "831     香港主板综合排名");
    EXPECT_EQ(r.kind, 9);
    // The last argument selects the long form, where "[板块]" gives way to the sort of block: 自定义
    // for a user block, 地区 for a region.
    EXPECT_EQ(KeyboardSpiritFormatLine(r, 30002, false, true), "科技股[自定义]");
    EXPECT_EQ(KeyboardSpiritFormatLine(r, 30402, false, true), "黑龙江[地区]");
    // The quick-command row as it stands.
    EXPECT_EQ(KeyboardSpiritFormatLine(r, 15000 + static_cast<std::uint32_t>(FindQuickCommand(".501")), false, false),
              ".501    分时走势图");
}

TEST_F(SpiritTest, IndicatorRowsFromTheEngine) {
    // The engine is local to the test, so the global must point elsewhere before the function
    // ends. The check of Init comes before the global is changed; if it fails, the early return
    // leaves the old pointer in place.
    calc::CMainCalcInterface engine;
    const std::string formulas = std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/";
    ASSERT_NE(engine.Init(home.str().c_str(), home.str().c_str(), "", formulas.c_str()), 0);
    calc::CMainCalcInterface* saved = g_pFormulaCalc;
    g_pFormulaCalc = &engine;
    // The quick-command rows hold the indicator names, so they have to be refreshed after each
    // change of the engine. Without this call the lines would still show the names of the engine
    // before.
    UpdateIndicatorQuickCommands();
    SpiritResult r{};
    // Looks the row up by its code instead of a fixed position, so the test keeps working when the
    // quick-command table grows.
    const auto row = [](const char* code) { return 15000 + static_cast<std::uint32_t>(FindQuickCommand(code)); };
    const std::string macd = KeyboardSpiritFormatLine(r, row(".301"), false, false);
    // rfind with start 0 tests for a prefix: it returns 0 if the line begins with the text, and
    // npos otherwise. The description that follows depends on the formula files, so it is checked
    // just for being there.
    EXPECT_EQ(macd.rfind(".301    MACD", 0), 0u) << macd;
    EXPECT_GT(macd.size(), std::string(".301    MACD").size()) << "its description follows";
    // The limit is in GBK bytes, where a Chinese character takes two, so the UTF-8 line has to be
    // converted before it is measured.
    EXPECT_LE(plat::Utf8ToGbk(macd).size(), 39u);
    // An indicator of the list the engine does not know.
    g_pFormulaCalc = nullptr;
    UpdateIndicatorQuickCommands();
    EXPECT_EQ(KeyboardSpiritFormatLine(r, row(".301"), false, false), ".301    未知指标");
    EXPECT_EQ(KeyboardSpiritFormatLine(r, row(".323"), false, false), ".323    空指标");
    g_pFormulaCalc = saved;
}

// ---- Carrying out ---------------------------------------------------------------------------------

TEST_F(SpiritTest, DispatchByKind) {
    MakeFrame();
    OpenViewByDocName("Com");
    g_Seen.clear();
    KeyboardSpiritDispatch(7, ".501", 0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{S("Com", UM_CONTAINER_SHOW_STOCK, 501)})) << "the view switch (2, 501)";
    g_Seen.clear();
    KeyboardSpiritDispatch(3, "2", 0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{S("Grid", 9001, 2)}));
    // The lParam does not show in Seen(), so it is checked on the recorded message itself.
    EXPECT_EQ(g_Seen.back().lp, -1);
    // An active layout view with a free grid unit takes the block.
    OpenViewByDocName("Com2");
    g_Bound["Com2"] = 1;
    g_Seen.clear();
    KeyboardSpiritDispatch(3, "0", 0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{S("Com2", 9001, 0)}));
    // The two chart-style texts set a style and a solid flag together: KR gives style 0 with solid
    // bodies, mtow gives style 4 without. The second is in lower case, so the name is found
    // regardless of case.
    KeyboardSpiritDispatch(6, "KR", 0);
    EXPECT_EQ(g_MainChartStyle, 0);
    EXPECT_EQ(g_MainChartSolid, 1);
    KeyboardSpiritDispatch(6, "mtow", 0);
    EXPECT_EQ(g_MainChartStyle, 4);
    EXPECT_EQ(g_MainChartSolid, 0);
    // Commands posted to the frame.
    std::vector<UINT> ran;
    // The handlers collect the command ids instead of running the commands. They refer to the
    // local list, so the messages are pumped inside the test while the list exists.
    frame->OnCommandRange(9300, 9364, [&](UINT id) { ran.push_back(id); });
    frame->OnCommandRange(3050, 3120, [&](UINT id) { ran.push_back(id); });
    g_ExtGroupCount = 1;
    std::memset(&g_ExtGroups[0], 0, sizeof g_ExtGroups[0]);
    g_ExtGroups[0].ids[0] = 31;
    g_ExtGroups[0].ids[1] = 47;
    // The markets are placed so that id and slot differ. Kind 8 adds the id to the command base,
    // 9300 + 31 = 9331, while kind 9 adds the slot: market 47 is in slot 2, which gives 3050 + 2 =
    // 3052.
    g_ExtMarketCount = 3;
    g_ExtMarkets[0].id = 27;
    g_ExtMarkets[1].id = 31;
    g_ExtMarkets[2].id = 47;
    KeyboardSpiritDispatch(8, "31", 0);
    KeyboardSpiritDispatch(9, "47", 0);
    KeyboardSpiritDispatch(9, "99", 0);  // not in the table: nothing
    // The commands are posted, not sent, so nothing has run until the loop is pumped. Exactly two
    // then prove that market 99 posted nothing.
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], 9331u);
    EXPECT_EQ(ran[1], 3052u) << "the market's slot in the extended-market table";
    g_ExtMarketCount = 0;
    // A web link's address as it stands.
    std::vector<std::string> urls;
    // The callback refers to a local list and is removed at the end of the test. The text "0" is
    // the link's position; what arrives is its address with the capitals kept.
    GetFrameHooks().dispatchInternalUrl = [&](plat::Window*, const std::string& url, int) { urls.push_back(url); };
    KeyboardSpiritDispatch(10, "0", 0);
    EXPECT_EQ(urls, std::vector<std::string>{"HTTP://news.example/"});
    GetFrameHooks().dispatchInternalUrl = nullptr;
}

// Each case opens a view, sets how it answers, and then dispatches the same instrument. It ends up
// in one of two places: taken through the query, or shown by a message. When the active view
// neither takes nor shows it, or the switch skips that step, the composite view gets it.
TEST_F(SpiritTest, AnInstrumentFollowsTheStepsInOrder) {
    MakeFrame();
    struct Case {
        const char* what;
        const char* active;
        int takes, bound, inputSwitch;
        std::vector<std::string> taken;
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases = {
        {"text view shows it", "Txt", 0, 0, 0, {}, {S("Txt", UM_F10_SHOW_STOCK, 0)}},
        {"topic view takes it", "Topic", 1, 0, 0, {"Topic 600000 1"}, {}},
        {"topic view declines", "Topic", 0, 0, 0, {}, {S("Com", UM_SHOW_PROGRAM_STOCK, 0)}},
        {"grid view takes it", "Grid", 1, 0, 0, {"Grid 600000 1"}, {}},
        {"history view takes it", "His", 1, 0, 0, {"His 600000 1"}, {}},
        {"layout view with a bound unit", "Com2", 1, 1, 0, {"Com2 600000 1"}, {}},
        {"layout page with KeyGuyToExtern", "Com2", 1, 1, 1, {}, {S("Com", UM_SHOW_PROGRAM_STOCK, 0)}},
        {"composite view takes it", "Com", 1, 0, 0, {"Com 600000 1"}, {}},
        {"text view skipped with the switch", "Txt", 0, 0, 1, {}, {S("Com", UM_SHOW_PROGRAM_STOCK, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs from the last view to the first, because destroying a frame removes its view from
        // this same list. Going upwards would skip entries.
        for (int i = g_OpenViews.GetCount(); i-- > 0;)
            if (auto* v = dynamic_cast<plat::View*>(g_OpenViews.GetAt(i))) v->GetParentFrame()->DestroyWindow();
        g_OpenViews.Reset();
        // A composite view is open behind the one under test, ready for the cases that fall
        // through to it. The tested view is opened last and so is the active one.
        if (std::string(c.active) != "Com") OpenViewByDocName("Com");
        OpenViewByDocName(c.active);
        g_Takes.clear();
        g_Bound.clear();
        g_Takes[c.active] = c.takes;
        g_Bound[c.active] = c.bound;
        // Cleared after the views are open, so that messages sent while opening do not count as
        // results of the dispatch.
        g_Taken.clear();
        g_Seen.clear();
        KeyboardSpiritDispatch(2, "600000", c.inputSwitch);
        EXPECT_EQ(g_Taken, c.taken);
        EXPECT_EQ(Seen(), c.seen);
    }
    EXPECT_EQ(g_TxtSlot.code, "600000");
    // A floating 综合排名 window closes first, unless the page sends instruments on.
    RunRankingCommand(33103);
    ASSERT_NE(ToolWindowOf(ToolWindow::Ranking), nullptr);
    // Switch 1 is tried first, since it must leave the window standing. The reverse order would
    // have nothing left to close.
    KeyboardSpiritDispatch(2, "600000", 1);
    EXPECT_NE(ToolWindowOf(ToolWindow::Ranking), nullptr);
    KeyboardSpiritDispatch(2, "600000", 0);
    EXPECT_EQ(ToolWindowOf(ToolWindow::Ranking), nullptr);
}

// ---- Opening ---------------------------------------------------------------------------------------

class SpiritOpenTest : public SpiritTest {
protected:
    void SetUp() override {
        SpiritTest::SetUp();
        MakeFrame();
        view = OpenViewByDocName("News");  // a placeholder view
        ASSERT_NE(view, nullptr);
        view->SetFocus();
    }
    // Answers the next pop-up: records where and what it showed, then presses a key.
    void Answer(UINT vk, const std::string& typed = "") {
        // The handler runs later, when the dialog is up, so the key and the text are captured by
        // value; references to the parameters would be dead by then.
        plat::modal::Handle([this, vk, typed](plat::ModalContext& ctx) {
            auto* dlg = dynamic_cast<KeyboardSpiritDlg*>(ctx.GetWindow());
            ASSERT_NE(dlg, nullptr);
            ++opened;
            rect = dlg->GetWindowRect();
            if (!typed.empty()) dlg->SetSearchText(typed);
            input = dlg->InputText();
            lines = dlg->Lines();
            // A text can close the dialog as soon as it is set. The input and lines are read
            // before this check, the measurements after it need a living window.
            if (!dlg->IsWindow()) return;
            ctx.Pump();
            // The window is redrawn and the messages pumped before the picture is taken, so that
            // the pixels below show the finished list and not an earlier state.
            dlg->RedrawWindow();
            ctx.Pump();
            dlg->RefreshScreen();
            picture = dlg->ScreenImage();
            if (plat::Window* l = ctx.Item(KeyboardSpiritDlg::kListId)) {
                listRect = l->GetWindowRect();
                // Both samples use the same x and the same offset inside the row, so the one
                // difference between them is the row: the first, and the one an item height below.
                firstRow = l->ScreenPixel(135, 3);
                secondRow = l->ScreenPixel(135, ColorListBox::kItemHeight + 3);
            }
            if (plat::Window* e = ctx.Item(KeyboardSpiritDlg::kEditId)) editRect = e->GetWindowRect();
            client = dlg->GetClientRect();
            if (const plat::Region* shape = dlg->GetWindowRgn()) {
                hasShape = true;
                cornerIn = shape->PtInRegion(0, 0);
                centreIn = shape->PtInRegion(86, 120);
            }
            clientOrigin = plat::Point{0, 0};
            // Child windows report screen positions. Turning the client origin into screen
            // coordinates lets a test subtract it and compare with positions inside the dialog.
            dlg->ClientToScreen(clientOrigin);
            if (vk) ctx.Key(vk);
            keyEnded = ctx.Done();
            // If the key did not end the dialog, a button does, since the modal loop would
            // otherwise not return to the test. keyEnded is stored before that and tells the two
            // apart.
            if (!ctx.Done()) ctx.Press(vk == VK_RETURN ? IDOK : IDCANCEL);
        });
    }
    plat::Window* view = nullptr;
    int opened = 0;
    plat::Rect rect;
    std::string input;
    std::vector<std::string> lines;
    plat::Bitmap picture;
    bool keyEnded = false;
    plat::Rect listRect, editRect, client;
    plat::Point clientOrigin;
    COLORREF firstRow = 0, secondRow = 0;
    // The starting values are the opposite of what the test expects of a shaped window, so a
    // handler that did not run cannot pass for a correct shape.
    bool hasShape = false, cornerIn = true, centreIn = false;
};

TEST_F(SpiritOpenTest, DigitsLettersDotAndQuestionMarkOpenIt) {
    for (const char* key : {"6", "p", ".", "?"}) {
        SCOPED_TRACE(key);
        // Reset for each key, so that every key is shown to open the pop-up exactly once and not
        // just one of them.
        opened = 0;
        Answer(VK_ESCAPE);
        plat::input::TypeText(key);
        plat::EventLoop::Get().PumpMessages();
        EXPECT_EQ(opened, 1);
    }
    // The position is compared once, with the rectangle of the last pop-up. Its lower right corner
    // is what is tied to the view; the upper left follows from the dialog's size.
    const plat::Rect vr = view->GetWindowRect();
    EXPECT_EQ(rect.right, vr.right - 1) << "one pixel left of the view's corner";
    EXPECT_EQ(rect.bottom, vr.bottom - 1) << "one pixel above it";
    for (const char* key : {"-", " ", "+"}) {
        SCOPED_TRACE(key);
        opened = 0;
        plat::input::TypeText(key);
        plat::EventLoop::Get().PumpMessages();
        EXPECT_EQ(opened, 0);
    }
}

TEST_F(SpiritOpenTest, EnterTakesTheFirstRow) {
    // The 6 that is typed just opens the pop-up; the handler then replaces it with the full code.
    // Enter carries out the first row, and the result is read from the globals that the dispatch
    // sets for the composite view.
    Answer(VK_RETURN, "600000");
    plat::input::TypeText("6");
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(opened, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "600000  浦发银行");
    EXPECT_EQ(g_ComStockCode, "600000") << "the instrument reached the composite view";
    EXPECT_EQ(g_ComStockMarket, 1);
    EXPECT_EQ(DocClassOf(g_OpenViews.CurrentView()), nav_class::kCom);
    ASSERT_FALSE(picture.IsNull());
    picture.SavePng((qtest::ArtifactDir() / "keyboard_spirit.png").string());
    // The input at (4, 24) 165 x 22 and the list at (4, 48) 165 x 176 of the client area.
    EXPECT_EQ(editRect.left - clientOrigin.x, 4);
    EXPECT_EQ(editRect.top - clientOrigin.y, 24);
    EXPECT_EQ(editRect.Width(), 165);
    EXPECT_EQ(editRect.Height(), 22);
    EXPECT_EQ(listRect.left - clientOrigin.x, 4);
    EXPECT_EQ(listRect.top - clientOrigin.y, 48);
    EXPECT_EQ(listRect.Width(), 165);
    EXPECT_EQ(listRect.Height(), 176);
    // The window region leaves out the transparent green of bitmap 701.
    EXPECT_TRUE(hasShape);
    EXPECT_FALSE(cornerIn) << "the corner is transparent";
    EXPECT_TRUE(centreIn);
    EXPECT_EQ(rect.Width(), 173);
    EXPECT_EQ(rect.Height(), 228);
    // The first row in the list's selection colours, the second not.
    EXPECT_EQ(firstRow, RGB(0, 0, 128));
    EXPECT_NE(secondRow, RGB(0, 0, 128));
}

TEST_F(SpiritOpenTest, KeysMoveTheListAndAnEmptyTextCloses) {
    std::vector<int> rows;
    bool closedByEmpty = false;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<KeyboardSpiritDlg*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        dlg->SetSearchText("6");  // 21 rows
        rows.push_back(dlg->Selected());
        // The selection starts at 0. Down, Down, Up give 1, 2, 1; three pages of 8 give 9, 17 and
        // then 20, stopped at the last of 21 rows instead of 25. Page up gives 12 and Up gives 11.
        for (UINT vk : {VK_DOWN, VK_DOWN, VK_UP, VK_NEXT, VK_NEXT, VK_NEXT, VK_PRIOR, VK_UP}) {
            ctx.Key(vk);
            rows.push_back(dlg->Selected());
        }
        ctx.Key(VK_END);  // without Ctrl: the input's, not the list's
        rows.push_back(dlg->Selected());
        // Ctrl is held through the input layer and the messages pumped, so that the dialog sees it
        // as down when End arrives. It is released again below, as a key left down would affect
        // the input that follows.
        plat::input::KeyDown(VK_CONTROL);
        ctx.Pump();
        ctx.Key(VK_END);
        rows.push_back(dlg->Selected());
        ctx.Key(VK_HOME);
        rows.push_back(dlg->Selected());
        plat::input::KeyUp(VK_CONTROL);
        ctx.Pump();
        dlg->SetSearchText("   ");
        closedByEmpty = ctx.Done();
        if (!ctx.Done()) ctx.Press(IDCANCEL);
    });
    plat::input::TypeText("6");
    plat::EventLoop::Get().PumpMessages();
    // A page is the rows the list shows less one: 176 / 19 - 1 = 8.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 1, 9, 17, 20, 12, 11, 11, 20, 0}));
    EXPECT_TRUE(closedByEmpty) << "blanks only: the text is empty";
}

TEST_F(SpiritOpenTest, AClickOnTheCloseBoxCloses) {
    bool closed = false;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<KeyboardSpiritDlg*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        // The position is packed as in Windows mouse messages, y in the high word and x in the low
        // one. Both presses are at y 10, so x alone separates the title at 100 from the box at
        // 158.
        dlg->SendMessage(WM_LBUTTONDOWN, 0, (10 << 16) | 100);  // on the title, not the box
        // Stored between the two presses: it shows that the first one did not already close the
        // window, which the final state could not tell.
        const bool early = ctx.Done();
        dlg->SendMessage(WM_LBUTTONDOWN, 0, (10 << 16) | 158);
        closed = !early && ctx.Done();
        if (!ctx.Done()) ctx.Press(IDCANCEL);
    });
    plat::input::TypeText("6");
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(g_Seen.empty()) << "cancelled: nothing carried out";
}

TEST_F(SpiritOpenTest, TheTitleStripDragsTheWindow) {
    struct Case {
        int pressY;       // client y of the press, x 100
        bool moves;
    };
    // 21 and 23 enclose the lower edge of the strip, just above the input that starts at y 24. A
    // press at 23 must leave the window where it is.
    for (const Case& c : {Case{10, true}, Case{21, true}, Case{23, false}}) {
        SCOPED_TRACE(c.pressY);
        plat::Rect before, after;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* dlg = dynamic_cast<KeyboardSpiritDlg*>(ctx.GetWindow());
            ASSERT_NE(dlg, nullptr);
            ctx.Pump();
            before = dlg->GetWindowRect();
            plat::Point p{100, c.pressY};
            dlg->ClientToScreen(p);
            plat::input::MouseDown(VK_LBUTTON, p);
            ctx.Pump();
            // The targets are counted from the press point, not from the previous move. The window
            // must end 50 left and 70 up; adding the steps together would give 80 and 115.
            plat::input::MouseMove(plat::Point{p.x - 30, p.y - 45});
            ctx.Pump();
            plat::input::MouseMove(plat::Point{p.x - 50, p.y - 70});
            ctx.Pump();
            plat::input::MouseUp(VK_LBUTTON, plat::Point{p.x - 50, p.y - 70});
            ctx.Pump();
            // Once released, the pointer no longer takes it along.
            plat::input::MouseMove(plat::Point{p.x - 90, p.y - 90});
            ctx.Pump();
            after = dlg->GetWindowRect();
            if (!ctx.Done()) ctx.Press(IDCANCEL);
        });
        plat::input::TypeText("6");
        plat::EventLoop::Get().PumpMessages();
        // All four edges are shifted by the same amount, so the comparison also shows that
        // dragging keeps the size.
        const plat::Rect expected{before.left - (c.moves ? 50 : 0), before.top - (c.moves ? 70 : 0),
                                  before.right - (c.moves ? 50 : 0), before.bottom - (c.moves ? 70 : 0)};
        EXPECT_EQ(after, expected);
    }
}

TEST_F(SpiritOpenTest, LosingActivationCancels) {
    plat::FrameWnd other;
    ASSERT_TRUE(other.CreateFrame("other", WS_POPUP | WS_VISIBLE, plat::Rect{900, 0, 1100, 200}));
    // The other window was created visible and may have taken the activation. The frame and the
    // view get it back, so that the typed 6 reaches the view.
    frame->SetActiveWindow();
    view->SetFocus();
    int opened = 0;
    bool closed = false;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<KeyboardSpiritDlg*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        ++opened;
        ctx.Pump();
        const bool early = ctx.Done();
        other.SetActiveWindow();
        ctx.Pump();
        closed = !early && ctx.Done();
        // Reached only if the loss of activation did not close the dialog. OK instead of Cancel
        // makes that failure visible twice, as the first row would then leave a trace in g_Seen.
        if (!ctx.Done()) ctx.Press(IDOK);  // Enter would have carried out the first row
    });
    plat::input::TypeText("6");
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(g_Seen.empty()) << "cancelled: nothing carried out";
    other.DestroyWindow();
}

TEST_F(SpiritOpenTest, LettersShowInUpperCase) {
    // The handler sets lower-case letters and reads the input back. The capitals matter beyond
    // looks: a first letter in upper case is what puts the pinyin in front of the line.
    Answer(VK_ESCAPE, "qdpj");
    plat::input::TypeText("q");
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(input, "QDPJ");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "QDPJ    青岛啤酒");
}

TEST_F(SpiritOpenTest, AnEditableEditTakesTheCharactersAReadOnlyOneDoesNot) {
    plat::Edit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 80, 20}, view, 77));
    edit.SetFocus();
    EXPECT_TRUE(IsTextInputFocused());
    // The message is built by hand and passed in directly, so the return value can be seen. FALSE
    // leaves the character to the edit, TRUE means the pop-up has used it.
    plat::Msg m{view->hwnd(), WM_CHAR, '6', 0};
    BOOL open = FALSE;
    EXPECT_FALSE(ShowKeyboardSpirit(&m, view, &open, 0));
    EXPECT_EQ(opened, 0);
    edit.DestroyWindow();
    plat::Edit ro;
    ASSERT_TRUE(ro.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, plat::Rect{0, 0, 80, 20}, view, 78));
    ro.SetFocus();
    EXPECT_FALSE(IsTextInputFocused());
    // Prepared after the first half, where no dialog may appear. The same message is used both
    // times, so the focused edit's read-only style makes the difference.
    Answer(VK_ESCAPE);
    EXPECT_TRUE(ShowKeyboardSpirit(&m, view, &open, 0));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(open) << "cleared after the dialog";
}

TEST_F(SpiritOpenTest, ChineseTextOpensItOnceTenMillisecondsAfterTheLastByte) {
    // With virtual time the timer runs when the test advances the clock, so the wait can be
    // checked exactly. 5 ms are too short; 10 more make 15 and pass the limit of 10.
    plat::EventLoop::Get().UseVirtualTime();
    // No text is given, so the input shows what the pop-up received from the pending bytes. The
    // two characters must arrive together and in order to give 浦发.
    Answer(VK_RETURN);
    plat::input::TypeText("浦发");
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(PendingSpiritText(), plat::Utf8ToGbk("浦发")) << "four GBK bytes pending";
    plat::EventLoop::Get().AdvanceTime(5);
    EXPECT_EQ(opened, 0);
    plat::EventLoop::Get().AdvanceTime(10);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(input, "浦发");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "600000  浦发银行");
    EXPECT_EQ(g_ComStockCode, "600000");
    // Far past the delay, nothing opens again: the timer has to end with its first run, and the
    // pending text must not be used twice.
    plat::EventLoop::Get().AdvanceTime(100);
    EXPECT_EQ(opened, 1) << "once";
    plat::EventLoop::Get().UseRealTime();
}

// A page that sends instruments on (KeyGuyToExtern) passes its switch with a
// typed digit; the Chinese text's timer carries out its hit with switch 0, so the
// floating 综合排名 window gives way only then.
TEST_F(SpiritOpenTest, ChineseTextCarriesOutWithSwitchZeroEvenOnAnOutsidePage) {
    RunRankingCommand(33103);
    ASSERT_NE(ToolWindowOf(ToolWindow::Ranking), nullptr);
    // Opening the ranking window can take the focus away, and the characters are meant for the
    // view.
    view->SetFocus();
    // Sends one character with switch 1, as an outside page would. The return value tells the two
    // paths apart: TRUE for the digit, which opens the pop-up at once, and FALSE for a Chinese
    // character, which is just collected for the timer.
    auto typed = [&](std::uint32_t cp) {
        plat::Msg m;
        m.hwnd = view->GetSafeHwnd();
        m.message = WM_CHAR;
        m.wParam = cp;
        BOOL open = FALSE;
        return ShowKeyboardSpirit(&m, view, &open, 1);
    };
    Answer(VK_RETURN, "600000");
    EXPECT_TRUE(typed('6'));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(g_ComStockCode, "600000");
    EXPECT_NE(ToolWindowOf(ToolWindow::Ranking), nullptr) << "switch 1 skips the first steps";
    // Switched before the Chinese characters are typed, so that their timer is started on the
    // virtual clock and the advance below reaches it.
    plat::EventLoop::Get().UseVirtualTime();
    Answer(VK_RETURN);
    EXPECT_FALSE(typed(U'浦'));
    EXPECT_FALSE(typed(U'发'));
    plat::EventLoop::Get().AdvanceTime(15);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(ToolWindowOf(ToolWindow::Ranking), nullptr) << "switch 0: the ranking window closed first";
    plat::EventLoop::Get().UseRealTime();
}

// The search takes the text's first 19 characters with the blanks at both ends
// removed; keep-open holds the dialog over an empty text.
TEST_F(SpiritOpenTest, TheSearchTakesNineteenCharactersTrimmedAndKeepOpenHoldsAnEmptyText) {
    std::vector<std::string> first, second;
    // Starts as true so that the last check passes only if the handler ran and found the dialog
    // still open.
    bool closedByEmpty = true;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<KeyboardSpiritDlg*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        dlg->SetSearchText("  600000  ");
        first = dlg->Lines();
        // Nineteen characters: 18 blanks and a 6, then a 0 past them that is cut off.
        dlg->SetSearchText(std::string(18, ' ') + "60");
        second = dlg->Lines();
        if (!ctx.Done()) ctx.Press(IDCANCEL);
    });
    plat::input::TypeText("6");
    plat::EventLoop::Get().PumpMessages();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], "600000  浦发银行") << "trimmed at both ends";
    // Makes sure the next comparison proves something: if both texts had the same number of hits,
    // the size could not tell which one was searched.
    ASSERT_NE(Search("6").size(), Search("60").size());
    EXPECT_EQ(second.size(), Search("6").size()) << "the 0 past the nineteenth character is not searched";
    // Keep-open: an empty text leaves the dialog up with an empty list.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<KeyboardSpiritDlg*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        dlg->SetSearchText("");
        closedByEmpty = ctx.Done();
        if (!ctx.Done()) ctx.Press(IDCANCEL);
    });
    // Created directly instead of by typing, because keepOpen has to be set before DoModal.
    // Without it an empty text closes the dialog, as the test with the blanks shows.
    KeyboardSpiritDlg dlg(view);
    dlg.text = "6";
    dlg.keepOpen = true;
    dlg.DoModal();
    EXPECT_FALSE(closedByEmpty);
}

TEST_F(SpiritOpenTest, PickStockBySpiritReturnsTheCodeOrNull) {
    Answer(VK_RETURN, "601398");
    int market = -1;
    // The first four numbers place the window. With a right and bottom given, its lower right
    // corner lies one pixel inside them, 399 and 299; with both 0, as in the second call, its
    // upper left corner goes to the first two numbers, 10 and 20.
    const char* code = PickStockBySpirit(0, 0, 400, 300, 1, true, '6', &market);
    ASSERT_NE(code, nullptr);
    EXPECT_STREQ(code, "601398");
    EXPECT_EQ(market, 1);
    EXPECT_EQ(rect.right, 399);
    EXPECT_EQ(rect.bottom, 299);
    Answer(VK_ESCAPE, "601398");
    // The same text with a hit is listed, but Escape returns null: the result depends on how the
    // dialog was closed, not on whether something was found. Callers must test the pointer before
    // using the code.
    EXPECT_EQ(PickStockBySpirit(10, 20, 0, 0, 1, true, '6', &market), nullptr);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
}

// What the user sees: typing a code over the quote grid opens that instrument
// in the composite view, through the real views of the templates.
class SpiritDemoTest : public SpiritTest {};

// Sets up the frame by itself and not through MakeFrame, which would replace the Grid and Com
// views by recorders. Here the instrument has to arrive in the real composite view.
TEST_F(SpiritDemoTest, TypingACodeOverTheGridOpensTheStock) {
    RegisterDocTemplates(templates);
    InstallFrameViewServices();
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->Create("穹岱汐", false));
    frame->SetDocTemplates(&templates);
    frame->ShowWindow(SW_SHOW);
    frame->MoveWindow(plat::Rect{0, 0, 900, 620});
    plat::Window* grid = OpenViewByDocName("Grid");
    ASSERT_NE(grid, nullptr);
    grid->SetFocus();
    plat::EventLoop::Get().PumpMessages();
    int opened = 0;
    std::vector<std::string> lines;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<KeyboardSpiritDlg*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        ++opened;
        dlg->SetSearchText("600000");
        lines = dlg->Lines();
        ctx.Pump();
        dlg->RefreshScreen();
        dlg->ScreenImage().SavePng((qtest::ArtifactDir() / "spirit_over_grid.png").string());
        // Pressing OK carries out the first row, as Enter does in the other tests; the list has
        // been filled and the picture taken before that.
        ctx.Press(IDOK);
    });
    plat::input::TypeText("6");
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(opened, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "600000  浦发银行");
    plat::Window* active = g_OpenViews.CurrentView();
    ASSERT_EQ(DocClassOf(active), nav_class::kCom) << "the composite view opened";
    // 9 is the store's index for 600000: eight rows of market 0, then 000001 as 8 and 600000 as 9.
    EXPECT_EQ(ViewCurrentStock(active), 9) << "on 600000";
    plat::EventLoop::Get().PumpMessages();
    frame->RefreshScreen();
    frame->ScreenImage().SavePng((qtest::ArtifactDir() / "spirit_opened_stock.png").string());
    // Back to the grid through the history.
    frame->ExecuteCommand(nav_cmd::kBack);
    // The comparison is by window address: going back must bring up the grid that was open before,
    // not a new one of the same document.
    EXPECT_EQ(g_OpenViews.CurrentView(), grid);
}

}  // namespace
