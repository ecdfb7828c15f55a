// The skinned button, the caption-button dialog, the pie and the progress bar in
// their states, saved as pictures for people to look at.
#include <gtest/gtest.h>

#include <string>

#include "controls/caption_dialog.h"
#include "controls/pie_chart.h"
#include "controls/progress.h"
#include "controls/skin_button.h"
#include "controls/small_controls.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

// Puts controls into their visual states with simulated input, copies the picture after each
// state, joins the copies into one strip and writes it as a PNG to the artifact folder. Pixels are
// not compared; the assertions cover creation, hovering and saving, and the looks are left to a
// person. Input is queued and time is virtual, so each picture is taken only after the loop has
// handled the events before it.
void Save(const plat::Bitmap& b, const std::string& name) {
    ASSERT_TRUE(b.SavePng((qtest::ArtifactDir() / name).string())) << name;
}

// Images side by side with a 4-pixel gap.
class Strip {
public:
    void Add(const plat::Bitmap& b) { parts_.push_back(b); }
    plat::Bitmap Join() const {
        // Starts at 4 for the left margin; every picture adds its width plus 4. Two pictures of
        // 100 x 26 give a strip 208 + 4 = 212 wide and 26 + 8 = 34 high.
        int w = 4, h = 0;
        for (const auto& p : parts_) {
            w += p.Width() + 4;
            h = std::max(h, p.Height());
        }
        plat::Bitmap out(w, h + 8);
        out.Fill(RGB(255, 255, 255));
        plat::Dc dc(out);
        int x = 4;
        for (const auto& p : parts_) {
            dc.DrawBitmap(x, 4, p);
            x += p.Width() + 4;
        }
        return out;
    }

private:
    std::vector<plat::Bitmap> parts_;
};

plat::Icon Glyph() {
    plat::Icon icon;
    icon.image.Create(16, 16);
    icon.image.SetHasAlpha(true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A disc around (8, 8): offsets up to 6 pass, since 36 is below 40 and 49 is not, so
            // the middle row covers x 2 to 14. The colour is the same everywhere and alpha alone
            // cuts the shape.
            const bool on = (x - 8) * (x - 8) + (y - 8) * (y - 8) < 40;
            icon.image.SetPixel(x, y, RGB(20, 120, 220));
            icon.image.SetAlpha(x, y, on ? 255 : 0);
        }
    return icon;
}

class ControlsGallery : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
    }
    void Pump() { loop->AdvanceTime(0); }
    plat::EventLoop* loop = nullptr;
};

TEST_F(ControlsGallery, SkinButtonStates) {
    plat::Window host;
    ASSERT_TRUE(host.CreateEx(0, "QOVA_H19GalleryHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{300, 300, 700, 420},
                              nullptr));
    plat::Dc* dc = host.GetDC();
    // Painted before the button exists, so that the transparent pass has something visible to let
    // through.
    dc->GradientFillRect(host.GetClientRect(), RGB(230, 236, 246), RGB(170, 190, 220), false);
    host.ReleaseDC(dc);
    for (bool transparent : {true, false}) {
        SkinButton b;
        ASSERT_TRUE(b.Create("登录模式", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, plat::Rect{20, 20, 120, 46}, &host, 77));
        b.SetIcons(Glyph());
        // The first pass shows the host's gradient behind the button; the second fills it with the
        // colours set below.
        b.SetDrawTransparent(transparent);
        if (!transparent)
            b.SetColors(RGB(255, 236, 180), RGB(160, 0, 0), RGB(220, 224, 232), RGB(0, 0, 0), RGB(220, 224, 232),
                        RGB(0, 0, 0));
        Strip s;
        // Repaints at once, because the backing image would otherwise still hold the state before
        // the last change.
        auto shot = [&] {
            b.Invalidate();
            b.UpdateWindow();
            s.Add(b.BackingImage());
        };
        // The middle of the 100 x 26 button, converted to screen coordinates for the mouse.
        plat::Point mid{50, 13};
        b.ClientToScreen(mid);
        shot();  // normal
        plat::input::MouseMove(mid);
        Pump();
        // Without the hover the second picture would quietly repeat the first.
        ASSERT_TRUE(b.IsMouseOver());
        shot();  // hot
        plat::input::MouseDown(VK_LBUTTON, mid);
        Pump();
        shot();  // pressed
        plat::input::MouseUp(VK_LBUTTON, mid);
        Pump();
        // Still inside the host but off the button, so the disabled picture is taken without any
        // hover left over.
        plat::input::MouseMove(plat::Point{690, 410});
        Pump();
        b.EnableWindow(false);
        shot();  // disabled
        Save(s.Join(), transparent ? "skin_button_states.png" : "skin_button_states_colour.png");
        b.DestroyWindow();
    }
    host.DestroyWindow();
}

class GalleryDlg : public CCaptionButtonDlg {
public:
    GalleryDlg() : CCaptionButtonDlg(Tpl()) {}
    // Static, since it runs to supply the base class constructor's argument before the dialog
    // object is complete.
    static plat::DialogTemplate Tpl() {
        plat::DialogTemplate t;
        t.caption = "综合排名";
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
        t.size = plat::Size{360, 120};
        t.pos = plat::Point{100, 100};
        t.AddStatic(100, "今日涨幅排名", plat::Rect{12, 12, 200, 30});
        return t;
    }

protected:
    void CreateCaptionButtons() override {
        Button1().Create("IDB_H19_GALLERY_CAPBTN", 4, RGB(255, 0, 255), FALSE, this, FALSE, "设置");
        Button2().Create("IDB_H19_GALLERY_CAPBTN", 4, RGB(255, 0, 255), FALSE, this, FALSE, "刷新");
    }
};

