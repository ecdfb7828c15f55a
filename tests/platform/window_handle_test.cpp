// Window handles are small counters: the unit group message carries one in 32 bits.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/window.h"

TEST(WindowHandles, FitInThirtyTwoBits) {
    plat::Window top, child;
    ASSERT_TRUE(top.CreateEx(0, "QOVA_HandleTop", "", WS_POPUP, plat::Rect{0, 0, 50, 50}, nullptr));
    ASSERT_TRUE(child.Create("QOVA_HandleChild", "", WS_CHILD, plat::Rect{0, 0, 10, 10}, &top, 1));
    for (const plat::Window* w : {&top, &child}) {
        const auto h = reinterpret_cast<std::uintptr_t>(w->hwnd());
        EXPECT_NE(h, 0u);
        EXPECT_LT(h, std::uintptr_t{1} << 32);
        // The 32-bit copy finds the window again.
        const auto back = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(h)));
        EXPECT_EQ(plat::Window::FromHandle(back), w);
    }
    top.DestroyWindow();
}
