/*
 * Checks clipboard text and the two ways a window hears of changes: the older viewer chain, where
 * each window passes the message to the next, and the independent listener list. Change notices
 * are looked for only after pumping the event loop, which runs on virtual time.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/eventloop.h"

namespace {

using namespace plat;

class Viewer : public Window {
public:
    HWND next = nullptr;
    std::vector<UINT> got;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_DRAWCLIPBOARD || msg == WM_CHANGECBCHAIN || msg == WM_CLIPBOARDUPDATE) {
            got.push_back(msg);
            // The helper works on this window's next link, forwarding messages along the chain and
            // repairing the link when a neighbour leaves.
            if (msg != WM_CLIPBOARDUPDATE) return DefaultClipboardChainProc(*this, next, msg, wp, lp);
            return 0;
        }
        return Window::WindowProc(msg, wp, lp);
    }
};

TEST(Clipboard, TextRoundTrip) {
    EventLoop::Get().UseVirtualTime();
    for (std::string t : {"600000 浦发银行", "a\tb\nc", ""}) {
        EXPECT_TRUE(SetClipboardText(t));
        EXPECT_EQ(GetClipboardText(), t);
        // Setting empty text succeeds but counts as having no text.
        EXPECT_EQ(HasClipboardText(), !t.empty());
    }
    SetClipboardText("x");
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(HasClipboardText());
}

TEST(Clipboard, ViewerChainAndListeners) {
    EventLoop::Get().UseVirtualTime();
    Viewer a, b, l;
    ASSERT_TRUE(a.CreateEx(0, "cb_viewer", "a", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    ASSERT_TRUE(b.CreateEx(0, "cb_viewer", "b", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    ASSERT_TRUE(l.CreateEx(0, "cb_viewer", "l", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    // Each new viewer becomes the head and receives the former head as its next, so the chain is
    // b, then a.
    a.next = SetClipboardViewer(&a);
    b.next = SetClipboardViewer(&b);
    EXPECT_EQ(b.next, a.hwnd());
    ASSERT_TRUE(AddClipboardFormatListener(&l));
    // Messages caused by joining are drained and dropped, so that only the coming change is
    // counted.
    EventLoop::Get().PumpMessages();
    a.got.clear();
    b.got.clear();

    SetClipboardText("新内容");
    EventLoop::Get().PumpMessages();
    // The head is told and passes it on down the chain.
    EXPECT_EQ(b.got, std::vector<UINT>{WM_DRAWCLIPBOARD});
    EXPECT_EQ(a.got, std::vector<UINT>{WM_DRAWCLIPBOARD});
    EXPECT_EQ(l.got, std::vector<UINT>{WM_CLIPBOARDUPDATE});

    // a leaves: b (the head) learns its new next.
    ChangeClipboardChain(&a, a.next);
    // No pumping is needed first: the head is told during the call itself.
    EXPECT_EQ(b.got.back(), static_cast<UINT>(WM_CHANGECBCHAIN));
    EXPECT_EQ(b.next, nullptr);
    a.got.clear();
    SetClipboardText("再次");
    EventLoop::Get().PumpMessages();
    EXPECT_TRUE(a.got.empty());

    ChangeClipboardChain(&b, b.next);
    RemoveClipboardFormatListener(&l);
    l.got.clear();
    SetClipboardText("最后");
    EventLoop::Get().PumpMessages();
    EXPECT_TRUE(l.got.empty());
    a.DestroyWindow();
    b.DestroyWindow();
    l.DestroyWindow();
}

}  // namespace
