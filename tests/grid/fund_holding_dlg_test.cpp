// The fund-holdings dialog over real fund files in the user folder: the rows,
// the pie pieces, the sorting of the list and the piece a selection lights.
#include "grid/fund_holding_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/pie_chart.h"
#include "core/blowfish.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/store_fixture.h"
#include "platform/bitmap.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

struct Holding {
    const char* code;
    float quantity, value, previous;
};

void Put(std::string& b, std::size_t at, const void* p, std::size_t n) { std::memcpy(b.data() + at, p, n); }
void PutText(std::string& b, std::size_t at, const std::string& utf8) {
    const std::string gbk = plat::Utf8ToGbk(utf8);
    Put(b, at, gbk.data(), gbk.size());
}

std::string FundBase(const char* code, const char* name, float netAssets) {
    std::string b(kFundBaseSize, '\0');
    PutText(b, 0, code);
    PutText(b, 7, name);
    b[28] = '0';
    Put(b, 122, &netAssets, 4);
    return b;
}

std::string FundHoldings(const char* fund, const std::vector<Holding>& entries) {
    std::string b(kFundHoldingSize, '\0');
    PutText(b, 0, fund);
    const std::int16_t n = static_cast<std::int16_t>(entries.size());
    Put(b, 7, &n, 2);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::size_t at = 9 + k * kFundHoldingEntrySize;
        PutText(b, at, entries[k].code);
        Put(b, at + 7, &entries[k].quantity, 4);
        Put(b, at + 11, &entries[k].value, 4);
        Put(b, at + 15, &entries[k].previous, 4);
    }
    return b;
}

// The file as the host delivers it: enciphered over its whole 8-byte blocks.
std::string Enciphered(std::string bytes) {
    const BlowfishCipher c(reinterpret_cast<const std::uint8_t*>(g_FundHoldKey.data()),
                           static_cast<std::int16_t>(g_FundHoldKey.size()));
    c.Encrypt(bytes.data(), bytes.size() / 8 * 8);
    return bytes;
}

class FundHoldingDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        plat::modal::Reset();
        g_FundHoldings = {};
        g_FundBase = {};
        std::vector<storetest::Inst> sz;
        for (int i = 0; i < 10; ++i) sz.push_back({"00000" + std::to_string(i), "股票" + std::to_string(i), 10.0f});
        storetest::Inst held{"600036", "招商银行", 10.0f};
        held.totalShares = 100;  // in 10,000 shares: a million shares
        env.WriteTable(0, sz);
        env.WriteTable(1, {held});
    }
    void TearDown() override {
        plat::modal::Reset();
        g_FundHoldings = {};
        g_FundBase = {};
    }
    void Write(const std::string& base, const std::string& holdings) {
        env.WriteRaw("hq_cache/jjbase.dat", Enciphered(base));
        env.WriteRaw("hq_cache/jjhold.dat", Enciphered(holdings));
        InstallReferenceData();
        ASSERT_NE(env.Load(), nullptr);
    }
    // Runs the dialog; `look` sees it while it is shown.
    void Show(int mode, const char* code, const std::function<void(FundHoldingDlg&, plat::ListView&)>& look) {
        FundHoldingDlg dlg(nullptr, mode, code, "caption");
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* list = dynamic_cast<plat::ListView*>(ctx.Item(FundHoldingDlg::kListId));
            ASSERT_NE(list, nullptr);
            look(dlg, *list);
            ctx.End(IDCANCEL);
        });
        dlg.DoModal();
    }
    static std::vector<std::string> Column(plat::ListView& list, int col) {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemText(i, col));
        return out;
    }
    static std::vector<std::string> Labels(const CPieChartCtrl& pie) {
        std::vector<std::string> out;
        for (int i = 0; i < pie.PieceCount(); ++i) out.push_back(pie.Piece(i).label);
        return out;
    }
    storetest::StoreEnv env;
};

