// The user's block lists: the block list file, 自选股 and user block files,
// the add and remove dialogs and the hand-over to the RZ module.
#include "blocks/user_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "blocks/blocks_services.h"
#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/market_categories.h"
#include "core/market_category_hooks.h"
#include "core/store_fixture.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Builds one 120-byte record with the name at 0 and the file name at 50. The file name is copied
// second, so it overwrites whatever a long name put past byte 49. A name of exactly 50 bytes
// therefore leaves its slot without a terminator.
std::string Entry(const std::string& name, const std::string& file) {
    std::string b(120, '\0');
    const std::string gbk = plat::Utf8ToGbk(name);
    std::memcpy(&b[0], gbk.data(), std::min<std::size_t>(gbk.size(), 60));
    std::memcpy(&b[50], file.data(), std::min<std::size_t>(file.size(), 50));
    return b;
}

// Starts each test from reset globals and hooks, then builds a store with two instruments in each
// of markets 0 and 1 and one extended instrument in market 31. The tables are written before the
// store is loaded, and the services are installed last because the resets would otherwise come
// after them.
class UserBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();  // the window system, for the dialogs
        ResetUserBlocks();
        ResetFrameChrome();
        ResetMarketCategoryHooks();
        std::memset(g_BlockChanged, 0, sizeof(g_BlockChanged));
        plat::modal::Reset();
        env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"000002", "万科A", 8.0f}});
        env.WriteTable(1, {{"600000", "浦发银行", 8.0f}, {"600036", "招商银行", 15.0f}});
        ASSERT_NE(env.Load(), nullptr);
        g_HasDS = 1;
        ASSERT_NE(env.AddExt("00700", 31, 2, "腾讯控股"), nullptr);
        InstallBlocksServices();
        InstallMarketCategories();
    }
    void TearDown() override {
        ResetUserBlocks();
        ResetFrameChrome();
        ResetMarketCategoryHooks();
        plat::modal::Reset();
        g_HasDS = 0;
    }
    std::string BlockFile(const std::string& name) { return qtest::ReadFile(env.dir / ("blocknew/" + name)); }
    int Index(const char* code, int market) { return env.store->GetIndexByCode(code, market); }

    storetest::StoreEnv env;
};

TEST_F(UserBlocksTest, TheBlockListKeepsWholeRecordsWithPlainFileNames) {
    // Four whole records and a 50-byte tail. The two file names containing a slash are dropped and
    // the tail is too short for a record, which leaves 2.
    std::string cfg = Entry("我的银行", "YH") + Entry("越界", "../secret") + Entry("子目录", "a/b") +
                      Entry(std::string(50, 'N'), "LONG") + std::string(50, 'x');
    env.WriteRaw("blocknew/blocknew.cfg", cfg);
    EXPECT_EQ(LoadUserBlockList(), 2);
    EXPECT_EQ(plat::GbkFieldToUtf8(g_UserBlocks[0].name), "我的银行");
    // Refused records leave no gap: the fourth record of the file becomes the second block.
    EXPECT_EQ(std::string(g_UserBlocks[1].fileName), "LONG");
    EXPECT_EQ(std::strlen(g_UserBlocks[1].name), 49u);  // cut inside its slot
    // User blocks are numbered from 2, so the two loaded ones are 2 and 3, and 4 gives an empty
    // path.
    EXPECT_EQ(BlockFilePath(2), env.home() + "blocknew/YH.blk");
    EXPECT_EQ(BlockFilePath(4), "");
}

TEST_F(UserBlocksTest, ZxgAddsKeepOneLineAnInstrumentAndMarkTheBlocksChanged) {
    ASSERT_EQ(AddStockToZxg(Index("600000", 1)), 1);
    ASSERT_EQ(AddStockToZxg(Index("000002", 0)), 1);
    ASSERT_EQ(AddStockToZxg(env.store->FindExtStock(31, "00700")->position), 1);
    EXPECT_EQ(AddStockToZxg(Index("600000", 1)), 0);  // already there
    EXPECT_EQ(AddStockToZxg(-1), 0);
    // Markets 0 and 1 are written as one digit directly before the code, without the leading zero
    // of the mark keys; market 31 uses "#".
    EXPECT_EQ(BlockFile("ZXG.blk"), "1600000\n0000002\n31#00700\n");
    for (int f : g_BlockChanged) EXPECT_EQ(f, 1);
    EXPECT_EQ(g_ZxgCount, 3);
    const std::vector<UserListEntry> list = GetFrameHooks().userStockList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].market, 31);
    EXPECT_EQ(list[2].code, "00700");

    // The grid's 自选股 list comes from the file, unknown and bad lines skipped.
    env.WriteRaw("blocknew/ZXG.blk", "1600036\r\n0999999\nxyz\n31#00700\n\n0000001\n");
    std::int16_t rows[8] = {};
    const int n = ResolveCategory(-1, 15, rows, 8, 0, 1);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(rows[0], Index("600036", 1));
    EXPECT_EQ(rows[1], env.store->FindExtStock(31, "00700")->position);
    EXPECT_EQ(rows[2], Index("000001", 0));
}

