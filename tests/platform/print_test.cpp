/*
 * Prints small test views through plat::PrintView and checks the PDF written, the page bitmap
 * handed back and the error text on failure. The views paint a red box on black, so single pixels
 * of the page show where the picture landed and how far it was scaled. One view takes the printing
 * it inherits, the other reads the page's capabilities in OnPrint and lays the picture out itself.
 * The fixture owns a frame, a view and a folder for the output, and print options travel from each
 * test into the call.
 */
#include "platform/print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "platform/gdi.h"
#include "support/testutil.h"

namespace {

using plat::Rect;

// The red box covers x 10 to 109 and y 10 to 59, since the right and bottom edges of a Rect lie
// outside it. The count shows that OnPrint ran, while the base class does the actual printing.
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
        // A fatal failure here makes googletest skip the test body, so no test runs with a missing
        // window; TearDown still runs.
        ASSERT_TRUE(frame.CreateFrame("打印", WS_POPUP, Rect{0, 0, 320, 240}));
        ASSERT_TRUE(view.CreateView(&frame));
    }
    void TearDown() override {
        // The view is a child of the frame, so it goes first, while its parent still exists.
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
    // Title and view are the same in both runs, so apart from the output path only the orientation
    // was changed.
    EXPECT_NE(qtest::ReadFile(opt.pdfPath), pdf);
}

// The print recipe of the composite views: a snapshot of the client area,
// stretched over the page through an anisotropic mapping that makes the picture
// fill the page width.
class Snapshot : public plat::View {
public:
    // Filled in by OnPrint and read by the test once PrintView has returned; zeros mean that
    // OnPrint never ran.
    int technology = 0, dpi = 0, horz = 0, vert = 0, paperW = 0, paperH = 0, offX = 0;

protected:
    void OnDraw(plat::Dc& dc) override {
        dc.FillSolidRect(GetClientRect(), RGB(0, 0, 0));
        dc.FillSolidRect(Rect{10, 10, 110, 60}, RGB(255, 0, 0));
    }
    void OnPrint(plat::Dc& dc) override {
        technology = dc.GetDeviceCaps(TECHNOLOGY);
        dpi = dc.GetDeviceCaps(LOGPIXELSX);
        horz = dc.GetDeviceCaps(HORZRES);
        vert = dc.GetDeviceCaps(VERTRES);
        paperW = dc.GetDeviceCaps(PHYSICALWIDTH);
        paperH = dc.GetDeviceCaps(PHYSICALHEIGHT);
        offX = dc.GetDeviceCaps(PHYSICALOFFSETX);
        const Rect c = GetClientRect();
        plat::Bitmap pic(c.Width(), c.Height());
        // OnDraw paints into this memory picture at the view's own size; the page receives only
        // the finished picture.
        plat::Dc pdc(pic);
        OnDraw(pdc);
        plat::Dc screen;
        const int sh = screen.GetDeviceCaps(VERTRES);
        // Gives the logical window the page's proportions at the screen's height. With horz 3272,
        // vert 2244 and a screen 1080 high, w is 1574, so both axes scale alike.
        const int w = static_cast<int>(sh / (static_cast<double>(vert) / horz));
        // The mode comes first because GDI ignores window and viewport extents under its default
        // mapping mode. Afterwards w by sh logical units cover horz by vert device pixels, the
        // whole printable area.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(w, sh);
        dc.SetViewportExt(horz, vert);
        dc.StretchBlt(0, 0, w, sh, &pdc, 0, 0, c.Width(), c.Height(), SRCCOPY);
    }
};

