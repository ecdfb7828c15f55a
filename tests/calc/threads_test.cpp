// One calculation object per thread: the UI object and a worker object compute
// different parameter sets at once without touching each other's results or the
// shared records.
#include <atomic>
#include <thread>

#include "calc_fixture.h"

namespace calctest {
namespace {

class ThreadTest : public EngineTest {};

// Both results are first computed alone; then the two objects repeat the same work at once for 30
// rounds, and each round must equal its reference exactly.
TEST_F(ThreadTest, UiAndWorkerObjectsComputeIndependently) {
    const auto bars = MakeBars(400, 21);
    Market().bars["600000"] = bars;
    const int kdj = engine_.GetIndexNo(0, "KDJ");
    const int cond = engine_.GetIndexNo(1, "MACD买入");
    ASSERT_GE(kdj, 0);
    ASSERT_GE(cond, 0);
    calc::tag_INDEXINFO* rec = engine_.GetIndexInfo(0, kdj);
    // The record's raw bytes are copied here so that the memcmp at the end notices a write to any
    // part of it.
    std::vector<char> recordBefore(reinterpret_cast<char*>(rec), reinterpret_cast<char*>(rec) + sizeof *rec);

    // Reference results, computed alone.
    auto compute = [&](calc::CCalcBase* c, const std::vector<float>& params) {
        // Only the third line is returned. It is copied into a vector before the lines are freed,
        // so the result outlives them. The 400 must match the number of bars loaded in the object.
        std::vector<float*> lines(3);
        for (auto& l : lines) l = c->AllocLine(400);
        EXPECT_EQ(c->Calculate(0, kdj, lines.data(), 3, params.data(), 3), 0) << c->LastError();
        std::vector<float> j(lines[2], lines[2] + 400);
        for (auto* l : lines) c->FreeLine(l);
        return j;
    };
    const std::vector<float> uiParams = {9, 3, 3}, workerParams = {20, 5, 4};
    // The lambda runs while the arguments are evaluated, so the bars are set before compute calls
    // Calculate.
    const auto uiWant = compute(calc_, [&] {
        calc_->SetData("600000", 1, 4, bars.data(), 400, 0, 0);
        return uiParams;
    }());
    calc::CCalcBase* alone = engine_.NewCalc();
    alone->LoadData("600000", 1, 4, -1, 0, 0);
    const auto workerWant = compute(alone, workerParams);
    engine_.DelCalc(alone);
    // If both parameter sets gave the same values, a mix-up between the two objects would go
    // unnoticed below.
    ASSERT_NE(uiWant, workerWant);

    std::atomic<bool> go{false};
    std::atomic<int> workerMismatch{0};
    // The worker makes its own object and then spins on go, so its rounds start only once the UI
    // thread is about to start its own.
    std::thread worker([&] {
        calc::CCalcBase* mine = engine_.NewCalc();
        while (!go.load()) std::this_thread::yield();
        for (int round = 0; round < 30; ++round) {
            if (mine->LoadData("600000", 1, 4, -1, 0, 0) != 400) ++workerMismatch;
            if (compute(mine, workerParams) != workerWant) ++workerMismatch;
            // A condition formula runs on the same object between the parameter rounds, so the
            // next round also shows that it left nothing behind.
            float* line = mine->AllocLine(400);
            float* lines[1] = {line};
            if (mine->Calculate(1, cond, lines, 1, nullptr, 0) != 0) ++workerMismatch;
            mine->FreeLine(line);
        }
        engine_.DelCalc(mine);
    });
    go.store(true);
    int uiMismatch = 0;
    for (int round = 0; round < 30; ++round) {
        calc_->SetData("600000", 1, 4, bars.data(), 400, 0, 0);
        if (compute(calc_, uiParams) != uiWant) ++uiMismatch;
    }
    // The join comes before the counts and the shared record are read, so no worker round is still
    // running then.
    worker.join();
    EXPECT_EQ(uiMismatch, 0);
    EXPECT_EQ(workerMismatch.load(), 0);
    // The per-call parameters never reached the shared record.
    EXPECT_EQ(std::memcmp(recordBefore.data(), rec, sizeof *rec), 0);
}

// The worker keeps calculating one formula while this thread adds others to the same engine.
TEST_F(ThreadTest, FormulasAddedWhileAWorkerComputes) {
    const auto bars = MakeBars(200, 2);
    Market().bars["600000"] = bars;
    const int macd = engine_.GetIndexNo(0, "MACD");
    calc::tag_INDEXINFO* macdRec = engine_.GetIndexInfo(0, macd);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::thread worker([&] {
        calc::CCalcBase* mine = engine_.NewCalc();
        mine->LoadData("600000", 1, 4, -1, 0, 0);
        std::vector<float*> lines(3);
        for (auto& l : lines) l = mine->AllocLine(200);
        const float p[3] = {12, 26, 9};
        while (!stop.load())
            if (mine->Calculate(0, macd, lines.data(), 3, p, 3) != 0) ++failures;
        for (auto* l : lines) mine->FreeLine(l);
        engine_.DelCalc(mine);
    });
    // This adds W0 to W19, each with its own window: W0 averages over 1 bar, W19 over 20.
    for (int i = 0; i < 20; ++i)
        engine_.AddFormulaText("FORMULA W" + std::to_string(i) + "\nTYPE 0\nCODE\nMA(C," + std::to_string(i + 1) +
                               ");\nEND\n");
    stop.store(true);
    worker.join();
    EXPECT_EQ(failures.load(), 0);
    // The address itself is compared: adding formulas must not move existing records, because
    // callers hold pointers to them.
    EXPECT_EQ(engine_.GetIndexInfo(0, macd), macdRec);
}

}  // namespace
}  // namespace calctest
