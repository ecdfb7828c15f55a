// The program log: what start-up opens, the lines and their limits, the size
// limit, writers on two threads, and a run past midnight.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/startup/log_writer.h"
#include "config_fixture.h"
#include "core/message_box.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

class LogWriterTest : public cfgtest::ConfigTest {
protected:
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        plat::clock_control::SetVirtualLocal(2012, 2, 6, 23, 59, 58);
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            return DefaultMessageAnswer(flags);
        });
    }
    void TearDown() override {
        log.Close();
        g_Log.Close();
        SetMessageBoxSink({});
        plat::clock_control::SetReal();
        cfgtest::ConfigTest::TearDown();
    }
    std::string Read(const std::string& path) const { return plat::GbkToUtf8(qtest::ReadFile(path)); }

    LogWriter log;
    std::vector<std::string> boxes;
};

TEST_F(LogWriterTest, ADailyLogOpensWritesAndClosesWithItsLines) {
    ASSERT_EQ(log.Open(1, app.str(), "vuro"), 1);
    EXPECT_EQ(log.Path(), app.str() + "vuro_20120206.log");
    log.Printf("%s", "行情主站已连接");
    log.WriteLine("as it stands");
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(Read(app.str() + "vuro_20120206.log"),
              "日志开启时间:2012-02-06 23:59:58\r\n"
              "23:59:58 行情主站已连接\r\n"
              "as it stands\r\n"
              "日志关闭时间:23:59:58\r\n\r\n");
    // The file is GBK on disk.
    EXPECT_NE(qtest::ReadFile(app.str() + "vuro_20120206.log").find(plat::Utf8ToGbk("行情主站")), std::string::npos);
    log.Printf("%s", "closed: ignored");
    EXPECT_EQ(Read(app.str() + "vuro_20120206.log").find("ignored"), std::string::npos);
}

TEST_F(LogWriterTest, AFixedLogAppendsToWhatIsThere) {
    qtest::WriteFile(app.path() / "vuro.log", "old line\r\n");
    ASSERT_EQ(log.Open(0, app.str(), "vuro"), 1);
    log.Close();
    EXPECT_EQ(Read(app.str() + "vuro.log").rfind("old line\r\n日志开启时间:", 0), 0u);
}

TEST_F(LogWriterTest, AFolderWithoutSeparatorGetsTheFileInside) {
    const std::string folder = app.str() + "logs";  // no trailing separator, not there yet
    ASSERT_EQ(log.Open(1, folder, "vuro"), 1);
    log.Close();
    EXPECT_TRUE(std::filesystem::exists(folder + "/vuro_20120206.log"));
    EXPECT_FALSE(std::filesystem::exists(app.str() + "logsvuro_20120206.log"));
}

TEST_F(LogWriterTest, OnlyAFileLargerThan300MiBIsRefused) {
    const std::string path = app.str() + "vuro_20120206.log";
    for (const std::int64_t size : {LogWriter::kMaxBytes, LogWriter::kMaxBytes + 1}) {
        SCOPED_TRACE(size);
        boxes.clear();
        { std::ofstream(path, std::ios::trunc); }
        ASSERT_EQ(::truncate(path.c_str(), size), 0);  // sparse: costs no disk
        const int opened = log.Open(1, app.str(), "vuro");
        EXPECT_EQ(opened, size == 314572800 ? 1 : 0);
        EXPECT_EQ(boxes, size == 314572800 ? std::vector<std::string>{}
                                           : std::vector<std::string>{"日志文件已经超过300M了,请进行清除!"});
        EXPECT_EQ(log.IsOpen(), opened == 1);
        log.Close();
    }
}

TEST_F(LogWriterTest, ARunPastMidnightKeepsItsFirstFile) {
    ASSERT_EQ(log.Open(1, app.str(), "vuro"), 1);
    plat::clock_control::Advance(5000);  // 00:00:03 of the next day
    log.Printf("after midnight %d", 1);
    log.Close();
    EXPECT_FALSE(std::filesystem::exists(app.str() + "vuro_20120207.log"));
    const std::string text = Read(app.str() + "vuro_20120206.log");
    EXPECT_NE(text.find("00:00:03 after midnight 1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("日志关闭时间:00:00:03\r\n\r\n"), std::string::npos);
}

TEST_F(LogWriterTest, TextsFromOutsideKeepTheirPercentSigns) {
    g_Log.Open(1, app.str(), "vuro");
    InstallLogWriter();
    DataLog("100% %s %d %n");  // through the lower layers' log, never a format
    g_Log.Printf("%s", "%x");
    g_Log.Close();
    const std::string text = Read(app.str() + "vuro_20120206.log");
    EXPECT_NE(text.find("23:59:58 100% %s %d %n\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("23:59:58 %x\r\n"), std::string::npos);
}

TEST_F(LogWriterTest, ALongEntryGoesOnInLinesOfAtMost255BytesBetweenCharacters) {
    ASSERT_EQ(log.Open(1, app.str(), "vuro"), 1);
    // "a" then 200 two-byte characters: 401 GBK bytes; 246 fit after the prefix,
    // which would end inside a character (1 + 245 = half of the 123rd).
    std::string entry = "a";
    for (int i = 0; i < 200; ++i) entry += "股";
    log.Printf("%s", entry.c_str());
    log.Close();
    const std::string gbk = qtest::ReadFile(app.str() + "vuro_20120206.log");
    std::vector<std::string> lines;
    for (std::size_t p = 0, e; (e = gbk.find("\r\n", p)) != std::string::npos; p = e + 2) lines.push_back(gbk.substr(p, e - p));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].size(), 9u + 1 + 244) << "the piece stops before the broken character";
    EXPECT_EQ(plat::GbkToUtf8(lines[1]), "23:59:58 a" + std::string(entry.substr(1, 122 * 3)));
    EXPECT_EQ(plat::GbkToUtf8(lines[2]), "23:59:58 " + entry.substr(1 + 122 * 3));
    for (const std::string& l : lines) EXPECT_LE(l.size(), 255u);
}

TEST_F(LogWriterTest, TwoThreadsWriteWholeLinesAndACloseDoesNotCutOne) {
    ASSERT_EQ(log.Open(1, app.str(), "vuro"), 1);
    const std::string a(200, 'A'), b(200, 'B');
    std::thread t1([&] {
        for (int i = 0; i < 500; ++i) log.Printf("%s", a.c_str());
    });
    std::thread t2([&] {
        for (int i = 0; i < 500; ++i) log.Printf("%s", b.c_str());
    });
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        log.Close();
    });
    t1.join();
    t2.join();
    closer.join();
    const std::string text = qtest::ReadFile(app.str() + "vuro_20120206.log");
    std::size_t lines = 0, p = 0;
    for (std::size_t e; (e = text.find("\r\n", p)) != std::string::npos; p = e + 2) {
        const std::string l = text.substr(p, e - p);
        ++lines;
        if (l.empty() || l.rfind(plat::Utf8ToGbk("日志"), 0) == 0) continue;
        EXPECT_TRUE(l == "23:59:58 " + a || l == "23:59:58 " + b) << "line " << lines << " is torn";
    }
    EXPECT_EQ(p, text.size()) << "the file ends with a whole line";
    EXPECT_NE(text.find(plat::Utf8ToGbk("日志关闭时间:")), std::string::npos);
}

}  // namespace