TEST_F(PrintTest, PageDcAnswersThePagesCapabilitiesAndMapsAnisotropically) {
    Snapshot snap;
    ASSERT_TRUE(snap.CreateView(&frame, IDW_PANE_FIRST + 1));
    // Fixes the client area at 320 x 240, the size the divisors in the pixel lookup below are
    // written for.
    snap.MoveWindow(0, 0, 320, 240);
    plat::PrintOptions opt;
    opt.pdfPath = (dir / "快照.pdf").string();
    opt.landscape = true;
    std::string error;
    plat::Bitmap page;
    ASSERT_TRUE(plat::PrintView(snap, opt, &error, &page)) << error;
    EXPECT_EQ(snap.technology, DT_RASPRINTER);
    EXPECT_EQ(snap.dpi, 300);
    EXPECT_EQ(snap.horz, page.Width());
    EXPECT_EQ(snap.vert, page.Height());
    // A4 across (297 x 210 mm) at 300 dpi, with 10 mm margins all round (to the
    // pixel or two of the page layout's own rounding).
    EXPECT_NEAR(snap.paperW, 297 / 25.4 * 300, 2);
    EXPECT_NEAR(snap.paperH, 210 / 25.4 * 300, 2);
    EXPECT_NEAR(snap.offX, 10 / 25.4 * 300, 2);
    EXPECT_NEAR(snap.horz, snap.paperW - 2 * snap.offX, 2);
    // The 320 x 240 picture fills the page: its pixel (x, y) lands at (x * horz / 320, y * vert / 240).
    auto at = [&](int x, int y) {
        return page.GetPixel(x * snap.horz / 320 + snap.horz / 640, y * snap.vert / 240 + snap.vert / 480);
    };
    EXPECT_EQ(at(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(at(109, 59), RGB(255, 0, 0));
    EXPECT_EQ(at(110, 30), RGB(0, 0, 0));
    EXPECT_EQ(at(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(page.GetPixel(snap.horz - 1, snap.vert - 1), RGB(0, 0, 0));
    // The view is local to this test, so it must be gone before the function ends; the frame lives
    // on until TearDown.
    snap.DestroyWindow();
}

TEST_F(PrintTest, DefaultPrintFitsTheViewOnThePageKeepingItsShape) {
    plat::PrintOptions opt;
    opt.pdfPath = (dir / "默认.pdf").string();
    std::string error;
    plat::Bitmap page;
    ASSERT_TRUE(plat::PrintView(view, opt, &error, &page)) << error;
    const Rect c = view.GetClientRect();
    // Portrait: the width limits the scale; below the picture the page stays white.
    const double scale = static_cast<double>(page.Width()) / c.Width();
    // One scale serves both axes, which is what keeps the shape. At a scale of 7, view point (50,
    // 30) is page point (350, 210), inside the red box that spans x 70 to 769.
    EXPECT_EQ(page.GetPixel(static_cast<int>(50 * scale), static_cast<int>(30 * scale)), RGB(255, 0, 0));
    EXPECT_EQ(page.GetPixel(static_cast<int>(150 * scale), static_cast<int>(30 * scale)), RGB(0, 0, 0));
    // Five pixels below the picture's computed bottom edge leave room for rounding.
    EXPECT_EQ(page.GetPixel(page.Width() / 2, static_cast<int>(c.Height() * scale) + 5), RGB(255, 255, 255));
}

TEST_F(PrintTest, FailuresSayWhy) {
    plat::PrintOptions opt;
    opt.pdfPath = (dir / "missing" / "x.pdf").string();
    std::string error;
    EXPECT_FALSE(plat::PrintView(view, opt, &error));
    EXPECT_NE(error.find("not writable"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(opt.pdfPath));

    opt.pdfPath = (dir / "空.pdf").string();
    // A default-constructed bitmap has no picture to put on a page, and the call must say so
    // instead of writing an empty document.
    EXPECT_FALSE(plat::PrintBitmap(plat::Bitmap{}, opt, &error));
    EXPECT_EQ(error, "nothing to print");

    // A printer that is not installed.
    opt.pdfPath.clear();
    opt.printerName = "没有这台打印机";
    EXPECT_FALSE(plat::PrintView(view, opt, &error));
    EXPECT_NE(error.find("没有这台打印机"), std::string::npos);
}

}  // namespace
