// "cbset.dat" and the settings dialog: the bytes the dialog writes, the
// defaults without a file, who writes the file, and the dialog's refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "cost_fixture.h"
#include "kline/cost/cost_setting_dlg.h"
#include "platform/ctl_tab.h"
#include "platform/modal.h"
#include "units/base/unit_messages.h"

namespace costtest {
namespace {

using D = CCostSettingDlg;

// A record laid out byte by byte.
struct RawSet {
    // Zero-filled at full length, so gaps such as bytes 20 and 21 and the tail after the day lists
    // take part in the comparison as zeros. The setters do no bounds checks; offsets must keep
    // their value within the 62 bytes.
    std::string b = std::string(62, '\0');
    RawSet& f32(int at, float v) { std::memcpy(&b[at], &v, 4); return *this; }
    RawSet& i32(int at, std::int32_t v) { std::memcpy(&b[at], &v, 4); return *this; }
    RawSet& i16(int at, std::int16_t v) { std::memcpy(&b[at], &v, 2); return *this; }
    // Packs the days as consecutive 16-bit values: six of them from offset 26 end at byte 37,
    // right before the second list at 38.
    RawSet& days(int at, std::initializer_list<int> list) {
        int k = 0;
        for (int d : list) i16(at + 2 * k++, static_cast<std::int16_t>(d));
        return *this;
    }
};

class CostSettingsTest : public CostTest {
protected:
    std::filesystem::path File() const { return env.dir / "cbset.dat"; }
    // A file that can't be opened yields no bytes instead of an error, so callers compare the
    // whole content or check the size before reading fields.
    std::string FileBytes() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The handler is installed before DoModal, which returns only after the dialog has closed; fn
    // therefore runs while the dialog is up. The dialog dies with this call, so a caller that
    // wants the saved record gets it copied through out.
    INT_PTR Run(const std::function<void(D&, plat::ModalContext&)>& fn, D* out = nullptr) {
        D dlg;
        plat::modal::Handle([&](plat::ModalContext& ctx) { fn(dlg, ctx); });
        const INT_PTR r = dlg.DoModal();
        if (out) out->record = dlg.record;
        return r;
    }
    static void SelectTab(D& dlg, int tab) {
        auto* t = dlg.ItemAs<plat::TabControl>(D::kTabId);
        t->SetCurSel(tab);
        // The dialog switches lists on the tab's notification, so the helper sends one itself
        // after setting the selection.
        plat::NmHdr n{t->GetSafeHwnd(), D::kTabId, TCN_SELCHANGE};
        dlg.SendMessage(WM_NOTIFY, D::kTabId, reinterpret_cast<LPARAM>(&n));
    }
    static std::vector<std::string> Items(D& dlg) {
        std::vector<std::string> v;
        for (int k = 0; k < dlg.ItemCount(D::kListId); ++k) v.push_back(dlg.ItemString(D::kListId, k));
        return v;
    }
    static void Add(D& dlg, plat::ModalContext& ctx, const char* text) {
        ctx.SetItemText(D::kPeriodId, text);
        ctx.Press(D::kAddId);
    }
    // Searches every message gathered so far, not just the latest. Clear env.messages first when
    // an earlier step may have left the same text.
    bool Told(const std::string& text) const {
        for (const auto& m : env.messages)
            if (m.text == text) return true;
        return false;
    }
    plat::modal::Scope modal_;
};

TEST_F(CostSettingsTest, DialogWritesTheRecordByteForByte) {
    ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                  EXPECT_EQ(Items(dlg), (std::vector<std::string>{"5天前成本", "10天前成本", "20天前成本", "30天前成本",
                                                                  "60天前成本", "100天前成本"}));
                  EXPECT_EQ(dlg.GetItemSel(D::kListId), 0);
                  EXPECT_EQ(dlg.GetCheckedRadio(D::kAverageId, D::kTriangularId), D::kTriangularId);
                  dlg.ClickItem(D::kAverageId);
                  ctx.SetItemText(D::kDecayId, "2.5");
                  ctx.Press(D::kDeleteId);  // 5, the first item: none above it
                  EXPECT_EQ(dlg.GetItemSel(D::kListId), -1);
                  // After the deletion the list reads 10, 20, 30, 60, 100, so index 1 is 20 and
                  // the new 7 lands at index 2.
                  dlg.SetItemSel(D::kListId, 1);  // 20
                  Add(dlg, ctx, "7");
                  // Shown below the selected item, appended to the record.
                  EXPECT_EQ(Items(dlg)[2], "7天前成本");
                  EXPECT_EQ(dlg.GetItemSel(D::kListId), 2);
                  SelectTab(dlg, 1);
                  EXPECT_EQ(Items(dlg)[0], "5天内成本");
                  dlg.SetItemSel(D::kListId, 5);
                  ctx.Press(D::kDeleteId);  // 100
                  EXPECT_EQ(dlg.GetItemSel(D::kListId), 4);
                  ctx.Press(IDOK);
              }),
              IDOK);
    // The far list holds 6 - 1 + 1 periods with 7 last, in the order of the record and not of the
    // display. The near list lost its last entry, so its count is 5 and the freed place is 0. The
    // 0 at offset 4 is the average spread picked above.
    const std::string want = RawSet{}
                                 .f32(0, 2.5f)
                                 .i32(4, 0)
                                 .i32(8, 1)
                                 .f32(12, 0.1f)
                                 .f32(16, 0.9f)
                                 .i16(22, 6)
                                 .i16(24, 5)
                                 .days(26, {10, 20, 30, 60, 100, 7})
                                 .days(38, {5, 10, 20, 30, 60, 0})
                                 .b;
    EXPECT_EQ(FileBytes(), want);
}

