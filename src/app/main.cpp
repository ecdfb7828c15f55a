// qova: start-up entry. --version reports what this build contains; --demo opens
// the main window (a frame with its menu and status bar) until it is closed.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_services.h"
#include "platform/build_info.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/statusbar.h"
#include "platform/sysmetrics.h"
#include "qova_version.h"

namespace {

constexpr UINT kCmdExit = 57665;
constexpr UINT kCmdAbout = 57664;

void PrintVersion() {
    std::printf("qova %s\n", QOVA_VERSION);
    std::printf("%s\n", plat::BuildInfo().c_str());
    std::printf("contains: platform layer (system services, windows, painting, dialogs, menus, frames and bars),\n"
                "          utility library, formula engine, market-data core (store, code tables, quotes, dates,\n"
                "          sessions, bar files, caches), host connection and login requests, drawing helper,\n"
                "          skinned controls; qova-demohost (simulated host and relay)\n");
    std::printf("not yet: logging in to the simulated host from the demo, analysis views\n");
}

// What the document area shows until the analysis views exist.
class DemoView : public plat::View {
protected:
    void OnDraw(plat::Dc& dc) override {
        const plat::Rect c = GetClientRect();
        dc.FillSolidRect(c, RGB(0, 0, 0));
        dc.SetBkMode(TRANSPARENT);
        plat::Font title;
        title.CreatePointFont(160, "宋体");
        plat::Font* old = dc.SelectObject(&title);
        dc.SetTextColor(RGB(255, 255, 0));
        plat::Rect r{c.left, c.top + c.Height() / 2 - 40, c.right, c.top + c.Height() / 2};
        dc.DrawText(std::string("qova ") + QOVA_VERSION, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SelectObject(old);
        dc.SetTextColor(RGB(192, 192, 192));
        plat::Rect r2{c.left, r.bottom + 8, c.right, r.bottom + 40};
        dc.DrawText("演示版：尚未连接模拟主站，行情与分析画面随后提供", &r2, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};

int RunDemo() {
    plat::EventLoop& loop = plat::EventLoop::Get();
    plat::Menu menu;
    std::string error;
    if (!menu.LoadFromText("popup \"文件(&F)\" {\n"
                           "    item \"退出(&X)\" 57665\n"
                           "}\n"
                           "popup \"帮助(&H)\" {\n"
                           "    item \"关于 qova(&A)...\" 57664\n"
                           "}\n",
                           &error)) {
        std::fprintf(stderr, "demo: menu: %s\n", error.c_str());
        return 1;
    }
    plat::FrameWnd frame;
    frame.SetQuitOnDestroy(true);
    const plat::Rect wa = plat::WorkArea();
    const plat::Rect place{wa.left + 80, wa.top + 60, wa.left + 80 + 960, wa.top + 60 + 640};
    if (!frame.CreateFrame(std::string("qova ") + QOVA_VERSION + " 演示", WS_OVERLAPPEDWINDOW, place)) {
        std::fprintf(stderr, "demo: the main window could not be created\n");
        return 1;
    }
    frame.SetMenu(&menu);
    frame.OnCommandId(kCmdExit, [&frame] { frame.PostMessage(WM_CLOSE); });
    frame.OnCommandId(kCmdAbout, [&frame] {
        plat::MessageBox(&frame, std::string("qova ") + QOVA_VERSION + "\n证券分析终端（演示版，尚未连接模拟主站）",
                         "关于 qova", MB_OK | MB_ICONINFORMATION);
    });

    plat::StatusBar status;
    const UINT panes[] = {ID_SEPARATOR};
    if (!status.Create(&frame) || !status.SetIndicators(panes, 1)) return 1;
    status.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 0);
    status.SetPaneText(0, "演示版：尚未连接模拟主站");

    DemoView view;
    if (!view.CreateView(&frame)) return 1;
    frame.RecalcLayout();
    frame.InitialUpdateFrame();
    frame.ShowWindow(SW_SHOW);
    frame.UpdateWindow();
    return loop.Run();
}

}  // namespace

int main(int argc, char** argv) {
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            PrintVersion();
            return 0;
        }
        if (std::strcmp(argv[i], "--demo") == 0) demo = true;
    }
    PrintVersion();
    InstallApplicationServices();
    const int rc = demo ? RunDemo() : 0;
    ReleaseCoreServices();
    return rc;
}