TEST_F(ControlsGallery, CaptionButtonDialogStates) {
    // Four 16 x 16 images: normal, hover, pressed, disabled.
    plat::Bitmap strip(64, 16);
    strip.Fill(RGB(255, 0, 255));
    const COLORREF face[4] = {RGB(60, 120, 210), RGB(250, 190, 40), RGB(200, 50, 40), RGB(150, 150, 150)};
    {
        plat::Dc dc(strip);
        for (int i = 0; i < 4; ++i) {
            plat::Brush br(face[i]);
            plat::Pen pen(PS_SOLID, 1, RGB(30, 30, 30));
            dc.SelectObject(&br);
            dc.SelectObject(&pen);
            // Each face keeps a 1-pixel margin and rounded corners in the mask colour, which shows
            // whether masking works along a curve.
            dc.RoundRect(16 * i + 1, 1, 16 * i + 15, 15, 4, 4);
        }
    }
    // Has to come before CreateModeless, because the dialog looks the strip up by this name when
    // it creates its buttons.
    plat::RegisterBitmap("IDB_H19_GALLERY_CAPBTN", strip);
    GalleryDlg d;
    ASSERT_TRUE(d.CreateModeless(nullptr));
    Pump();
    Strip s;
    // Pumps first, so the mouse calls between pictures need no pump of their own. The copy keeps
    // the top 40 rows, where the title row is.
    auto shot = [&] {
        Pump();
        s.Add(d.BackingImage().Copy(plat::Rect{0, 0, d.GetRectInParent().Width(), 40}));
    };
    const plat::Rect wr = d.GetWindowRect();
    const plat::Rect r1 = d.Button1().GetRect();
    const plat::Point on{wr.left + r1.left + 8, wr.top + r1.top + 8};
    shot();
    plat::input::MouseMove(on);
    shot();
    plat::input::MouseDown(VK_LBUTTON, on);
    shot();
    plat::input::MouseUp(VK_LBUTTON, on);
    plat::input::MouseMove(plat::Point{wr.left + 50, wr.top + 80});
    // Lets the pressed look fade out before the states are set by hand for a picture of disabled
    // beside hover.
    loop->AdvanceTime(60);
    d.Button1().SetState(3);
    d.Button2().SetState(1);
    // The title row is non-client area, which a client repaint does not reach; 1 asks for the
    // whole frame.
    d.SendMessage(WM_NCPAINT, 1, 0);
    shot();
    plat::Bitmap joined = s.Join();
    Save(joined, "caption_button_dialog_states.png");
    d.RefreshScreen();
    Save(d.ScreenImage(), "caption_button_dialog.png");
    d.DestroyWindow();
}

TEST_F(ControlsGallery, PieAndProgress) {
    plat::Window host;
    ASSERT_TRUE(host.CreateEx(0, "QOVA_H19GalleryHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 600, 400},
                              nullptr));
    CPieChartCtrl pie;
    ASSERT_TRUE(pie.Create(WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 320, 220}, &host, 1));
    pie.SetTitle("基金持仓分布");
    // The pieces are angles in degrees and fill the circle: 144 + 90 + 72 + 28 + 26 = 360. The
    // last two are narrow on purpose-sized labels, at about 8 and 7 percent.
    pie.AddPiece(RGB(220, 60, 60), RGB(255, 255, 255), 144, "股票");
    pie.AddPiece(RGB(60, 160, 60), RGB(255, 255, 255), 90, "债券");
    pie.AddPiece(RGB(60, 90, 200), RGB(255, 255, 255), 72, "现金");
    pie.AddPiece(RGB(230, 190, 40), RGB(0, 0, 0), 28, "权证");
    pie.AddPiece(RGB(140, 60, 160), RGB(255, 255, 255), 26, "其他");
    pie.SetHighlight(1);
    plat::Bitmap b(320, 220);
    {
        plat::Dc dc(b);
        pie.PaintTo(dc);
    }
    Save(b, "pie_chart.png");

    PercentProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, plat::Rect{10, 240, 310, 260}, &host, 501));
    bar.SetRange32(0, 100);
    bar.ShowPercentage(true);
    Strip s;
    // The range is 0 to 100, so the position is also the percentage shown. The list covers both
    // ends and 99, the last step before full.
    for (int pos : {0, 10, 45, 80, 99, 100}) {
        bar.SetPos(pos);
        // Same size as the control, 300 x 20, so the picture is the whole bar with no border.
        plat::Bitmap one(300, 20);
        plat::Dc dc(one);
        bar.PaintTo(dc);
        s.Add(one);
    }
    Save(s.Join(), "percent_progress.png");
    bar.DestroyWindow();
    pie.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(ControlsGallery, CancelProgressPopup) {
    plat::Window host;
    ASSERT_TRUE(host.CreateEx(0, "QOVA_H19GalleryHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 600, 400},
                              nullptr));
    CCancelProgressWnd w(&host, "报表分析");
    w.SetRange(0, 200, 1);
    w.Bar().ShowPercentage(true);
    w.SetText("正在计算 %s ...", "600000");
    // Position 90 in a range of 200 should read as 45 percent, so a picture showing 90 would mean
    // that the range was ignored.
    w.SetPos(90);
    Pump();
    w.RefreshScreen();
    Save(w.ScreenImage(), "cancel_progress.png");
    host.DestroyWindow();
}

}  // namespace