TEST_F(CostSettingsTest, DefaultsWithoutTheFile) {
    ASSERT_FALSE(std::filesystem::exists(File()));
    {
        auto u = MakeUnit();
        // The two orders run opposite ways, near from the longest period down and far from the
        // shortest up, although the record itself starts with 10, 5.
        const int nearWant[6] = {100, 60, 30, 20, 10, 5}, farWant[6] = {5, 10, 20, 30, 60, 100};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(u->nearOrder[k]->days, nearWant[k]);
            EXPECT_EQ(u->farOrder[k]->days, farWant[k]);
        }
        EXPECT_EQ(u->settings.decay, 1.0f);
        EXPECT_EQ(u->settings.spread, 1);
        EXPECT_EQ(u->settings.word8, 1);
        EXPECT_EQ(u->settings.lowBand, 0.0f);
    }
    // The unit that found no file leaves its defaults for the next start.
    EXPECT_EQ(FileBytes(), RawSet{}.f32(0, 1.0f).i32(4, 1).i32(8, 1).i16(22, 6).i16(24, 6)
                               .days(26, {10, 5, 20, 30, 60, 100}).days(38, {10, 5, 20, 30, 60, 100}).b);
    // The unit has just left a file; without this removal the dialog would read that one instead
    // of falling back on its own defaults.
    std::filesystem::remove(File());
    Run([&](D& dlg, plat::ModalContext& ctx) {
        EXPECT_EQ(Items(dlg).front(), "5天前成本");
        SelectTab(dlg, 1);
        EXPECT_EQ(Items(dlg), (std::vector<std::string>{"5天内成本", "10天内成本", "20天内成本", "30天内成本",
                                                        "60天内成本", "100天内成本"}));
        EXPECT_EQ(dlg.GetItemText(D::kDecayId), "1");
        EXPECT_EQ(dlg.GetItemText(D::kPeriodId), "40");
        ctx.Press(IDCANCEL);
    });
}

// Both units load decay 1.0, then b saves 2.0 through its dialog. Destroying a afterwards must not
// put its older values back, unlike a unit that found no file and does leave its defaults.
TEST_F(CostSettingsTest, AnotherUnitsSavedSettingsSurviveADestruction) {
    env.WriteRaw("cbset.dat", RawSet{}.f32(0, 1.0f).i32(4, 1).i16(22, 2).i16(24, 2).days(26, {5, 10}).days(38, {5, 10}).b);
    auto a = MakeUnit();
    auto b = MakeUnit();
    const std::vector<BarRecord> bars = {Bar(20240102, 9.1f, 9.2f, 1000), Bar(20240103, 9.2f, 9.3f, 1000)};
    Link l;
    l.bar = 1;
    Feed(*b, bars, l);
    // B's settings icon opens the dialog; it saves decay 2.0.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        ctx.SetItemText(D::kDecayId, "2.0");
        ctx.Press(IDOK);
    });
    const plat::Rect s = b->settingsRect;
    b->ProcessMsg(WM_LBUTTONDOWN, 0, (s.left + 3) | ((s.top + 3) << 16));
    EXPECT_EQ(b->settings.decay, 2.0f);
    a.reset();
    float decay = 0;
    const std::string bytes = FileBytes();
    // Stops the test on a missing or short file, which the copy of four bytes below would
    // otherwise read past.
    ASSERT_EQ(bytes.size(), 62u);
    std::memcpy(&decay, bytes.data(), 4);
    EXPECT_EQ(decay, 2.0f);
}