TEST_F(FundHoldingDlgTest, TenHoldingsOfSixtyPercentLeaveFortyForTheRest) {
    std::vector<Holding> ten;
    for (int i = 0; i < 9; ++i) ten.push_back({nullptr, 1000.0f * (i + 1), 60.0f, 500.0f});
    std::vector<std::string> codes;
    for (int i = 0; i < 9; ++i) codes.push_back("00000" + std::to_string(i));
    for (int i = 0; i < 9; ++i) ten[static_cast<std::size_t>(i)].code = codes[static_cast<std::size_t>(i)].c_str();
    ten.push_back({"300999", 12.5f, 60.0f, 0.0f});  // not in the store: its code stands for the name
    Write(FundBase("500001", "基金甲", 1000.0f), FundHoldings("500001", ten));
    Show(0, "500001", [&](FundHoldingDlg& dlg, plat::ListView& list) {
        EXPECT_EQ(dlg.GetWindowText(), "caption");
        ASSERT_EQ(list.GetItemCount(), 10);
        EXPECT_EQ(list.GetItemText(0, 0), "1");
        EXPECT_EQ(list.GetItemText(0, 1), "000000");
        EXPECT_EQ(list.GetItemText(0, 2), "股票0");
        EXPECT_EQ(list.GetItemText(1, 3), "2000.0");
        EXPECT_EQ(list.GetItemText(1, 4), "6.00") << "60 x 100 / 1000";
        EXPECT_EQ(list.GetItemText(1, 5), "500.0");
        EXPECT_EQ(list.GetItemText(9, 2), "300999");
        EXPECT_EQ(list.GetItemText(9, 3), "12.5");
        const CPieChartCtrl& pie = *dlg.Pie();
        ASSERT_EQ(pie.PieceCount(), 11);
        EXPECT_EQ(pie.Piece(0).label, "股票0  6.00%");
        // 60 x 360 / 1000 + 0.5 = 22.1 -> 22 a piece; the rest 360 - 220.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(pie.Piece(i).span, 22) << i;
        EXPECT_EQ(pie.Piece(10).label, "其它  40.00%");
        EXPECT_EQ(pie.Piece(10).span, 140);
        EXPECT_EQ(pie.Piece(10).fillColor, RGB(0, 0, 255));
        EXPECT_EQ(pie.Piece(0).fillColor, RGB(230, 20, 20));
        EXPECT_EQ(dlg.PieceKeys()[9], "300999");

        // On screen: the first slice from 12 o'clock (0..22 degrees) in its red,
        // the rest (220..360) in blue.
        dlg.Invalidate();
        dlg.UpdateWindow();
        for (int i = 0; i < 5; ++i) plat::EventLoop::Get().PumpMessages();
        dlg.RefreshScreen();
        const plat::Bitmap& screen = dlg.ScreenImage();
        EXPECT_TRUE(screen.SavePng((qtest::ArtifactDir() / "fund_holdings_mode0.png").string()));
        const plat::Rect wr = dlg.GetWindowRect();
        const double r = pie.PieRect().Height() / 2.0;
        auto at = [&](int degrees, double part) {
            plat::Point p = CPieChartCtrl::AnglePoint(pie.PieRect(), degrees, r * part);
            dlg.Pie()->ClientToScreen(p);
            return screen.GetPixel(p.x - wr.left, p.y - wr.top);
        };
        EXPECT_EQ(at(11, 0.6), RGB(230, 20, 20));
        EXPECT_EQ(at(33, 0.6), RGB(232, 175, 20)) << "the second slice, 22..44";
        EXPECT_EQ(at(300, 0.9), RGB(0, 0, 255));
    });
    // The funds holding one instrument, for the eye.
    std::string holders;
    for (int i = 0; i < 4; ++i)
        holders += FundHoldings(("50000" + std::to_string(i + 2)).c_str(), {{"000001", 100.0f * (i + 1), 10.0f, 50.0f}});
    env.WriteRaw("hq_cache/jjhold.dat", Enciphered(holders));
    g_FundHoldings = {};
    g_FundBase = {};
    Show(1, "000001", [&](FundHoldingDlg& dlg, plat::ListView& list) {
        EXPECT_EQ(list.GetItemCount(), 4);
        dlg.Invalidate();
        dlg.UpdateWindow();
        for (int i = 0; i < 5; ++i) plat::EventLoop::Get().PumpMessages();
        dlg.RefreshScreen();
        EXPECT_TRUE(dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "fund_holdings_mode1.png").string()));
    });
    // No net assets (a fund without base record): nothing.
    Show(0, "500002", [&](FundHoldingDlg& dlg, plat::ListView& list) {
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(dlg.Pie()->PieceCount(), 0);
    });
}

