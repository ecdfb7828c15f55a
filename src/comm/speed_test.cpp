/*
 * Drives the speed-test dialog from timers on the window's own thread. Timer 1 fires once after
 * opening and calls StartTest, which runs the first pass; timer 2 repeats RunPass until no host is
 * left, then EndTest restores the buttons. records_ runs parallel to the current host list, index
 * for index, and ranking_ is rebuilt from it after each pass; FillList draws from both. Whatever
 * switches the list must therefore resize records_ and drop ranking_ before the next drawing.
 */
#include "comm/speed_test.h"

#include <cinttypes>
#include <cstdio>

#include "comm/comm_settings_dlg.h"
#include "comm/net_areas.h"
#include "core/message_box.h"
#include "libs/gear/list_export.h"
#include "platform/ctl_listview.h"
#include "platform/ctl_tab.h"
#include "platform/filedlg.h"
#include "platform/process.h"
#include "platform/thread.h"

const char* SpeedRatingWord(std::int64_t c) {
    // Lower is better, and each bound belongs to the slower word: 49 is still 非常好, 50 is already
    // 较好, and 500 or more falls through to the last line.
    if (c < 50) return "(非常好)";
    if (c < 100) return "(较好)";
    if (c < 300) return "(一般)";
    if (c < 500) return "(较慢)";
    return "(非常慢)";
}

std::vector<SpeedRank> RankSpeedRecords(const HostList& list, const std::vector<SpeedTestRecord>& records) {
    std::vector<SpeedRank> out;
    // Host and record are matched by index, so only the stretch that both sequences cover is
    // ranked.
    const int n = std::min<int>(list.Count(), static_cast<int>(records.size()));
    for (int i = 0; i < n; ++i) {
        const HostEntry& h = list.hosts[static_cast<std::size_t>(i)];
        if (!HostInCurrentArea(h.areas)) continue;
        const SpeedTestRecord& r = records[static_cast<std::size_t>(i)];
        SpeedRank k;
        k.host = i;
        // A score of -1 leaves load and composite at kNoAnswer. The host still gets an entry, and
        // as kNoAnswer is the largest 32-bit value it sorts behind the hosts that answered.
        const int score = r.delay != kNoAnswer ? ProbeScore(r.numerator, r.denominator, r.delay, static_cast<int>(h.weight)) : -1;
        if (score >= 0) {
            k.load = ProbeLoadPercent(r.numerator, r.denominator);
            k.composite = score;
        }
        // Inserting before the first strictly greater composite keeps ties in list order: with 40
        // and 90 in place, a second 40 goes between them.
        auto at = std::find_if(out.begin(), out.end(), [&](const SpeedRank& o) { return o.composite > k.composite; });
        out.insert(at, k);
    }
    return out;
}

namespace {

plat::DialogTemplate SpeedTemplate() {
    using D = HostSpeedTestDlg;
    plat::DialogTemplate t;
    t.caption = "主站测速";
    t.size = plat::Size{500, 400};
    t.Add(plat::kind::Tab, D::kTabId, "", 0, plat::Rect{10, 8, 490, 32});
    t.Add(plat::kind::ListView, D::kListId, "", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER,
          plat::Rect{10, 34, 490, 300});
    t.AddStatic(D::kHintId, "选择合适的服务器(请使用排名靠前的服务器),不排除有网络瞬间变化造成不准情况",
                plat::Rect{10, 306, 490, 326});
    t.AddStatic(D::kStatusId, "", plat::Rect{10, 330, 490, 350});
    t.AddButton(D::kStartId, "开始测试", plat::Rect{10, 362, 100, 388});
    t.AddButton(D::kReportId, "生成报告", plat::Rect{106, 362, 196, 388});
    t.AddDefButton(D::kUseId, "使用所选", plat::Rect{304, 362, 394, 388});
    t.AddButton(D::kBackId, "返回", plat::Rect{400, 362, 490, 388});
    return t;
}

}  // namespace

