// "scheme.dat": built-in schemes, fall-backs, the hex form, and the scheme switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/color_scheme.h"
#include "app/open_views.h"
#include "controls/draw_helper.h"
#include "controls/view_colors.h"
#include "core/globals.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

class SchemeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHome_ = g_HomePath;
        // gtest builds a new fixture object for each test, so each one starts with its own folder
        // and no scheme file left by another.
        g_HomePath = dir_.str();
    }
    void TearDown() override { g_HomePath = savedHome_; }

    std::string File() const { return ColorSchemeFile(); }
    void Write(const std::string& utf8) { qtest::WriteFile(dir_ / "scheme.dat", plat::Utf8ToGbk(utf8)); }
    // A scheme line as the profile functions store it.
    static std::string Hex(const COLORREF (&words)[kSchemeWords]) {
        // The text is two upper-case hex digits for each byte of the encoded record, then two more
        // for the low byte of the byte sum. Bytes FF and FF, for example, sum to 1FE and end in
        // "FE".
        const ColorSchemeRecord rec = EncodeColorScheme(words);
        const auto* p = reinterpret_cast<const unsigned char*>(&rec);
        std::string s;
        unsigned sum = 0;
        char b[3];
        for (std::size_t i = 0; i < sizeof rec; ++i) {
            std::snprintf(b, sizeof b, "%02X", p[i]);
            s += b;
            sum += p[i];
        }
        std::snprintf(b, sizeof b, "%02X", sum & 0xFF);
        return s + b;
    }
    static void Set(int set, COLORREF (&words)[kSchemeWords]) {
        // GetDefaultColorSet leaves some words unwritten, so they are zeroed first; otherwise Hex
        // would encode stack leftovers.
        for (COLORREF& w : words) w = 0;
        GetDefaultColorSet(set, words);
    }

    qtest::TempDir dir_;
    std::string savedHome_;
};

void ExpectScheme(int index, int set) {
    // Starting from zero means that words the set does not fill must also be zero in the loaded
    // scheme.
    COLORREF want[kSchemeWords] = {};
    GetDefaultColorSet(set, want);
    for (int w = 0; w < kSchemeWords; ++w) EXPECT_EQ(g_ColorSchemes[index][w], want[w]) << index << ":" << w;
}

TEST_F(SchemeFileTest, FewerThanThreeSchemesGiveTheBuiltInOnes) {
    for (const char* content : {"", "[Color]\r\nSchemeNum=2\r\nCurrentScheme=0\r\nSchemeName0=Mine\r\n"}) {
        SCOPED_TRACE(content);
        // Empty content writes nothing, so that round loads with no file present. The other round
        // has a file whose count of 2 is below the minimum of three, so its name "Mine" must not
        // show up in the loaded schemes.
        if (*content) Write(content);
        LoadColorSchemes();
        EXPECT_EQ(g_ColorSchemeCount, 7);
        EXPECT_EQ(g_CurrentScheme, 2);
        // Colour set for each built-in scheme. Schemes 0 and 1 share set 0; from scheme 1 on, the
        // set is the index minus one, so scheme 2 uses set 1.
        const int sets[7] = {0, 0, 1, 2, 3, 4, 5};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(g_ColorSchemeNames[i], kBuiltInSchemeNames[i]);
            ExpectScheme(i, sets[i]);
            // The words that no set fills are zero, not leftovers.
            EXPECT_EQ(g_ColorSchemes[i][19], 0u);
            EXPECT_EQ(g_ColorSchemes[i][20], 0u);
        }
        EXPECT_EQ(g_ColorSchemeNames[2], "红黑");
        // The active table holds scheme 2 in its layout.
        EXPECT_EQ(g_ColorTable[4], g_ColorSchemes[2][0]);
        EXPECT_EQ(g_ColorTable[0], g_ColorSchemes[2][34]);
        EXPECT_EQ(g_ColorTable[36], g_ColorSchemes[2][31]);
    }
    // The ignored schemes of the file are not lost by the next save.
    ASSERT_TRUE(SaveColorSchemes());
    // The last round left a file with ignored content, so this save has to put the old text into
    // the .bak before it writes the seven built-in schemes.
    EXPECT_NE(qtest::ReadFile(dir_ / "scheme.dat.bak").find("SchemeName0=Mine"), std::string::npos);
    EXPECT_NE(qtest::ReadFile(dir_ / "scheme.dat").find("SchemeNum=7"), std::string::npos);
}

