#include "app/startup/splash.h"

#include "comm/comm_globals.h"
#include "core/globals.h"
#include "libs/vynimg/vyn_picture.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/paths.h"
#include "platform/sysmetrics.h"

SplashWnd* g_pSplashWnd = nullptr;

void SplashWnd::Show(plat::Window* parent) {
    if (g_pSplashWnd) return;
    auto* w = new SplashWnd();
    const std::string path = plat::ResolveExisting(plat::JoinPath(g_AppPath, "load.bmp"));
    if (path.empty() || !w->bitmap_.LoadFile(path) || w->bitmap_.IsNull()) {
        delete w;
        return;
    }
    const int cx = w->bitmap_.Width(), cy = w->bitmap_.Height();
    // Centred on the screen, as large as the picture.
    const int x = (plat::GetSystemMetrics(SM_CXSCREEN) - cx) / 2, y = (plat::GetSystemMetrics(SM_CYSCREEN) - cy) / 2;
    g_pSplashWnd = w;
    if (!w->CreateEx(WS_EX_TOOLWINDOW, "QOVA_Splash", "", WS_POPUP | WS_VISIBLE, plat::Rect{x, y, x + cx, y + cy},
                     parent)) {
        g_pSplashWnd = nullptr;
        delete w;
        return;
    }
    w->UpdateWindow();
}

void SplashWnd::Hide() {
    SplashWnd* w = g_pSplashWnd;
    if (!w) return;
    w->DestroyWindow();  // PostNcDestroy frees the object
    if (plat::Window* main = plat::Window::FromHandle(g_pMainFrame.load())) main->UpdateWindow();
}

int SplashWnd::FilterMessage(const plat::Msg& msg) {
    if (!g_pSplashWnd) return 0;
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN: Hide(); return 1;
        default: return 0;
    }
}

SplashWnd::~SplashWnd() {
    if (hook_ >= 0) plat::EventLoop::Get().RemovePreTranslateHook(hook_);
    if (g_pSplashWnd == this) g_pSplashWnd = nullptr;
}

int SplashWnd::OnCreate(plat::CreateParams& cp) {
    if (plat::Window::OnCreate(cp) == -1) return -1;
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetTimer(kTimerId, kShowMs);
    hook_ = plat::EventLoop::Get().AddPreTranslateHook([](plat::Msg& m) { return FilterMessage(m) != 0; });
    return 0;
}

void SplashWnd::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    if (dc) dc->DrawBitmap(0, 0, bitmap_);
    EndPaint(ps);
}

BOOL SplashWnd::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void SplashWnd::OnTimer(UINT_PTR id) {
    if (id != kTimerId) return plat::Window::OnTimer(id);
    KillTimer(kTimerId);
    Hide();
}

void SplashWnd::PostNcDestroy() { delete this; }

void HideSplash() {
    if (g_pSplashWnd) SplashWnd::Hide();
}

// ---- Logo splash ----------------------------------------------------------------

namespace {

plat::DialogTemplate LogoTemplate() {
    plat::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.size = plat::Size{200, 100};
    return t;
}

}  // namespace

SplashDlg::SplashDlg(plat::Window* parent) : plat::Dialog(LogoTemplate(), parent) {}

SplashDlg::~SplashDlg() { vynimg::DeleteVYNImg(picture_); }

BOOL SplashDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    picture_ = vynimg::NewVYNImg(this, kPictureId, imagePath);
    if (picture_) {
        const plat::Size s = vynimg::ImageSize(picture_);
        const plat::Rect now = GetWindowRect();
        const plat::Rect client = GetClientRect();
        // The window grows by its frame around a client area of the picture's size.
        const int fx = now.Width() - client.Width(), fy = now.Height() - client.Height();
        const int x = (plat::GetSystemMetrics(SM_CXSCREEN) - s.cx - fx) / 2;
        const int y = (plat::GetSystemMetrics(SM_CYSCREEN) - s.cy - fy) / 2;
        SetWindowPos(nullptr, x, y, s.cx + fx, s.cy + fy, SWP_NOZORDER);
        picture_->MoveWindow(plat::Rect{0, 0, s.cx, s.cy});
    }
    SetTimer(kTimerId, kShowMs);
    return TRUE;
}

void SplashDlg::OnTimer(UINT_PTR id) {
    if (id != kTimerId) return plat::Dialog::OnTimer(id);
    KillTimer(kTimerId);
    PostMessage(WM_COMMAND, IDCANCEL, 0);
}

void SplashDlg::OnCancel() {
    vynimg::DeleteVYNImg(picture_);
    plat::Dialog::OnCancel();
}
