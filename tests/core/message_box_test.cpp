#include "core/message_box.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/msgbox.h"

namespace {

using plat::modal::Records;

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get().UseVirtualTime();
        plat::InitMessageBoxService();
        SetMessageBoxSink(nullptr);
        saved_ = g_MessageTitle;
    }
    void TearDown() override {
        g_MessageTitle = saved_;
        plat::EventLoop::Get().UseRealTime();
    }
    plat::modal::Scope scope_;
    std::string saved_;
};

TEST_F(MessageBoxTest, CaptionByModeAndSetting) {
    struct Case {
        const char* setting;  // null: settings not read yet
        int mode;
        const char* caption;
        const char* title;
    } cases[] = {
        {nullptr, 0, nullptr, ""},
        {nullptr, 0, "给定", ""},  // mode 0 ignores the caption
        {"", 0, nullptr, "提示"},
        {"行情终端", 0, nullptr, "行情终端"},
        {"行情终端", 1, nullptr, "穹岱汐"},
        {"行情终端", 1, "", "穹岱汐"},
        {"行情终端", 2, "自定", "自定"},
        {nullptr, -1, "负", "负"},
    };
    for (const Case& c : cases) {
        g_MessageTitle.clear();
        if (c.setting)
            SetMessageTitleFromSetting(c.setting);
        plat::modal::Reset();
        ShowMessage(nullptr, "正文", MB_OK | MB_ICONINFORMATION, c.mode, c.caption);
        const auto rec = Records();
        ASSERT_EQ(rec.size(), 1u) << c.title;
        EXPECT_EQ(rec[0].caption, c.title);
        EXPECT_EQ(rec[0].text, "正文");
        EXPECT_EQ(rec[0].style, MB_OK | MB_ICONINFORMATION);
        EXPECT_EQ(rec[0].kind, plat::ModalKind::MessageBox);
    }
}

TEST_F(MessageBoxTest, SettingTitleIsCutTo38GbkBytes) {
    SetMessageTitleFromSetting(std::string(20, 'a') + "汉字汉字汉字汉字汉字汉字");  // 20 + 24 GBK bytes
    EXPECT_EQ(g_MessageTitle, std::string(20, 'a') + "汉字汉字汉字汉字汉");     // 20 + 18
}

TEST_F(MessageBoxTest, ReturnsTheScriptedButtonOrTheDefault) {
    plat::modal::Answer(IDNO);
    EXPECT_EQ(ShowMessage(nullptr, "继续吗?", MB_YESNO | MB_ICONQUESTION), IDNO);
    plat::modal::Answer(IDCANCEL);
    EXPECT_EQ(ShowMessage(nullptr, "继续吗?", MB_OKCANCEL), IDCANCEL);
    // Unanswered: the default button.
    EXPECT_EQ(ShowMessage(nullptr, "a", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(ShowMessage(nullptr, "b", MB_OKCANCEL), IDOK);
    EXPECT_EQ(DefaultMessageAnswer(MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(Records().size(), 4u);
}

TEST_F(MessageBoxTest, WorkerThreadBoxShowsOnTheUiThread) {
    const std::thread::id ui = std::this_thread::get_id();
    std::thread::id shownOn;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        shownOn = std::this_thread::get_id();
        ctx.End(IDNO);
    });
    std::atomic<bool> done{false};
    std::atomic<int> answer{0};
    std::thread worker([&] {
        answer = ShowMessage(nullptr, "下载失败,是否重试?", MB_YESNO, 1, "下载");
        done = true;
        plat::PostMessage(nullptr, 0);  // wakes the loop, which waits for other threads
    });
    EXPECT_TRUE(plat::EventLoop::Get().RunUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(answer.load(), IDNO);
    EXPECT_EQ(shownOn, ui);
    const auto rec = Records();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].caption, "下载");
    EXPECT_EQ(rec[0].text, "下载失败,是否重试?");
    EXPECT_TRUE(rec[0].scripted);
}

TEST_F(MessageBoxTest, SinkTakesTheCallsInstead) {
    std::string seen;
    SetMessageBoxSink([&](HWND, const std::string& text, UINT, const std::string& title) {
        seen = title + "|" + text;
        return static_cast<int>(IDRETRY);
    });
    EXPECT_EQ(ShowMessage(nullptr, "x", MB_RETRYCANCEL, 1), IDRETRY);
    EXPECT_EQ(seen, "穹岱汐|x");
    EXPECT_TRUE(Records().empty());
    SetMessageBoxSink(nullptr);
    ShowMessage(nullptr, "y");
    EXPECT_EQ(Records().size(), 1u);
}

}  // namespace