TEST_F(SchemeFileTest, CountsIndexesAndDamagedEntries) {
    COLORREF a[kSchemeWords], b[kSchemeWords];
    Set(3, a);
    Set(4, b);
    std::string bad = Hex(b);
    // The replacement digit always differs from the old one: '0' becomes '1', anything else
    // becomes '0'. Only the checksum changes; the record's own digits stay correct, so the load
    // must notice the sum.
    bad[bad.size() - 1] = bad[bad.size() - 1] == '0' ? '1' : '0';  // wrong checksum
    // Five schemes are enough for the file to be used, but they have indexes 0 to 4, so a current
    // scheme of 7 falls back to 2.
    std::string file = "[Color]\r\nSchemeNum=5\r\nCurrentScheme=7\r\n";
    for (int i = 0; i < 5; ++i) file += "Scheme" + std::to_string(i) + "=" + (i == 3 ? bad : Hex(a)) + "\r\n";
    file += "SchemeName0=我的方案\r\nSchemeName1=一个特别特别长的方案名称呀\r\n";
    Write(file);
    LoadColorSchemes();
    EXPECT_EQ(g_ColorSchemeCount, 5);
    EXPECT_EQ(g_CurrentScheme, 2);  // 7 is not a scheme
    ExpectScheme(0, 3);
    ExpectScheme(3, 0);  // damaged: colour set 0
    EXPECT_EQ(g_ColorSchemeNames[0], "我的方案");
    // The name has 13 characters of two GBK bytes each, 26 bytes in all. A 19-byte limit would
    // split the tenth character, so nine remain, which makes 18 bytes.
    EXPECT_EQ(plat::GbkLength(g_ColorSchemeNames[1]), 18u);  // cut to 19 bytes on a character boundary
    // The file has no SchemeName2 key, so the scheme gets the placeholder name.
    EXPECT_EQ(g_ColorSchemeNames[2], "无名方案");
    ASSERT_EQ(ColorSchemeLoadProblems().size(), 2u);

    // Saving keeps the damaged original.
    ASSERT_TRUE(SaveColorSchemes());
    const std::string kept = qtest::ReadFile(dir_ / "scheme.dat.bak");
    // Scheme 3 was replaced in memory by colour set 0, so after the save its original text
    // survives only in the .bak.
    EXPECT_NE(kept.find(bad), std::string::npos);

    // More than 20 schemes: 20 are read.
    file = "[Color]\r\nSchemeNum=25\r\n";
    for (int i = 0; i < 25; ++i) file += "Scheme" + std::to_string(i) + "=" + Hex(b) + "\r\n";
    Write(file);
    LoadColorSchemes();
    EXPECT_EQ(g_ColorSchemeCount, 20);
    // Index 19 is the last one read; schemes 20 to 24 of the file are left out.
    ExpectScheme(19, 4);
}

TEST_F(SchemeFileTest, SaveAndLoadRoundTripTheHexForm) {
    // With no [Color] section the load falls back to the built-in schemes. The comment and the
    // foreign section are there to show that a save leaves them alone.
    Write("; kept\r\n[Other]\r\nX=1\r\n");
    LoadColorSchemes();  // built in
    g_ColorSchemes[0][5] = 0x00123456;
    // Word 19 is zero in every built-in scheme, so a non-zero value shows that such words are
    // stored and read back as well.
    g_ColorSchemes[0][19] = 0x00ABCDEF;
    g_ColorSchemeNames[0] = "我的";
    g_CurrentScheme = 4;
    const std::uint64_t replaced = plat::ProfileReplaceCount();
    ASSERT_TRUE(SaveColorSchemes());
    // The counter is compared as a difference because it may already have advanced before this
    // test.
    EXPECT_EQ(plat::ProfileReplaceCount() - replaced, 1u);  // one rewrite for all the keys

    const std::string raw = plat::GbkToUtf8(qtest::ReadFile(dir_ / "scheme.dat"));
    COLORREF s0[kSchemeWords];
    std::copy(std::begin(g_ColorSchemes[0]), std::end(g_ColorSchemes[0]), s0);
    EXPECT_NE(raw.find("Scheme0=" + Hex(s0)), std::string::npos);
    // Each word is written low byte first in eight digits, so 0x00123456 appears as 56341200. It
    // is word 5 and follows the 40 digits of words 0 to 4. This literal checks the format
    // independently of Hex, which uses EncodeColorScheme itself.
    EXPECT_NE(raw.find("Scheme0=FFFFFF008080800080808000FF0000000080000056341200"), std::string::npos);
    EXPECT_NE(raw.find("SchemeNum=7"), std::string::npos);
    EXPECT_NE(raw.find("CurrentScheme=4"), std::string::npos);
    EXPECT_NE(raw.find("SchemeName0=我的"), std::string::npos);
    EXPECT_NE(raw.find("; kept"), std::string::npos);
    EXPECT_NE(raw.find("X=1"), std::string::npos);
    EXPECT_FALSE(plat::FileExists(File() + ".tmp"));

    COLORREF before[7][kSchemeWords];
    for (int i = 0; i < 7; ++i) std::copy(std::begin(g_ColorSchemes[i]), std::end(g_ColorSchemes[i]), before[i]);
    // Overwrites the table so that the comparison below can pass only if the load really restores
    // the words from the file.
    for (auto& s : g_ColorSchemes)
        for (COLORREF& w : s) w = 1;
    LoadColorSchemes();
    EXPECT_TRUE(ColorSchemeLoadProblems().empty());
    EXPECT_EQ(g_ColorSchemeCount, 7);
    EXPECT_EQ(g_CurrentScheme, 4);
    for (int i = 0; i < 7; ++i)
        for (int w = 0; w < kSchemeWords; ++w) EXPECT_EQ(g_ColorSchemes[i][w], before[i][w]);
    EXPECT_EQ(g_ColorSchemeNames[0], "我的");
    // Nothing was ignored or damaged here, so neither the save nor the load leaves a .bak.
    EXPECT_FALSE(plat::FileExists(File() + ".bak"));
}

