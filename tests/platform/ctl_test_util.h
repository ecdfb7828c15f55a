#pragma once
// A host window that records the notices of the complex controls, and input helpers.
#include <string>
#include <vector>

#include "platform/eventloop.h"
#include "platform/notify.h"
#include "platform/window.h"

namespace ctltest {

class Host : public plat::Window {
public:
    std::vector<UINT> codes;
    std::function<LRESULT(const plat::NmHdr&)> answer;  // the answer to a notice
    std::function<void(const plat::NmHdr&)> inspect;    // sees the record while it is live

    bool Make(int w = 400, int h = 300) {
        return CreateEx(0, "QOVA_CtlHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{50, 50, 50 + w, 50 + h}, nullptr);
    }
    std::vector<UINT> Take() {
        auto c = codes;
        codes.clear();
        return c;
    }

protected:
    BOOL OnNotify(WPARAM, LPARAM lp, LRESULT* result) override {
        const auto& h = *reinterpret_cast<const plat::NmHdr*>(lp);
        codes.push_back(h.code);
        if (inspect) inspect(h);
        *result = answer ? answer(h) : 0;
        return TRUE;
    }
    void OnPaint() override {
        plat::PaintInfo ps;
        plat::Dc* dc = BeginPaint(ps);
        (void)dc;
        EndPaint(ps);
    }
};

inline void Pump() { plat::EventLoop::Get().AdvanceTime(0); }

inline plat::Point ScreenOf(plat::Window& w, plat::Point client) {
    w.ClientToScreen(client);
    return client;
}

// Clicks are a double-click time apart, so two of them never make a double click.
inline void ClickAt(plat::Window& w, plat::Point client, UINT button = VK_LBUTTON) {
    plat::EventLoop::Get().AdvanceTime(plat::kDoubleClickTimeMs + 100);
    plat::input::Click(button, ScreenOf(w, client));
    Pump();
}

inline void DoubleClickAt(plat::Window& w, plat::Point client) {
    plat::input::Click(VK_LBUTTON, ScreenOf(w, client));
    plat::input::Click(VK_LBUTTON, ScreenOf(w, client));
    Pump();
}

inline void Key(UINT vk) {
    plat::input::KeyPress(vk);
    Pump();
}

}  // namespace ctltest
