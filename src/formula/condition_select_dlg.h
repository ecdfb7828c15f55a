#pragma once
// 条件选股: screens the instruments of a range by a list of screening formulas
// (type 1), each with its parameter values and period, joined by AND or OR, at
// the last bar or over a span of dates, and puts the hits into 条件股 or a
// chosen block. Condition lists are kept as ".cos" scheme files in the user
// folder. A modeless window of the frame; the run is a loop on the UI thread
// that pumps messages every second instrument so that 停止选股 works.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/progress.h"
#include "controls/small_controls.h"
#include "core/stock_kinds.h"
#include "formula/screen_range.h"
#include "platform/ctl_datetime.h"
#include "platform/dialog.h"

class CDescFormDlg;

#pragma pack(push, 1)
// One condition, the same in memory and in ".cos" files.
struct ConditionRecord {
    char acronym[14];          // the formula's acronym, GBK, NUL-terminated
    std::int32_t paramCount;   // the formula's count when the condition was added
    float values[16];          // int32 in version-0 files
    std::int32_t period;       // period index 0..11 (1分钟 .. 年线)
};
#pragma pack(pop)
static_assert(sizeof(ConditionRecord) == 86);
static_assert(offsetof(ConditionRecord, paramCount) == 14);
static_assert(offsetof(ConditionRecord, values) == 18);
static_assert(offsetof(ConditionRecord, period) == 82);

inline constexpr int kMaxConditions = 30;
inline constexpr int kMaxScreenStocks = 30000;
inline constexpr int kPeriodDay = 5;

// The twelve period names in display order.
extern const char* const kScreenPeriodNames[12];
// 日线, 周线, 月线, 多日线, 季线, 年线.
bool IsDayBasedPeriod(int period);

// ".cos": join byte (0 AND, 1 OR), version byte, two zero bytes, an int32
// count, then the records. Written through a temp file; false when it cannot be.
bool WriteConditionScheme(const std::string& path, int join, const std::vector<ConditionRecord>& conditions);
// Reads a scheme; version-0 values (int32) become floats. False (and *error
// set) for a file that cannot be opened, is shorter than its count says, or
// holds more than kMaxConditions conditions.
bool ReadConditionScheme(const std::string& path, int* join, std::vector<ConditionRecord>* conditions,
                         std::string* error);

// 选择选股方案文件: the scheme files of one kind in the user folder.
class CSchemeFileDlg : public plat::Dialog {
public:
    static constexpr UINT kListId = 1363;
    static constexpr UINT kDeleteId = 20;
    explicit CSchemeFileDlg(plat::Window* parent = nullptr);
    int kind = 0;        // 0 ".cos", 1 ".cus", 2 ".czs"
    std::string result;  // the chosen name with its extension

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    void FillList(int select);
};

class CConditionSelectDlg : public plat::Dialog {
public:
    static constexpr UINT kAddId = 1100, kDeleteId = 1101, kAndId = 1102, kOrId = 1103, kListId = 1105,
                          kPeriodId = 1106, kLoadId = 1107, kSaveId = 1108, kRunId = 1109, kProgressId = 1110,
                          kCountId = 1111, kHitsId = 1112, kToBlockId = 1113, kStatusId = 1114,
                          kPreciseId = 1336, kUpDownId = 1337, kRangeTextId = 1370, kUsageId = 1594,
                          kViewId = 1595, kChangeRangeId = 1605, kFormulaId = 1645, kHistoryId = 1863,
                          kStartId = 1237, kEndId = 1238, kGroupId = 4830;

    explicit CConditionSelectDlg(plat::Window* parent = nullptr);
    ~CConditionSelectDlg() override;

    // One run into a block (-1 条件股, -2 自选股, 0 and up the user blocks);
    // replace 1 rewrites it, 0 appends. 1 when the hits were written.
    int RunScreening(int block, int replace);

    RangeItem range[kScreenRangeMax] = {};
    int rangeCount = 0;

    const std::vector<ConditionRecord>& Conditions() const { return conditions_; }
    const std::vector<std::int16_t>& Results() const { return results_; }
    const std::vector<std::int16_t>& Stocks() const { return stocks_; }
    bool Running() const { return running_; }
    int CurrentFormula() const { return formula_; }
    CDescFormDlg* Panel() const { return panel_.get(); }
    PercentProgressCtrl& Progress() { return progress_; }
    // The formula remembered for the next opening.
    static int& RememberedFormula();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    void FormulaChanged();
    void PeriodChanged();
    void HistoryChecked();
    void AddCondition();
    void DeleteCondition();
    void SaveScheme();
    void LoadScheme();
    void ChangeRange();
    void ToBlock();
    void ShowRangeText();
    void ShowFormula(int set);
    void EnterRunning(bool enter);
    std::string ConditionLine(const ConditionRecord& c, bool loaded) const;
    int SelectedPeriod() const;
    void SetJoinEnabled();

    std::vector<ConditionRecord> conditions_;
    std::vector<std::int16_t> stocks_;
    std::vector<std::int16_t> results_;
    std::vector<int> formulaNumbers_;  // combo item -> formula number
    int formula_ = -1;
    int shownPeriod_ = kPeriodDay;
    bool running_ = false;
    bool finished_ = false;
    bool joinWasEnabled_ = false;
    std::unique_ptr<CDescFormDlg> panel_;
    PercentProgressCtrl progress_;
    ColorStatic status_;
    plat::DateTimePicker start_, end_;
};