TEST_F(SchemeFileTest, SaveReportsAFolderThatIsGone) {
    // The subfolder is never created. Loading still has to work, and the save must return false
    // and fill in a reason.
    g_HomePath = dir_.str() + "missing/";
    LoadColorSchemes();
    std::string why;
    EXPECT_FALSE(SaveColorSchemes(&why));
    EXPECT_FALSE(why.empty());
}

// ---- The switch ------------------------------------------------------------------------------

class StandInView : public plat::Window {
public:
    // Each instance carries a runtime class of its own with the given name, so code that picks its
    // action by class name treats this plain window as that kind of view.
    explicit StandInView(const char* className) : cls_{className, plat::Window::StaticClass(), nullptr} {}
    const plat::RuntimeClass* GetRuntimeClass() const override { return &cls_; }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Counts the message and still passes it on, so default handling is unchanged.
        if (msg == UM_SCHEME_CHANGED) ++told;
        return plat::Window::WindowProc(msg, wp, lp);
    }
    bool Open() { return CreateEx(0, "qova_scheme_view", "", WS_POPUP, plat::Rect{0, 0, 40, 30}, nullptr); }
    // True while the window has an area waiting to be repainted.
    bool Invalid() {
        plat::Rect r;
        return GetUpdateRect(&r);
    }
    int told = 0;

private:
    // GetRuntimeClass hands out its address, so it has to live as long as the view.
    plat::RuntimeClass cls_;
};

class ApplySchemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetViewColorReceivers();
        // Every word gets a different colour: scheme 3, word 34 is RGB(3, 34, 200). A value taken
        // from the wrong scheme or the wrong word therefore cannot match by chance.
        for (int i = 0; i < kMaxColorSchemes; ++i)
            for (int w = 0; w < kSchemeWords; ++w) g_ColorSchemes[i][w] = RGB(i, w, 200);
        g_OpenViews.Reset();
        ASSERT_TRUE(a_.Open());
        ASSERT_TRUE(b_.Open());
        ASSERT_TRUE(grid_.Open());
        for (plat::Window* v : {static_cast<plat::Window*>(&a_), static_cast<plat::Window*>(&b_),
                                static_cast<plat::Window*>(&grid_)}) {
            // Clears any paint area left from creating the window, so that Invalid() later
            // reflects only what ApplyColorScheme did.
            v->ValidateRect(nullptr);
            g_OpenViews.Register(v);
        }
        // Grid views are recoloured through this callback, counted apart from the message count in
        // told. It captures the fixture, so TearDown must remove it.
        SetViewColorReceiver("CGridView", [this](plat::Window&) { ++gridRecoloured_; });
        g_MainFrameReady = 1;
        g_Closing = 0;
        // The active view is the registry's last recorded activation.
        g_OpenViews.NoteActivation(1, &a_);
    }
    void TearDown() override {
        // The registry refers to views that are members of this fixture, so it is emptied before
        // they are destroyed.
        g_OpenViews.Reset();
        g_pActiveComView = nullptr;
        g_MainFrameReady = 0;
        ResetViewColorReceivers();
    }

    StandInView a_{"CComView"};
    StandInView b_{"CComView2"};
    StandInView grid_{"CGridView"};
    int gridRecoloured_ = 0;
};