TEST_F(UserBlocksTest, BlockChooserAddsToTheChosenBlock) {
    env.WriteRaw("blocknew/blocknew.cfg", Entry("我的银行", "YH") + Entry("消费", "XF"));
    LoadUserBlockList();
    // The handler must be set before the dialog opens, since the call that opens it returns only
    // once the dialog is closed. An ASSERT inside leaves the lambda alone, not the test.
    plat::modal::Handle([](plat::ModalContext& c) {
        auto* dlg = dynamic_cast<plat::Dialog*>(c.GetWindow());
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->ItemCount(ChooseBlockDlg::kListId), 4);  // 自选股, 条件股 and the two blocks
        EXPECT_EQ(dlg->ItemString(ChooseBlockDlg::kListId, 3), "消费");
        dlg->PickItem(ChooseBlockDlg::kListId, 3);
        c.Press(IDOK);
    });
    ASSERT_EQ(AddStockToBlockDlg(Index("600036", 1)), 1);
    EXPECT_EQ(BlockFile("XF.blk"), "1600036\n");
    EXPECT_EQ(g_BlockChanged[0], 1);
    // Cancel adds nothing and changes no flag.
    std::memset(g_BlockChanged, 0, sizeof(g_BlockChanged));
    plat::modal::Answer(IDCANCEL);
    EXPECT_EQ(AddStockToBlockDlg(Index("000001", 0)), 0);
    EXPECT_EQ(BlockFile("XF.blk"), "1600036\n");
    EXPECT_EQ(g_BlockChanged[0], 0);
}

TEST_F(UserBlocksTest, TheInstrumentLeavesTheBlockChosenAmongThoseHoldingIt) {
    // 600000 is in ZXG and YH but not in XF, so the dialog lists two blocks. A row is thus a place
    // among the matches and not a block number: YH is row 1 here.
    env.WriteRaw("blocknew/blocknew.cfg", Entry("我的银行", "YH") + Entry("消费", "XF"));
    LoadUserBlockList();
    env.WriteRaw("blocknew/ZXG.blk", "1600000\n");
    env.WriteRaw("blocknew/YH.blk", "0000001\n1600000\n");
    env.WriteRaw("blocknew/XF.blk", "0000002\n");
    plat::modal::Handle([](plat::ModalContext& c) {
        auto* dlg = dynamic_cast<plat::Dialog*>(c.GetWindow());
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->ItemCount(StockUserBlocksDlg::kListId), 2);
        EXPECT_EQ(dlg->ItemString(StockUserBlocksDlg::kListId, 0), "自选股");
        EXPECT_EQ(dlg->ItemString(StockUserBlocksDlg::kListId, 1), "我的银行");
        dlg->PickItem(StockUserBlocksDlg::kListId, 1);
        c.Press(IDOK);
    });
    ASSERT_EQ(ShowStockUserBlocksDlg(Index("600000", 1)), 1);
    EXPECT_EQ(BlockFile("YH.blk"), "0000001\n");
    // The instrument stays in the block that was not chosen, so the removal touches a single file.
    EXPECT_EQ(BlockFile("ZXG.blk"), "1600000\n");
    EXPECT_EQ(g_BlockChanged[3], 1);
}

TEST_F(UserBlocksTest, AFileThatCannotBeWrittenIsReported) {
    // The place of the file is taken by a folder.
    std::filesystem::create_directories(env.dir / "blocknew/ZXG.blk");
    EXPECT_EQ(AddStockToZxg(Index("600000", 1)), 0);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].text, "不能打开板块股文件!");
    EXPECT_TRUE(std::filesystem::is_directory(env.dir / "blocknew/ZXG.blk"));
    EXPECT_EQ(g_BlockChanged[0], 0);
}

TEST_F(UserBlocksTest, TheRzModuleGetsMarketAndCode) {
    EXPECT_EQ(SendStockToRz(Index("600000", 1)), 0);  // no RZ module
    std::vector<std::string> sent;
    // The hook holds a reference to the local list, so it must not be called once this test has
    // ended.
    GetBlocksHooks().sendToRz = [&](const std::string& text) {
        sent.push_back(text);
        return 1;
    };
    EXPECT_EQ(SendStockToRz(Index("600000", 1)), 1);
    EXPECT_EQ(SendStockToRz(env.store->FindExtStock(31, "00700")->position), 1);
    // Here "#" follows the market even for market 1, unlike in the block files, and each text ends
    // with a comma.
    EXPECT_EQ(sent, (std::vector<std::string>{"1#600000,", "31#00700,"}));
}

}  // namespace
