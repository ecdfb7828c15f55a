#include "platform/webview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/eventloop.h"

namespace {

using plat::Rect;
using plat::WebView;

class Page : public WebView {
public:
    std::vector<UINT> ownKeys;

protected:
    void OnKeyDown(UINT vk, UINT, UINT) override { ownKeys.push_back(vk); }
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(top.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr));
        ASSERT_TRUE(page.Create(&top, Rect{0, 0, 400, 300}, 100));
    }
    void TearDown() override {
        page.DestroyWindow();
        top.DestroyWindow();
    }
    void Pump() { loop->AdvanceTime(0); }
    plat::EventLoop* loop = nullptr;
    plat::Window top;
    Page page;
};

TEST_F(WebViewTest, NavigationIsRecordedAndCanBeCancelled) {
    std::vector<std::string> asked;
    page.SetBeforeNavigate([&](const std::string& url) {
        asked.push_back(url);
        return url.find("blocked") != std::string::npos;
    });
    EXPECT_EQ(page.GetLocationURL(), "");
    EXPECT_TRUE(page.Navigate("http://info.example/a.htm"));
    EXPECT_TRUE(page.Navigate("http://info.example/b.htm"));
    EXPECT_FALSE(page.Navigate("http://blocked.example/"));
    EXPECT_EQ(page.GetLocationURL(), "http://info.example/b.htm");
    EXPECT_EQ(asked.size(), 3u);

    ASSERT_TRUE(page.GoBack());
    EXPECT_EQ(page.GetLocationURL(), "http://info.example/a.htm");
    EXPECT_FALSE(page.CanGoBack());
    EXPECT_FALSE(page.GoBack());
    // A new address drops the forward history.
    EXPECT_TRUE(page.Navigate("http://info.example/c.htm"));
    EXPECT_FALSE(page.CanGoForward());
    EXPECT_TRUE(page.GoBack());
    EXPECT_TRUE(page.GoForward());
    EXPECT_EQ(page.GetLocationURL(), "http://info.example/c.htm");
    const std::vector<std::string> shown{"http://info.example/a.htm", "http://info.example/b.htm",
                                         "http://info.example/a.htm", "http://info.example/c.htm",
                                         "http://info.example/a.htm", "http://info.example/c.htm"};
    EXPECT_EQ(page.Shown(), shown);
}

TEST_F(WebViewTest, KeyCaptureComesBeforeThePage) {
    std::vector<std::pair<UINT, UINT>> captured;
    page.SetKeyCapture([&](UINT msg, UINT vk) {
        captured.emplace_back(msg, vk);
        return vk == VK_F5;  // the owner takes F5, the page keeps the rest
    });
    page.SetFocus();
    plat::input::KeyPress(VK_F5);
    plat::input::KeyPress(VK_DOWN);
    Pump();
    EXPECT_EQ(page.ownKeys, std::vector<UINT>{VK_DOWN});
    ASSERT_GE(captured.size(), 3u);
    EXPECT_EQ(captured[0], (std::pair<UINT, UINT>{WM_KEYDOWN, VK_F5}));
}

TEST_F(WebViewTest, PaintsTheAddress) {
    Pump();
    auto inked = [&] {
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 300; ++x)
                if (page.ScreenPixel(x, y) != RGB(255, 255, 255)) ++n;
        return n;
    };
    const int blank = inked();
    page.Navigate("http://www.example.com/very/long/address.htm");
    Pump();
    EXPECT_GT(inked(), blank);
}

}  // namespace
