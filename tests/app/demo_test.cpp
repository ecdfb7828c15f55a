// The demo as a user starts it: the built qova with --demo and --snapshot, once
// on the offscreen platform and once under a virtual X server. It must start
// its own simulated host, log in to it, show the maximised frame with the quote
// grid listing the host's instruments with their last prices, exit 0 and leave
// no host behind.
// These two run as the CTest tests DemoOffscreen and DemoUnderXvfb (label
// demo), which set QOVA_DEMO_TEST; elsewhere they are skipped.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostsim/synthetic_market.h"
#include "platform/bitmap.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

struct Report {
    std::map<std::string, std::string> fields;
    std::vector<std::string> boxes;
    struct Row {
        int market = -1;
        std::string code, name;
        double last = 0;  // 0: no quote yet ("-")
    };
    std::vector<Row> rows;
    struct StatusRow {
        int row = -1, market = -1;
        std::string code, last, name;  // "-" for an unused row or a price not yet in
    };
    std::vector<StatusRow> status;
};

Report ReadReport(const std::string& path) {
    Report r;
    std::istringstream in(qtest::ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
        if (key == "box") {
            r.boxes.push_back(value);
        } else if (key == "row") {
            std::istringstream f(value);
            Report::Row row;
            std::string last;
            f >> row.market >> row.code >> last;
            if (last != "-") row.last = std::atof(last.c_str());
            std::getline(f >> std::ws, row.name);
            r.rows.push_back(row);
        } else if (key == "status") {
            std::istringstream f(value);
            Report::StatusRow row;
            std::string market;
            f >> row.row >> market >> row.code >> row.last;
            row.market = market == "-" ? -1 : std::atoi(market.c_str());
            std::getline(f >> std::ws, row.name);
            r.status.push_back(row);
        } else {
            r.fields[key] = value;
        }
    }
    return r;
}

bool ProcessGone(int pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

void RunDemo(const std::string& mode) {
    if (!std::getenv("QOVA_DEMO_TEST")) GTEST_SKIP() << "run by the CTest tests of label demo";
    const std::string qova = std::string(QOVA_BINARY_DIR) + "/bin/qova";
    ASSERT_TRUE(plat::FileExists(qova)) << qova;
    qtest::TempDir appDir;
    const std::string picture = (qtest::ArtifactDir() / ("demo_" + mode + ".png")).string();
    const std::string report = (qtest::ArtifactDir() / ("demo_" + mode + ".txt")).string();
    std::remove(picture.c_str());
    std::remove(report.c_str());

    std::vector<std::string> argv;
    if (mode == "offscreen")
        argv = {"env", "QT_QPA_PLATFORM=offscreen"};
    else
        argv = {"xvfb-run", "-a", "env", "-u", "QT_QPA_PLATFORM"};
    argv.insert(argv.end(), {qova, "--demo", "--appdir", appDir.str(), "--snapshot", picture});
    plat::Process run;
    std::string error;
    ASSERT_TRUE(plat::StartProgram(argv, {}, &run, &error)) << error;
    int code = -1;
    if (!run.Wait(120000, &code)) {
        run.Terminate();
        run.Wait(5000);
        FAIL() << "qova --demo did not end within 120 s";
    }
    EXPECT_EQ(code, 0);

    ASSERT_TRUE(plat::FileExists(report)) << "no report beside the picture";
    const Report r = ReadReport(report);
    EXPECT_EQ(r.fields.at("title"), "穹岱汐集成版证券分析交易系统V5.81");
    EXPECT_EQ(r.fields.at("view"), "Grid");
    EXPECT_EQ(r.fields.at("maximised"), "1");
    EXPECT_EQ(r.boxes, (std::vector<std::string>{"风险揭示：本程序为穹岱汐软件内部测试版本，仅供测试软件BUG或演示功能之用。"}));

    plat::Bitmap png;
    ASSERT_TRUE(png.LoadFile(picture));
    EXPECT_EQ(std::to_string(png.Width()) + "x" + std::to_string(png.Height()), r.fields.at("frame"))
        << "the picture is the frame's screen";

    // The rows are the demo market's (seed 1, 120 instruments an exchange), by code and name.
    const hostsim::SyntheticMarket market(1, 120);
    ASSERT_GE(r.rows.size(), 20u);
    // The quote grid shows the host's last prices: the demo host's prices stay
    // within 2% of the previous close all day.
    int priced = 0;
    for (const Report::Row& row : r.rows) {
        SCOPED_TRACE(row.code);
        const hostsim::SynthInstrument* s = market.Find(row.market, row.code.c_str());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(row.name, plat::GbkToUtf8(s->nameGbk));
        if (row.last <= 0) continue;
        ++priced;
        EXPECT_GE(row.last, s->prevClose * 0.98 - 0.011);
        EXPECT_LE(row.last, s->prevClose * 1.02 + 0.011);
    }
    EXPECT_GE(priced, 10) << "rows with a last price from the host";

    // The status bar's six rows as a new user's options give them (the fourth is
    // unused), each with its last price from the host.
    struct Want {
        int market;
        const char *code, *name;
    };
    const Want want[6] = {{1, "999999", "上证"}, {0, "399001", "深证"}, {0, "399005", "中小"},
                          {-1, "-", ""},         {0, "399300", "沪深"}, {0, "399006", "创业"}};
    ASSERT_EQ(r.status.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const Report::StatusRow& row = r.status[static_cast<std::size_t>(i)];
        SCOPED_TRACE("status row " + std::to_string(i));
        EXPECT_EQ(row.row, i);
        EXPECT_EQ(row.market, want[i].market);
        EXPECT_EQ(row.code, want[i].code);
        EXPECT_EQ(row.name, want[i].name);
        if (want[i].market < 0) {
            EXPECT_EQ(row.last, "-");
            continue;
        }
        const hostsim::SynthInstrument* s = market.Find(want[i].market, want[i].code);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(row.last, "-") << "no quote from the host";
        const double last = std::atof(row.last.c_str());
        EXPECT_GE(last, s->prevClose * 0.98 - 0.011);
        EXPECT_LE(last, s->prevClose * 1.02 + 0.011);
    }

    // The host of the run has ended with it.
    const int host = std::atoi(r.fields.at("host-pid").c_str());
    ASSERT_GT(host, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!ProcessGone(host) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ProcessGone(host)) << "qova-demohost " << host << " is still running";
}

TEST(Demo, Offscreen) { RunDemo("offscreen"); }
TEST(Demo, UnderXvfb) { RunDemo("xvfb"); }

}  // namespace