// Each list has room for six periods, so a count taken unchecked would index beyond it: 40 is cut
// to 6 and -3 is raised to 0.
TEST_F(CostSettingsTest, CountsFromTheFileStayWithinTheLists) {
    env.WriteRaw("cbset.dat", RawSet{}.f32(0, 1.0f).i32(4, 1).i16(22, 40).i16(24, -3).days(26, {5, 10, 20, 30, 60, 100}).b);
    auto u = MakeUnit();
    EXPECT_EQ(u->settings.farCount, 6);
    EXPECT_EQ(u->settings.nearCount, 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(u->nearSlots[k].days, 0);
    EXPECT_EQ(u->farOrder[5]->days, 100);
}

TEST_F(CostSettingsTest, PeriodRefusals) {
    env.WriteRaw("cbset.dat", RawSet{}.f32(0, 1.0f).i32(4, 1).i16(22, 6).i16(24, 5)
                                  .days(26, {5, 10, 20, 30, 60, 100}).days(38, {10, 20, 30, 60, 100}).b);
    D out;
    ASSERT_EQ(Run(
                  [&](D& dlg, plat::ModalContext& ctx) {
                      // 40 is not in the far list yet, so the refusal can come from the limit of
                      // six alone.
                      Add(dlg, ctx, "40");  // a seventh far period
                      EXPECT_TRUE(Told("每种类型最多只能有6个!"));
                      EXPECT_EQ(dlg.ItemCount(D::kListId), 6);
                      SelectTab(dlg, 1);
                      env.messages.clear();
                      // The near list has five entries and thus a free place, which leaves the
                      // repeated 10 as the reason for the refusal.
                      Add(dlg, ctx, "10");
                      EXPECT_TRUE(Told("不要重复用一个参数!"));
                      // These are refused without a message: the one still counted below is that
                      // of the repeated 10. 4 falls just short of the accepted 5.
                      for (const char* bad : {"abc", "4", "501", ""}) Add(dlg, ctx, bad);
                      EXPECT_EQ(dlg.ItemCount(D::kListId), 5);
                      EXPECT_EQ(env.messages.size(), 1u);
                      Add(dlg, ctx, "5");  // also a far period: allowed here
                      EXPECT_EQ(dlg.ItemCount(D::kListId), 6);
                      // Delete with nothing selected changes nothing.
                      dlg.SetItemSel(D::kListId, -1);
                      ctx.Press(D::kDeleteId);
                      EXPECT_EQ(dlg.ItemCount(D::kListId), 6);
                      ctx.Press(IDOK);
                  },
                  &out),
              IDOK);
    EXPECT_EQ(out.record.nearCount, 6);
    // Accepted last and stored last, though it is the shortest period of the list.
    EXPECT_EQ(out.record.nearDays[5], 5);
    EXPECT_EQ(out.record.farCount, 6);
}

TEST_F(CostSettingsTest, DecayOutOfRangeKeepsTheDialogOpenAndCancelWritesNothing) {
    ASSERT_EQ(Run([&](D&, plat::ModalContext& ctx) {
                  for (const char* bad : {"11", "0.05", "x"}) {
                      // All three inputs give the same text, so without clearing, the message for
                      // "11" would satisfy the check for the other two.
                      env.messages.clear();
                      ctx.SetItemText(D::kDecayId, bad);
                      ctx.Press(IDOK);
                      EXPECT_TRUE(Told("衰减系数不能超出0.1～10之间!")) << bad;
                      EXPECT_FALSE(ctx.Done()) << bad;
                  }
                  EXPECT_NE(env.messages.back().flags & MB_ICONERROR, 0u);
                  ctx.Press(IDCANCEL);
              }),
              IDCANCEL);
    // No unit is created in this test, since one that finds no file would leave its defaults and
    // hide whether the dialog wrote anything.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

}  // namespace
}  // namespace costtest
