#include "platform/print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "support/testutil.h"

namespace {

using plat::Rect;

class Chart : public plat::View {
public:
    int prints = 0;

protected:
    void OnDraw(plat::Dc& dc) override {
        dc.FillSolidRect(GetClientRect(), RGB(0, 0, 0));
        dc.FillSolidRect(Rect{10, 10, 110, 60}, RGB(255, 0, 0));
    }
    void OnPrint(plat::Dc& dc) override {
        ++prints;
        View::OnPrint(dc);
    }
};

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(frame.CreateFrame("打印", WS_POPUP, Rect{0, 0, 320, 240}));
        ASSERT_TRUE(view.CreateView(&frame));
    }
    void TearDown() override {
        view.DestroyWindow();
        frame.DestroyWindow();
    }
    plat::FrameWnd frame;
    Chart view;
    qtest::TempDir dir;
};

TEST_F(PrintTest, ViewPrintsToAPdfFile) {
    plat::PrintOptions opt;
    opt.pdfPath = (dir / "图表.pdf").string();
    opt.title = "日线";
    std::string error;
    ASSERT_TRUE(plat::PrintView(view, opt, &error)) << error;
    EXPECT_EQ(view.prints, 1);
    const std::string pdf = qtest::ReadFile(opt.pdfPath);
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Landscape gives a different page box.
    opt.landscape = true;
    opt.pdfPath = (dir / "横向.pdf").string();
    ASSERT_TRUE(plat::PrintView(view, opt, &error)) << error;
    EXPECT_NE(qtest::ReadFile(opt.pdfPath), pdf);
}

TEST_F(PrintTest, FailuresSayWhy) {
    plat::PrintOptions opt;
    opt.pdfPath = (dir / "missing" / "x.pdf").string();
    std::string error;
    EXPECT_FALSE(plat::PrintView(view, opt, &error));
    EXPECT_NE(error.find("not writable"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(opt.pdfPath));

    opt.pdfPath = (dir / "空.pdf").string();
    EXPECT_FALSE(plat::PrintBitmap(plat::Bitmap{}, opt, &error));
    EXPECT_EQ(error, "nothing to print");

    // A printer that is not installed.
    opt.pdfPath.clear();
    opt.printerName = "没有这台打印机";
    EXPECT_FALSE(plat::PrintView(view, opt, &error));
    EXPECT_NE(error.find("没有这台打印机"), std::string::npos);
}

}  // namespace
