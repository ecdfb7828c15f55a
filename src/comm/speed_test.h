#pragma once
// "主站测速": probes the hosts of a list at most three at a time, ranks them by a
// composite of delay, load and weight, and lets the user log in with one.
#include <cstdint>
#include <string>
#include <vector>

#include "comm/host_list.h"
#include "comm/speed_probe.h"
#include "platform/dialog.h"

inline constexpr std::int32_t kNoAnswer = 0x7fffffff;

struct SpeedTestRecord {
    bool started = false;
    std::int32_t numerator = -1;   // load
    std::int32_t denominator = 0;  // capacity
    std::int32_t delay = kNoAnswer;
};

struct SpeedRank {
    int host = -1;
    std::int64_t load = kNoAnswer;       // per cent
    std::int64_t composite = kNoAnswer;
};

// The rating word of a composite value.
const char* SpeedRatingWord(std::int64_t composite);
// Ranking of the records (only hosts of the current area), ascending by composite;
// equal values keep the list's order. A capacity not above 0 counts as no answer.
std::vector<SpeedRank> RankSpeedRecords(const HostList& list, const std::vector<SpeedTestRecord>& records);

class HostSpeedTestDlg : public plat::Dialog {
public:
    static constexpr UINT kTabId = 32954, kListId = 1755, kStartId = 1592, kReportId = 1593;
    static constexpr UINT kUseId = 1871, kBackId = 1872, kStatusId = 1224, kHintId = 1225;
    static constexpr int kMaxPerPass = 3;

    explicit HostSpeedTestDlg(plat::Window* parent = nullptr);

    // List kind of mode 0 (one of the main-host lists).
    int mainKind = 0;
    int mode = 0;
    int chosenHost = -1;
    // Each wait of a pass for a probe thread (ms).
    DWORD passWaitMs = 2000;

    void StartTest();
    // One pass: up to three new probes; true while hosts remain untested.
    bool RunPass();
    void FillList();
    void UseSelection();
    void WriteReport();
    int ListKind() const;
    const std::vector<SpeedTestRecord>& Records() const { return records_; }
    const std::vector<SpeedRank>& Ranking() const { return ranking_; }
    bool Testing() const { return testing_; }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;

private:
    const HostList& List() const;
    void EndTest();

    std::vector<SpeedTestRecord> records_;
    std::vector<SpeedRank> ranking_;
    bool testing_ = false;
};