HostSpeedTestDlg::HostSpeedTestDlg(plat::Window* parent) : plat::Dialog(SpeedTemplate(), parent) {
    OnCommandId(kStartId, BN_CLICKED, [this] { StartTest(); });
    OnCommandId(kReportId, BN_CLICKED, [this] { WriteReport(); });
    OnCommandId(kUseId, BN_CLICKED, [this] { UseSelection(); });
    OnCommandId(kBackId, BN_CLICKED, [this] { EndDialog(IDCANCEL); });
    OnNotifyId(kListId, NM_DBLCLK, [this](plat::NmHdr&) -> LRESULT {
        // Mirrors the hidden button: only mode 0 lets the user pick a host to log in with.
        if (mode == 0) UseSelection();
        return 0;
    });
    OnNotifyId(kTabId, TCN_SELCHANGE, [this](plat::NmHdr&) -> LRESULT {
        const int sel = GetItemSel(kTabId);
        mode = sel >= 0 ? sel : 0;
        ShowItem(kUseId, mode == 0);
        // The new mode may use a list of another length, and ranking_ still holds indexes into the
        // previous one. Emptying it makes FillList show the untested placeholders.
        records_.assign(static_cast<std::size_t>(List().Count()), SpeedTestRecord{});
        ranking_.clear();
        FillList();
        return 0;
    });
}

int HostSpeedTestDlg::ListKind() const {
    if (mode == 1) return 3;
    if (mode == 2) return g_CommSettingsConfig.level2Account ? 5 : 2;
    return mainKind;
}

const HostList& HostSpeedTestDlg::List() const { return g_HostLists.Kind(ListKind()); }

BOOL HostSpeedTestDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (auto* tab = ItemAs<plat::TabControl>(kTabId)) tab->AddItem("行情主站测速");
    SetItemSel(kTabId, mode);
    if (auto* lv = ItemAs<plat::ListView>(kListId)) {
        lv->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        lv->InsertColumn(0, "主站名称", LVCFMT_LEFT, 155);
        lv->InsertColumn(1, "权重", LVCFMT_LEFT, 40);
        lv->InsertColumn(2, "网络延时(ms)", LVCFMT_LEFT, 85);
        lv->InsertColumn(3, "主站负载(%)", LVCFMT_LEFT, 80);
        lv->InsertColumn(4, "综合值", LVCFMT_LEFT, 90);
    }
    ShowItem(kUseId, mode == 0);
    records_.assign(static_cast<std::size_t>(List().Count()), SpeedTestRecord{});
    FillList();
    // A pass blocks this thread while it waits for probes, so the first one is left to a timer
    // instead of delaying the opening of the dialog.
    SetTimer(1, 100);
    return TRUE;
}

void HostSpeedTestDlg::OnTimer(UINT_PTR id) {
    if (id == 1) {
        KillTimer(1);
        StartTest();
    } else if (id == 2) {
        // Timer 2 keeps firing until EndTest kills it, so each tick is one pass.
        if (!RunPass()) EndTest();
    }
    plat::Dialog::OnTimer(id);
}

void HostSpeedTestDlg::StartTest() {
    // A second start during a test would wipe the records that the running passes build on.
    if (testing_) return;
    testing_ = true;
    EnableItem(kStartId, false);
    EnableItem(kReportId, false);
    EnableItem(kTabId, false);
    SetItemText(kStartId, "测试中..");
    SetItemText(kStatusId, "请您耐心等待测试结果...");
    records_.assign(static_cast<std::size_t>(List().Count()), SpeedTestRecord{});
    // The first pass runs at once; the timer is needed only when it leaves hosts over.
    if (RunPass()) SetTimer(2, 500);
    else EndTest();
}

void HostSpeedTestDlg::EndTest() {
    KillTimer(2);
    testing_ = false;
    EnableItem(kStartId, true);
    EnableItem(kReportId, true);
    EnableItem(kTabId, true);
    SetItemText(kStartId, "开始测试");
    SetItemText(kStatusId, "");
}