TEST_F(FundHoldingDlgTest, TwelveFundsAreListedByShareOfTheCompanyWithNinePieces) {
    std::string base, holdings;
    // Fund i holds 1000 x (i + 1) shares; written in a shuffled order.
    const int order[12] = {3, 11, 0, 7, 5, 9, 1, 10, 2, 8, 4, 6};
    for (int i : order) {
        const std::string code = "5100" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        if (i != 4) base += FundBase(code.c_str(), ("基金" + std::to_string(i)).c_str(), 1.0e6f);
        holdings += FundHoldings(code.c_str(), {{"000001", 5.0f, 1.0f, 1.0f},
                                                {"600036", 1000.0f * (i + 1), 2000.0f, 100.0f * i}});
    }
    Write(base, holdings);
    Show(1, "600036", [&](FundHoldingDlg& dlg, plat::ListView& list) {
        ASSERT_EQ(list.GetItemCount(), 12);
        // 占上市公司% = quantity x 100 / (100 x 10000): 1.20 for 12000 down to 0.10.
        EXPECT_EQ(Column(list, 3), (std::vector<std::string>{"1.20", "1.10", "1.00", "0.90", "0.80", "0.70", "0.60",
                                                             "0.50", "0.40", "0.30", "0.20", "0.10"}));
        EXPECT_EQ(list.GetItemText(0, 1), "基金11");
        EXPECT_EQ(list.GetItemText(0, 2), "1.20") << "12000 shares in 10,000s";
        EXPECT_EQ(list.GetItemText(0, 4), "0.20") << "2000 x 100 / 1,000,000";
        EXPECT_EQ(list.GetItemText(7, 1), "510004") << "no base record: the fund's code";
        EXPECT_EQ(list.GetItemText(7, 4), "--");
        EXPECT_EQ(list.GetItemText(0, 5), "0.11");
        EXPECT_EQ(dlg.SortColumn(), 3);
        EXPECT_FALSE(dlg.Ascending());
        // Nine pieces against T = 78000, then the rest: 100 - 72000 x 100 / 78000 = 7.69.
        const CPieChartCtrl& pie = *dlg.Pie();
        ASSERT_EQ(pie.PieceCount(), 10);
        EXPECT_EQ(pie.Piece(0).label, "基金11 15.38%");
        EXPECT_EQ(pie.Piece(0).span, 55) << "12000 x 360 / 78000 + 0.5 = 55.9";
        int nine = 0;
        for (int i = 0; i < 9; ++i) nine += pie.Piece(i).span;
        EXPECT_EQ(pie.Piece(9).label, "其它 7.69%");
        EXPECT_EQ(pie.Piece(9).span, 360 - nine);

        // Selection lights the fund's piece; a row without a piece leaves it.
        EXPECT_EQ(pie.Highlighted(), -1);
        list.SelectItem(2);
        EXPECT_EQ(pie.Highlighted(), 2);
        list.SelectItem(10);
        EXPECT_EQ(pie.Highlighted(), 2) << "row 11 has no piece of its own";

        // 占基金净值% twice: ascending, then descending; "--" counts as 0.
        dlg.SortBy(4);
        EXPECT_TRUE(dlg.Ascending());
        EXPECT_EQ(list.GetItemText(0, 4), "--");
        dlg.SortBy(4);
        EXPECT_FALSE(dlg.Ascending());
        EXPECT_EQ(list.GetItemText(11, 4), "--");
        EXPECT_EQ(list.GetItemData(11), 11) << "item data follow the new order";
        // A text column sorts by its bytes.
        dlg.SortBy(1);
        EXPECT_EQ(list.GetItemText(0, 1), "510004") << "digits before the GBK bytes";
    });
}

TEST_F(FundHoldingDlgTest, WithoutTheFundFilesTheListAndPieStayEmpty) {
    InstallReferenceData();
    ASSERT_NE(env.Load(), nullptr);
    for (int mode : {0, 1})
        Show(mode, mode == 0 ? "500001" : "600036", [&](FundHoldingDlg& dlg, plat::ListView& list) {
            EXPECT_EQ(list.GetItemCount(), 0);
            EXPECT_EQ(dlg.Pie()->PieceCount(), 0);
            EXPECT_EQ(list.GetColumnCount(), 6);
        });
}

}  // namespace