TEST_F(ApplySchemeTest, FillsTheTableAndRebuildsTheObjects) {
    ApplyColorScheme(3, 0);
    // Slots 0 to 3 take words 34, 35, 32 and 33. Words 0 to 20 go to slots 4 to 24, and words 21
    // to 31 to slots 26 to 36, one further along because slot 25 is skipped. Word 31, for example,
    // lands in slot 36.
    EXPECT_EQ(g_ColorTable[0], g_ColorSchemes[3][34]);
    EXPECT_EQ(g_ColorTable[1], g_ColorSchemes[3][35]);
    EXPECT_EQ(g_ColorTable[2], g_ColorSchemes[3][32]);
    EXPECT_EQ(g_ColorTable[3], g_ColorSchemes[3][33]);
    for (int w = 0; w <= 20; ++w) EXPECT_EQ(g_ColorTable[4 + w], g_ColorSchemes[3][w]);
    for (int w = 21; w <= 31; ++w) EXPECT_EQ(g_ColorTable[5 + w], g_ColorSchemes[3][w]);
    for (int w = 0; w < kSchemeWords; ++w) EXPECT_EQ(g_CurrentSchemeColors[w], g_ColorSchemes[3][w]);
    // The drawing objects must be rebuilt from the new colours as well: pen 0 uses word 1 and
    // brush 6 uses word 0.
    EXPECT_EQ(g_DrawHelper.Pen(0)->GetLogPen().color, g_ColorSchemes[3][1]);
    EXPECT_EQ(g_DrawHelper.Brush(6)->GetLogBrush().color, g_ColorSchemes[3][0]);
    EXPECT_TRUE(g_DrawHelper.Font(13)->IsCreated());
    // Slots 25 and 37 are not the scheme's.
    g_ColorTable[25] = 0x11;
    g_ColorTable[37] = 0x22;
    ApplyColorScheme(4, 0);
    EXPECT_EQ(g_ColorTable[25], 0x11u);
    EXPECT_EQ(g_ColorTable[37], 0x22u);
    // An index outside the table changes nothing.
    ApplyColorScheme(20, 0);
    ApplyColorScheme(-1, 1);
    EXPECT_EQ(g_ColorTable[4], g_ColorSchemes[4][0]);
}

TEST_F(ApplySchemeTest, RepaintFlagTellsOnlyTheActiveView) {
    // Checks the starting condition: with the frame ready, not closing, and a_ alive and active,
    // the repaint flag selects the single-view path.
    ASSERT_EQ(IsCurrentViewValid(), 1);
    ApplyColorScheme(2, 1);
    EXPECT_EQ(a_.told, 1);
    EXPECT_TRUE(a_.Invalid());
    EXPECT_EQ(b_.told, 0);
    EXPECT_FALSE(b_.Invalid());
    EXPECT_EQ(gridRecoloured_, 0);
}

TEST_F(ApplySchemeTest, AnActiveGridViewAloneIsRecoloured) {
    // The two notions of active view are made to disagree on purpose; the registry's activation
    // has to decide, so a_ is neither told nor invalidated.
    g_pActiveComView = &a_;  // the active composite view is not the active view
    g_OpenViews.NoteActivation(1, &grid_);
    ASSERT_EQ(IsCurrentViewValid(), 1);
    ApplyColorScheme(2, 1);
    EXPECT_EQ(gridRecoloured_, 1);
    EXPECT_TRUE(grid_.Invalid());
    EXPECT_EQ(a_.told, 0);
    EXPECT_EQ(b_.told, 0);
    EXPECT_FALSE(a_.Invalid());
}

TEST_F(ApplySchemeTest, OtherwiseEveryRegisteredViewIsTold) {
    struct Case {
        const char* what;
        int repaint, ready, closing;
        bool activeGone;
    };
    // The order matters: the last case destroys a_ for good, so a case added after it would find
    // no active view.
    const Case cases[] = {
        {"no repaint flag", 0, 1, 0, false},
        {"frame closing", 1, 1, 1, false},
        {"frame not ready", 1, 0, 0, false},
        {"active view destroyed", 1, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is shared by all the rounds, so the counts restart in each one.
        a_.told = b_.told = gridRecoloured_ = 0;
        g_MainFrameReady = c.ready;
        g_Closing = c.closing;
        if (c.activeGone) a_.DestroyWindow();
        // In the first case the current view is valid and only the missing flag leads to telling
        // all views. In the others the flag is set, but the view does not count as valid.
        EXPECT_EQ(IsCurrentViewValid(), c.repaint ? 0 : 1);
        ApplyColorScheme(5, c.repaint);
        EXPECT_EQ(a_.told, c.activeGone ? 0 : 1);
        EXPECT_EQ(b_.told, 1);
        EXPECT_EQ(gridRecoloured_, 1);
        // The views were validated in SetUp, so this stays false only if no round has invalidated
        // b_.
        EXPECT_FALSE(b_.Invalid()) << "no invalidation in this branch";
    }
}

TEST_F(ApplySchemeTest, NoViewsRegistered) {
    // The windows still exist and the frame is still ready, so a count of zero shows that views
    // are reached through the registry alone.
    g_OpenViews.Clear();
    EXPECT_EQ(IsCurrentViewValid(), 0);
    ApplyColorScheme(1, 1);
    EXPECT_EQ(a_.told, 0);
    EXPECT_FALSE(a_.Invalid());
}

}  // namespace