bool HostSpeedTestDlg::RunPass() {
    const HostList& list = List();
    const int kind = ListKind();
    // Hosts beyond kProbeSlots are not probed. The closing loop uses the same limit, so they do
    // not keep the test running either.
    const int n = std::min({list.Count(), kProbeSlots, static_cast<int>(records_.size())});
    ProbeBatch batch;
    const ProbeRoute route = CurrentProbeRoute();
    int started = 0;
    for (int i = 0; i < n && started < kMaxPerPass; ++i) {
        SpeedTestRecord& r = records_[static_cast<std::size_t>(i)];
        const HostEntry& h = list.hosts[static_cast<std::size_t>(i)];
        if (r.started || !HostInCurrentArea(h.areas)) continue;
        r = SpeedTestRecord{};
        // Set before the launch, so each host gets one attempt per test. If the launch fails, the
        // host does not count towards the three of this pass and is listed as timed out.
        r.started = true;
        // The probe works on its own copies of kind, host and route and does not read the dialog's
        // list from its thread.
        if (batch.Start(i, [kind, copy = h, route](int index, ProbeResult* out) {
                return ProbeHostOfKind(kind, copy, index, out, route);
            })) {
            ++started;
            plat::SleepUnlessStopped(1);
        }
    }
    // Any code other than 1 leaves delay at kNoAnswer, which the ranking treats as no answer.
    auto take = [&](int index, int code, const ProbeResult& res) {
        SpeedTestRecord& r = records_[static_cast<std::size_t>(index)];
        if (code != 1) return;
        r.numerator = res.load;
        r.denominator = res.capacity;
        r.delay = res.answerTime;
    };
    // At most three waits, so with the default passWaitMs of 2000 this loop holds the window for
    // up to about 6 seconds. A wait that times out uses up one of them.
    for (int w = 0; w < kMaxPerPass && batch.RunningCount() > 0; ++w) {
        int index = -1, code = 0;
        ProbeResult res;
        if (!batch.WaitAny(passWaitMs, &index, &code, &res)) continue;
        take(index, code, res);
    }
    // Results still handed over here go through take as well, so the ranking has to be built after
    // this call.
    batch.Finish(300, take);
    ranking_ = RankSpeedRecords(list, records_);
    FillList();
    SetItemSel(kListId, 0);
    // Applies the same area test as the launch loop. A pass marks at least one host while any is
    // left, so the test ends: seven eligible hosts take passes of 3, 3 and 1.
    for (int i = 0; i < n; ++i)
        if (!records_[static_cast<std::size_t>(i)].started && HostInCurrentArea(list.hosts[static_cast<std::size_t>(i)].areas))
            return true;
    return false;
}

void HostSpeedTestDlg::FillList() {
    auto* lv = ItemAs<plat::ListView>(kListId);
    if (!lv) return;
    lv->SetRedraw(FALSE);
    lv->DeleteAllItems();
    const HostList& list = List();
    if (ranking_.empty()) {
        for (int i = 0; i < list.Count(); ++i) {
            const HostEntry& h = list.hosts[static_cast<std::size_t>(i)];
            if (!HostInCurrentArea(h.areas)) continue;
            const int row = lv->InsertItem(lv->GetItemCount(), h.name, 1);
            // Rows are filtered here and sorted below, so the row number is not the host index.
            // UseSelection reads the index back from the item data.
            lv->SetItemData(row, i);
            lv->SetItemText(row, 1, std::to_string(h.weight));
            for (int c = 2; c <= 4; ++c) lv->SetItemText(row, c, "....");
        }
    } else {
        for (const SpeedRank& k : ranking_) {
            const HostEntry* h = list.At(k.host);
            if (!h || static_cast<std::size_t>(k.host) >= records_.size()) continue;
            const SpeedTestRecord& r = records_[static_cast<std::size_t>(k.host)];
            const bool answered = k.composite != kNoAnswer;
            const int row = lv->InsertItem(lv->GetItemCount(), h->name, answered ? 1 : 2);
            lv->SetItemData(row, k.host);
            lv->SetItemText(row, 1, std::to_string(h->weight));
            if (!answered) {
                lv->SetItemText(row, 2, "--");
                lv->SetItemText(row, 3, "--");
                // A started host without an answer timed out; one that a later pass has yet to
                // reach shows only dashes.
                lv->SetItemText(row, 4, r.started ? "连接超时" : "--");
                continue;
            }
            lv->SetItemText(row, 2, std::to_string(r.delay));
            lv->SetItemText(row, 3, std::to_string(k.load));
            lv->SetItemText(row, 4, std::to_string(k.composite) + SpeedRatingWord(k.composite));
        }
    }
    lv->SetRedraw(TRUE);
}

void HostSpeedTestDlg::UseSelection() {
    const int sel = GetItemSel(kListId);
    if (sel < 0) {
        ShowMessage(GetSafeHwnd(), "请在列表中选择合适的主站登录!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Callers read chosenHost after IDOK; it is an index into the list of the current mode.
    chosenHost = static_cast<int>(ItemData(kListId, sel));
    EndDialog(IDOK);
}

void HostSpeedTestDlg::WriteReport() {
    auto* lv = ItemAs<plat::ListView>(kListId);
    if (!lv) return;
    plat::FileDialog fd(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "文本文件(*.txt)|*.txt||", this);
    if (fd.DoModal() != IDOK) return;
    const std::string path = fd.GetPathName();
    // The export takes the rows as they are listed now; if it fails, the method ends without a
    // message.
    if (!gear::ListCtrl2Txt(*lv, path)) return;
    if (ShowMessage(GetSafeHwnd(), "导出成功,是否打开此文件?", MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        plat::OpenWithDesktop(path);  // an argument, never a shell line
}
