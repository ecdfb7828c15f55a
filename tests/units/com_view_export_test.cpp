// Export (数据导出) and replay (分时重播) of the composite view: the picture of
// the client area with its frame, the text of the K-line chart and the tick
// list, the screens that have no text, terminal mode, failures that write
// nothing, the opener, and the replay's start and refusal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "com_view_fixture.h"
#include "controls/color_table.h"
#include "controls/frame_hooks.h"
#include "controls/switch_bar.h"
#include "options/data_export_dlg.h"
#include "platform/bitmap.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/views/intraday_replay_dlg.h"

namespace {

using namespace comtest;
namespace fs = std::filesystem;
namespace ut = unit_types;

constexpr const char* kExported = "导出成功,是否打开此文件?";

class ComExportTest : public ComViewTest {
protected:
    void SetUp() override {
        ComViewTest::SetUp();
        opened = out.str() + "opened.txt";
        out.write("opener.sh", "#!/bin/sh\necho \"$1\" >> " + opened + "\n");
        fs::permissions(out / "opener.sh", fs::perms::owner_all);
        plat::SetDesktopOpener({(out / "opener.sh").string()});
    }
    void TearDown() override {
        plat::SetDesktopOpener({"xdg-open"});
        ComViewTest::TearDown();
    }
    // The 数据导出 dialog answered with a kind and a path.
    void Choose(int kind, const std::string& path) {
        plat::modal::Handle([kind, path](plat::ModalContext& c) {
            auto* dlg = dynamic_cast<CDataExportDlg*>(c.GetWindow());
            ASSERT_NE(dlg, nullptr);
            dlg->CheckRadio(CDataExportDlg::kTextId, CDataExportDlg::kPictureId, CDataExportDlg::kTextId + kind);
            c.SetItemText(CDataExportDlg::kPathId, path);
            c.Press(IDOK);
        });
    }
    std::string Opened() {
        // the opener appends a whole line: wait for its end, not just the file
        for (int i = 0; i < 2000; ++i) {
            const std::string t = fs::exists(opened) ? qtest::ReadFile(opened) : std::string();
            if (!t.empty() && t.back() == '\n') break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return fs::exists(opened) ? qtest::ReadFile(opened) : std::string();
    }
    bool NoTemporaries() const {
        for (const auto& e : fs::directory_iterator(out.path()))
            if (e.path().string().find(".~tmp") != std::string::npos) return false;
        return true;
    }

    qtest::TempDir out;
    std::string opened;
};

TEST_F(ComExportTest, APictureIsTheClientAreaFramedInPenZero) {
    CComView* v = Open();
    const std::string path = (out / "000001.PNG").string();
    Choose(CDataExportDlg::kPicture, path);
    answers.push_back(IDOK);
    Command(v, com_cmd2::kExport);
    ASSERT_EQ(boxes, (std::vector<std::string>{kExported}));
    plat::Bitmap png;
    ASSERT_TRUE(png.LoadFile(path));
    EXPECT_EQ(png.Width(), 1024);
    EXPECT_EQ(png.Height(), 768);
    // The frame one pixel inside every edge, in pen 0 (the axes colour): columns 1
    // and 1022, rows 1 and 766.
    const COLORREF frame = SchemeColor(1);
    for (plat::Point p : {plat::Point{1, 400}, plat::Point{500, 1}, plat::Point{1022, 400}, plat::Point{500, 766},
                          plat::Point{1, 1}, plat::Point{1022, 766}})
        EXPECT_EQ(png.GetPixel(p.x, p.y), frame) << p.x << "," << p.y;
    // Elsewhere, the edges included, the picture is what the view shows: its units
    // and its switch bars.
    const plat::Bitmap& screen = v->BackingImage();
    for (plat::Point p : {plat::Point{300, 300}, plat::Point{900, 100}, plat::Point{1023, 400}})
        EXPECT_EQ(png.GetPixel(p.x, p.y), screen.GetPixel(p.x, p.y)) << p.x << "," << p.y;
    const plat::Rect vbar = BarRect(v, v->ScreenBar()), ext = BarRect(v, v->ExtBar());
    ASSERT_FALSE(vbar.IsEmpty());
    for (plat::Point p : {plat::Point{8, 300}, plat::Point{0, 0}})
        EXPECT_EQ(png.GetPixel(p.x, p.y), v->ScreenBar()->BackingImage().GetPixel(p.x - vbar.left, p.y - vbar.top));
    EXPECT_EQ(png.GetPixel(500, 767), v->ExtBar()->BackingImage().GetPixel(500 - ext.left, 767 - ext.top));
    std::error_code ec;
    fs::copy_file(path, qtest::ArtifactDir() / "com_view_export.png", fs::copy_options::overwrite_existing, ec);
    // The temporary picture is gone; the opener got the path as one argument.
    EXPECT_FALSE(fs::exists(fs::path(g_HomePath) / "tmp" / "tmp.bmp"));
    EXPECT_TRUE(NoTemporaries());
    EXPECT_EQ(Opened(), path + "\n");
}

TEST_F(ComExportTest, TextComesFromTheKLineChartOrTheTickList) {
    CComView* v = Open();
    const std::string kline = (out / "kline.TXT").string();
    At(v, 0)->exportText = "date,close\n20120307,10.00\n";
    Choose(CDataExportDlg::kText, kline);
    answers.push_back(IDCANCEL);
    Command(v, com_cmd2::kExport);
    EXPECT_EQ(qtest::ReadFile(kline), "date,close\n20120307,10.00\n");
    EXPECT_EQ(boxes, (std::vector<std::string>{kExported}));
    EXPECT_TRUE(NoTemporaries());
    EXPECT_FALSE(fs::exists(opened));  // Cancel opens nothing
    ASSERT_EQ(At(v, 0)->exports.size(), 1u);
    EXPECT_EQ(At(v, 0)->exports[0].second, CDataExportDlg::kText);
    // The enlarged tick list writes its file itself; the question carries the tick notes.
    v->SetMode(0x30001);
    ASSERT_EQ(v->unitTypes[0], ut::kTick);
    boxes.clear();
    const std::string ticks = (out / "ticks.XLS").string();
    Choose(CDataExportDlg::kSheet, ticks);
    Command(v, com_cmd2::kExport);
    ASSERT_EQ(At(v, 0)->exports.size(), 1u);
    EXPECT_EQ(At(v, 0)->exports[0], (std::pair<std::string, int>{ticks, CDataExportDlg::kSheet}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string(kExported) + "请等待分笔请求数据停止后再打开导出文件。\r\n\r\n" +
                            "如果分笔请求停止了，请点击[确定]查看导出文件。");
}

TEST_F(ComExportTest, ScreensWithoutTextFailuresAndTerminalModeWriteNothing) {
    CComView* v = Open();
    v->SetMode(0x10301);
    const std::string path = (out / "zst.TXT").string();
    Choose(CDataExportDlg::kText, path);
    Command(v, com_cmd2::kExport);
    EXPECT_EQ(boxes, (std::vector<std::string>{"仅仅行情、分时成交明细、报表和分析版面能导出文本数据!"}));
    EXPECT_FALSE(fs::exists(path));
    // A chart that writes nothing: no file, no message.
    v->SetMode(0x20301);
    boxes.clear();
    At(v, 0)->exportWrites = false;
    Choose(CDataExportDlg::kText, path);
    Command(v, com_cmd2::kExport);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(NoTemporaries());
    // A cancelled dialog.
    plat::modal::Answer(IDCANCEL);
    Command(v, com_cmd2::kExport);
    EXPECT_TRUE(At(v, 0)->exports.size() == 1u);
    // Terminal mode refuses before the dialog.
    GetChromeSettings().terminalMode = 1;
    const std::size_t shown = plat::modal::Records().size();
    Command(v, com_cmd2::kExport);
    EXPECT_EQ(boxes, (std::vector<std::string>{"此功能使用被限制!"}));
    EXPECT_EQ(plat::modal::Records().size(), shown);
}

TEST_F(ComExportTest, TheReplayStartsOnlyWhenTheChartAgrees) {
    CComView* v = Open();
    v->SetMode(0x10301);
    int replaying = 0, agree = 0;
    At(v, 0)->answer = [&](UINT m, UINT w, int) -> std::optional<int> {
        if (m == UNIT_REPLAY_STATE) return replaying;
        if (m == UNIT_REPLAY) {
            if (agree) replaying = static_cast<int>(w);
            return agree;
        }
        return std::nullopt;
    };
    Clear(v);
    Command(v, com_cmd2::kReplay);
    EXPECT_EQ(boxes, (std::vector<std::string>{"数据不全，不能进行分时重播!"}));
    EXPECT_EQ(Got(v, 0, UNIT_REPLAY), (Msgs{{UNIT_REPLAY, 1, 0}}));
    EXPECT_TRUE(Got(v, 2, UNIT_REPLAY).empty());
    agree = 1;
    v->autoPage = 1;
    plat::modal::Answer(IDCANCEL);
    Command(v, com_cmd2::kReplay);
    EXPECT_EQ(Got(v, 2, UNIT_REPLAY), (Msgs{{UNIT_REPLAY, 1, 0}}));
    EXPECT_EQ(Got(v, 1, UNIT_REPLAY), (Msgs{{UNIT_REPLAY, 1, 0}}));
    EXPECT_EQ(v->autoPage, 0);
    EXPECT_EQ(Got(v, 2, UNIT_CURSOR_MOVED), (Msgs{{UNIT_CURSOR_MOVED, 540, 0}}));
    ASSERT_FALSE(plat::modal::Records().empty());
    EXPECT_EQ(plat::modal::Records().back().caption, "分时重播");
    plat::CmdUI ui(com_cmd2::kReplay);
    v->UpdateCommandUI(ui);
    EXPECT_EQ(ui.Check(), 1);
    // Again: it stops; no dialog.
    const std::size_t shown = plat::modal::Records().size();
    Command(v, com_cmd2::kReplay);
    EXPECT_EQ(Got(v, 2, UNIT_REPLAY).back().wParam, 0u);
    EXPECT_EQ(plat::modal::Records().size(), shown);
    // While a replay panel runs (its Enter switched the replay off), the command
    // only switches it on again: no second panel.
    {
        IntradayReplayDlg running;
        Command(v, com_cmd2::kReplay);
        EXPECT_EQ(Got(v, 0, UNIT_REPLAY).back().wParam, 1u);
        EXPECT_EQ(plat::modal::Records().size(), shown);
        Command(v, com_cmd2::kReplay);
    }
    // Only 分时走势 replays.
    v->SetMode(0x20301);
    Clear(v);
    Command(v, com_cmd2::kReplay);
    EXPECT_TRUE(Got(v, 0, UNIT_REPLAY).empty());
}

}  // namespace
