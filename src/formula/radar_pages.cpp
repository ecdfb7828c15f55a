/*
 * Three option pages share one path: OnInitDialog copies the stored settings into the page's
 * fields and controls, clicks change only controls, fields or a working copy, and OnOK reads the
 * controls and writes through the pointers given to the constructor. Those pointers are not owned
 * and must outlive the sheet. The first page turns stored ratios into percentages and yuan into 万元
 * on the way in, and back again on the way out. The range page voids removed entries in its copy
 * and rebuilds the real list at the end. The sound controls are built, hooked, shown and read by
 * helpers that the two pages with sound share.
 */
#include "formula/radar_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "blocks/select_stock_dlg.h"
#include "blocks/user_blocks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "platform/ctl_listview.h"
#include "platform/filedlg.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/sound.h"
#include "platform/text.h"

const char* const kRadarPriorityText =
    "市场雷达优先级:\r\n\r\n 1.连续大量\r\n 2.停板预警\r\n 3.涨幅突破(跌幅跌破)\r\n 4.巨额成交\r\n 5.大量成交\r\n"
    " 6.单笔异涨(单笔异跌)\r\n 7.低开长阳(高开长阴)\r\n 8.出现大买挂盘(大卖挂盘)\r\n 9.创今日新高(创今日新低)\r\n";

namespace {

using namespace alert_sound;

// Wave text of a fixed field (GBK on disk) and back, cut to what the edit takes.
std::string WaveOf(const char (&field)[80]) {
    // The length is bounded by strnlen because a full field may carry no terminating zero.
    return plat::GbkToUtf8(std::string(field, strnlen(field, sizeof field)));
}
// Converts to GBK first, because the limit is in bytes of the stored field and not in characters:
// a Chinese character takes two bytes, so a path of 50 of them makes 100 bytes and is cut to 78.
void PutWave(char (&field)[80], const std::string& utf8) {
    std::string gbk = plat::Utf8ToGbk(utf8);
    if (gbk.size() > static_cast<std::size_t>(kWaveChars)) gbk.resize(kWaveChars);
    // Clearing all 80 bytes first removes the tail of a longer earlier path and, with at most 78
    // bytes copied, leaves at least two zero bytes at the end.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, gbk.data(), gbk.size());
}

// The sound rows every option page carries at `y`.
void AddSoundRows(plat::DialogTemplate& t, int y) {
    t.AddRadio(kNoneId, "无声音", plat::Rect{20, y, 110, y + 18}, true);
    t.AddRadio(kSpeakerId, "系统扬声器声音", plat::Rect{115, y, 245, y + 18}, false);
    t.AddRadio(kWaveId, "指定声音文件", plat::Rect{250, y, 370, y + 18}, false);
    t.AddEdit(kWaveEditId, plat::Rect{20, y + 24, 300, y + 46});
    t.AddButton(kBrowseId, "..", plat::Rect{306, y + 24, 336, y + 46});
    t.AddButton(kTestId, "测试", plat::Rect{342, y + 24, 392, y + 46});
}

// Gives the stored sound mode: 0 silent, 1 speaker, 2 wave file. With no radio checked the result
// is 0. The three radio ids must stay consecutive, since they are addressed as a range from
// kNoneId to kWaveId.
int SoundOf(const plat::Dialog& d) {
    const UINT r = d.GetCheckedRadio(kNoneId, kWaveId);
    return r == kWaveId ? 2 : r == kSpeakerId ? 1 : 0;
}
// The reverse of SoundOf: a stored mode other than 1 or 2 selects 无声音. The wave path is shown in
// each mode, so a path chosen earlier survives a switch to another sound. Callers run EnableWave
// afterwards, as nothing is enabled or disabled here.
void ShowSound(plat::Dialog& d, int sound, const std::string& wave) {
    d.CheckRadio(kNoneId, kWaveId, sound == 2 ? kWaveId : sound == 1 ? kSpeakerId : kNoneId);
    d.SetItemText(kWaveEditId, wave);
    if (auto* e = d.ItemAs<plat::Edit>(kWaveEditId)) e->SetLimitText(kWaveChars);
}
void EnableWave(plat::Dialog& d) {
    const bool on = SoundOf(d) == 2;
    d.EnableItem(kBrowseId, on);
    d.EnableItem(kTestId, on);
    d.EnableItem(kWaveEditId, on);
}
// Called from the page constructors, before the controls exist, so it only registers handlers.
// They hold a reference to the page and look up its controls when they run.
void HookSound(plat::Dialog& d) {
    for (UINT id : {kNoneId, kSpeakerId, kWaveId}) d.OnCommandId(id, BN_CLICKED, [&d] { EnableWave(d); });
    d.OnCommandId(kBrowseId, BN_CLICKED, [&d] {
        plat::FileDialog f(true, {}, {}, OFN_HIDEREADONLY, "声音文件(*.wav)|*.wav|全部类型|*.*||", &d);
        if (f.DoModal() == IDOK) d.SetItemText(kWaveEditId, f.GetPathName());
    });
    // The test plays the path now in the edit, saved or not. SND_ASYNC returns at once, so the
    // dialog stays usable while the sound runs.
    d.OnCommandId(kTestId, BN_CLICKED, [&d] {
        const std::string path = d.GetItemText(kWaveEditId);
        if (path.empty()) ShowMessage(nullptr, "请选择声音文件!", MB_OK | MB_ICONSTOP);
        else plat::PlaySound(path, SND_ASYNC);
    });
}

// strtod reads the leading number and yields 0 for empty or non-numeric text, so "5%" gives 5 and
// "abc" gives 0. RaiseToMinimum relies on this to catch blank fields.
float EditFloat(const plat::Dialog& d, UINT id) {
    return static_cast<float>(std::strtod(d.GetItemText(id).c_str(), nullptr));
}
// %g keeps six significant digits and drops trailing zeros, which hides the rounding left by the
// float conversions: a ratio of 0.012 times 100 is shown as 1.2.
std::string Shown(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
int Checked(const plat::Dialog& d, UINT id) { return d.IsChecked(id) == BST_CHECKED ? 1 : 0; }

plat::DialogTemplate OtherWarnTemplate() {
    using P = COtherWarnPage;
    plat::DialogTemplate t;
    t.caption = "雷达选项";
    t.size = plat::Size{420, 390};
    t.AddGroupBox(0, "雷达开关", plat::Rect{8, 6, 412, 84});
    t.AddCheck(P::kNewHighId, "创今日新高", plat::Rect{20, 24, 130, 42});
    t.AddCheck(P::kNewLowId, "创今日新低", plat::Rect{140, 24, 250, 42});
    t.AddCheck(P::kLimitId, "涨停跌停预警", plat::Rect{260, 24, 400, 42});
    t.AddCheck(P::kBigBidId, "出现大买挂盘", plat::Rect{20, 44, 130, 62});
    t.AddCheck(P::kBigAskId, "出现大卖挂盘", plat::Rect{140, 44, 250, 62});
    t.AddCheck(P::kLowOpenId, "低开长阳", plat::Rect{260, 44, 330, 62});
    t.AddCheck(P::kHighOpenId, "高开长阴", plat::Rect{332, 44, 408, 62});
    t.AddCheck(P::kBigVolOnId, "大量成交", plat::Rect{20, 64, 130, 82});
    t.AddGroupBox(0, "参数设置", plat::Rect{8, 88, 412, 262});
    struct Row {
        UINT check, edit;
        const char* label;
        const char* unit;
    };
    const Row rows[] = {{P::kRiseOnId, P::kRiseId, "涨幅突破临界比率:", "%"},
                        {P::kFallOnId, P::kFallId, "涨幅跌破临界比率:", "%"},
                        {P::kSingleOnId, P::kSingleId, "异常单笔涨跌比率:", "%"},
                        {P::kAmountOnId, P::kAmountId, "巨额成交门限值:", "万元"}};
    // Each row moves y down by 26. The four threshold rows start at 106, the share row follows at
    // 210 and the minute row at 236, ending at 258, just inside the group box that ends at 262.
    // Another row needs a taller box and a shift of what lies below.
    int y = 106;
    for (const Row& r : rows) {
        t.AddCheck(r.check, r.label, plat::Rect{20, y, 180, y + 20});
        t.AddEdit(r.edit, plat::Rect{184, y, 264, y + 22});
        t.AddStatic(0, r.unit, plat::Rect{268, y + 2, 310, y + 20});
        y += 26;
    }
    // This threshold has a label in place of a check box, so its edit is not tied to a tick; see
    // UpdateEnables.
    t.AddStatic(0, "量份额占流通盘", plat::Rect{38, y + 2, 180, y + 20});
    t.AddEdit(P::kBigVolId, plat::Rect{184, y, 264, y + 22});
    t.AddStatic(0, "%", plat::Rect{268, y + 2, 310, y + 20});
    y += 26;
    // The check box has no text because the two edits and the labels after it form one sentence:
    // with 5 and 3 it reads "5 分钟大量成交> 3 次为大量".
    t.AddCheck(P::kSeriesOnId, "", plat::Rect{20, y, 36, y + 20});
    t.AddEdit(P::kWindowId, plat::Rect{38, y, 78, y + 22});
    t.AddStatic(0, "分钟大量成交>", plat::Rect{82, y + 2, 184, y + 20});
    t.AddEdit(P::kCountId, plat::Rect{184, y, 224, y + 22});
    t.AddStatic(0, "次", plat::Rect{228, y + 2, 246, y + 20});
    t.AddStatic(0, "为大量", plat::Rect{250, y + 2, 310, y + 20});
    t.AddGroupBox(0, "其它设置", plat::Rect{8, 266, 412, 352});
    t.AddCheck(P::kPopupId, "弹出列表对话框", plat::Rect{20, 282, 160, 300});
    t.AddButton(P::kDefaultsId, "系统缺省设置", plat::Rect{300, 280, 404, 302});
    AddSoundRows(t, 304);
    t.AddStatic(0, "提示:单笔异常,巨额或大量成交等雷达项可能由于网络延时等原因不能监控到", plat::Rect{8, 358, 412, 384});
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// 雷达选项

COtherWarnPage::COtherWarnPage(RadarSettings* settings, int* historyMinutes)
    : plat::PropertyPage(OtherWarnTemplate()), settings_(settings), historyMinutes_(historyMinutes) {
    // Only switches that gate an edit are hooked here; the other check boxes are simply read when
    // the controls are collected.
    for (UINT id : {kRiseOnId, kFallOnId, kSingleOnId, kAmountOnId, kSeriesOnId})
        OnCommandId(id, BN_CLICKED, [this] { UpdateEnables(); });
    // Limits are applied when an edit loses the focus, not while typing, so that a half-typed "0."
    // is not replaced under the user's hands.
    for (UINT id : {kRiseId, kFallId, kSingleId, kAmountId, kBigVolId})
        OnCommandId(id, EN_KILLFOCUS, [this, id] { RaiseToMinimum(id); });
    OnCommandId(kDefaultsId, BN_CLICKED, [this] {
        // The controls are read first because SystemDefaults leaves the sound mode and the wave
        // path alone. Without this step ToControls would put back the sound the page was opened
        // with and lose a change made since. The engine's settings stay untouched until OnOK.
        FromControls();
        SystemDefaults();
        ToControls();
        UpdateEnables();
    });
    HookSound(*this);
}

BOOL COtherWarnPage::OnInitDialog() {
    plat::PropertyPage::OnInitDialog();
    const RadarSettings& s = *settings_;
    newHigh = s.newHigh;
    newLow = s.newLow;
    riseOn = s.riseOn;
    // Ratios are stored as fractions and edited as percentages: 0.05 becomes 5 here, and OnOK
    // multiplies by 0.01 to get 0.05 back. The same pair of factors serves the other percentage
    // fields.
    risePct = s.riseRatio * 100;
    fallOn = s.fallOn;
    fallPct = s.fallRatio * 100;
    singleOn = s.abnormalOn;
    singlePct = s.abnormalRatio * 100;
    amountOn = s.hugeTradeOn;
    // The stored amount is in yuan and the edit in 万元, so 1500000 is shown as 150.
    amountWan = s.hugeTrade * 0.0001f;
    bigVolOn = s.bigVolOn;
    bigVolPct = s.bigVolShare * 100;
    limitOn = s.limitAlert;
    seriesOn = s.minuteVolOn;
    window = s.minuteVolMinutes;
    count = s.minuteVolTrades;
    bigBid = s.bigBuyOrder;
    bigAsk = s.bigSellOrder;
    lowOpen = s.lowOpenRise;
    highOpen = s.highOpenFall;
    popup = s.popupList;
    sound = s.soundMode;
    wave = WaveOf(s.soundFile);
    ToControls();
    UpdateEnables();
    return TRUE;
}

// Writes the fields to the controls but does not adjust which are enabled, so callers follow it
// with UpdateEnables. A new field has to be added both here and in FromControls.
void COtherWarnPage::ToControls() {
    const std::pair<UINT, int> checks[] = {
        {kNewHighId, newHigh}, {kNewLowId, newLow},   {kRiseOnId, riseOn},     {kFallOnId, fallOn},
        {kSingleOnId, singleOn}, {kAmountOnId, amountOn}, {kBigVolOnId, bigVolOn}, {kLimitId, limitOn},
        {kSeriesOnId, seriesOn}, {kBigBidId, bigBid},   {kBigAskId, bigAsk},     {kLowOpenId, lowOpen},
        {kHighOpenId, highOpen}, {kPopupId, popup}};
    for (const auto& [id, v] : checks) CheckItem(id, v ? BST_CHECKED : BST_UNCHECKED);
    SetItemText(kRiseId, Shown(risePct));
    SetItemText(kFallId, Shown(fallPct));
    SetItemText(kSingleId, Shown(singlePct));
    SetItemText(kAmountId, Shown(amountWan));
    SetItemText(kBigVolId, Shown(bigVolPct));
    SetItemInt(kWindowId, window);
    SetItemInt(kCountId, count);
    ShowSound(*this, sound, wave);
}

// Takes what stands in the controls without checking it; the minimums are applied earlier, by
// RaiseToMinimum on the edits.
void COtherWarnPage::FromControls() {
    newHigh = Checked(*this, kNewHighId);
    newLow = Checked(*this, kNewLowId);
    riseOn = Checked(*this, kRiseOnId);
    fallOn = Checked(*this, kFallOnId);
    singleOn = Checked(*this, kSingleOnId);
    amountOn = Checked(*this, kAmountOnId);
    bigVolOn = Checked(*this, kBigVolOnId);
    limitOn = Checked(*this, kLimitId);
    seriesOn = Checked(*this, kSeriesOnId);
    bigBid = Checked(*this, kBigBidId);
    bigAsk = Checked(*this, kBigAskId);
    lowOpen = Checked(*this, kLowOpenId);
    highOpen = Checked(*this, kHighOpenId);
    popup = Checked(*this, kPopupId);
    risePct = EditFloat(*this, kRiseId);
    fallPct = EditFloat(*this, kFallId);
    singlePct = EditFloat(*this, kSingleId);
    amountWan = EditFloat(*this, kAmountId);
    bigVolPct = EditFloat(*this, kBigVolId);
    window = GetItemInt(kWindowId);
    count = GetItemInt(kCountId);
    sound = SoundOf(*this);
    wave = GetItemText(kWaveEditId);
}

// Works from the check boxes and not from the fields, which may be behind the screen until
// FromControls runs. The share edit kBigVolId is left out and stays editable whatever is ticked.
void COtherWarnPage::UpdateEnables() {
    EnableItem(kRiseId, Checked(*this, kRiseOnId) != 0);
    EnableItem(kFallId, Checked(*this, kFallOnId) != 0);
    EnableItem(kSingleId, Checked(*this, kSingleOnId) != 0);
    EnableItem(kAmountId, Checked(*this, kAmountOnId) != 0);
    EnableItem(kWindowId, Checked(*this, kSeriesOnId) != 0);
    EnableItem(kCountId, Checked(*this, kSeriesOnId) != 0);
    EnableWave(*this);
}

void COtherWarnPage::RaiseToMinimum(UINT id) {
    // The starting value is the minimum of the rise and fall edits, in percent. The amount's
    // minimum of 10 is in 万元, the unit of its edit.
    float minimum = 0.01f;
    if (id == kSingleId) minimum = 0.1f;
    else if (id == kAmountId) minimum = 10.0f;
    else if (id == kBigVolId) minimum = 0.001f;
    // Both sides are float, so a typed 0.1 equals the minimum 0.1f and is left as typed. An entry
    // of 0.05 for the single trade becomes 0.1, and a blank amount becomes 10.
    if (EditFloat(*this, id) < minimum) SetItemText(id, Shown(minimum));
}

void COtherWarnPage::SystemDefaults() {
    risePct = 5;
    fallPct = 5;
    singlePct = 1.2f;
    bigVolPct = 0.1f;
    amountWan = 150;
    window = 5;
    count = 3;
    riseOn = fallOn = amountOn = singleOn = bigVolOn = bigBid = bigAsk = lowOpen = highOpen = 1;
    newHigh = newLow = limitOn = seriesOn = 0;
    popup = 1;
}

void COtherWarnPage::OnOK() {
    if (GetSafeHwnd() == nullptr) return;  // never shown: nothing to store
    FromControls();
    RadarSettings& s = *settings_;
    s.newHigh = newHigh;
    s.newLow = newLow;
    s.riseOn = riseOn;
    s.riseRatio = risePct * 0.01f;
    s.fallOn = fallOn;
    s.fallRatio = fallPct * 0.01f;
    s.abnormalOn = singleOn;
    s.abnormalRatio = singlePct * 0.01f;
    s.hugeTradeOn = amountOn;
    // Back from 万元 to yuan: 150 is stored as 1500000.
    s.hugeTrade = amountWan * 10000;
    s.bigVolOn = bigVolOn;
    s.bigVolShare = bigVolPct * 0.01f;
    s.limitAlert = limitOn;
    s.minuteVolOn = seriesOn;
    s.minuteVolMinutes = window;
    s.minuteVolTrades = count;
    s.bigBuyOrder = bigBid;
    s.bigSellOrder = bigAsk;
    s.lowOpenRise = lowOpen;
    s.highOpenFall = highOpen;
    s.popupList = popup;
    s.soundMode = sound;
    PutWave(s.soundFile, wave);
    // The history must reach back at least as far as the window that is counted over it: with a
    // history of 5, a window of 7 raises it to 7 and a window of 3 leaves it at 5. The pointer may
    // be null, and the step is then skipped.
    if (historyMinutes_ && window > *historyMinutes_) *historyMinutes_ = window;
    plat::PropertyPage::OnOK();
}

// ---------------------------------------------------------------------------
// 其它设置 of the radar: range and own list

namespace {
plat::DialogTemplate WarnInfoTemplate() {
    using P = CWarnInfoPage;
    plat::DialogTemplate t;
    t.caption = "其它设置";
    t.size = plat::Size{420, 390};
    t.AddGroupBox(0, "监控范围", plat::Rect{8, 6, 200, 96});
    t.AddRadio(P::kAllId, "所有A股", plat::Rect{20, 24, 190, 42}, true);
    t.AddRadio(P::kZxgId, "自选股", plat::Rect{20, 46, 190, 64}, false);
    t.AddRadio(P::kOwnId, "自设监控品种", plat::Rect{20, 68, 190, 86}, false);
    t.Add(plat::kind::ListView, P::kListId, "", LVS_REPORT | LVS_NOCOLUMNHEADER | WS_BORDER,
          plat::Rect{8, 104, 200, 350});
    t.AddButton(P::kAddId, "添加", plat::Rect{8, 356, 68, 382});
    t.AddButton(P::kRemoveId, "删除", plat::Rect{74, 356, 134, 382});
    t.AddButton(P::kClearId, "清空", plat::Rect{140, 356, 200, 382});
    t.AddStatic(P::kPriorityId, "", plat::Rect{216, 10, 412, 250});
    return t;
}

// Reads a code that may fill its field without a terminating zero.
std::string CodeOf(const AlertStockRecord& r) { return std::string(r.code, strnlen(r.code, sizeof r.code)); }
}  // namespace

CWarnInfoPage::CWarnInfoPage(std::uint8_t* range, std::vector<RadarRangeRecord>* own)
    : plat::PropertyPage(WarnInfoTemplate()), range_(range), own_(own) {
    for (UINT id : {kAllId, kZxgId, kOwnId}) OnCommandId(id, BN_CLICKED, [this] { UpdateEnables(); });
    OnCommandId(kAddId, BN_CLICKED, [this] {
        // Tested before the picker opens, so that the user does not choose instruments for a list
        // that is already full.
        if (copy.size() >= static_cast<std::size_t>(kOwnListMax)) {
            ShowMessage(GetSafeHwnd(), "添加的品钟数超过限制.", MB_OK);
            return;
        }
        std::vector<int> chosen;
        // The callback can return many instruments, the built-in dialog at most one. Cancelling
        // leaves chosen empty, and AddChosen then changes nothing in the copy.
        if (chooseStocks) {
            chosen = chooseStocks();
        } else {
            CSelectStockDlg dlg(-1, this);
            if (dlg.DoModal() == IDOK && dlg.chosen >= 0) chosen.push_back(dlg.chosen);
        }
        AddChosen(chosen);
    });
    OnCommandId(kRemoveId, BN_CLICKED, [this] { RemoveSelected(); });
    OnCommandId(kClearId, BN_CLICKED, [this] { OnReset(); });
}

BOOL CWarnInfoPage::OnInitDialog() {
    plat::PropertyPage::OnInitDialog();
    range = *range_;
    // An unknown mode byte is shown as 自选股: a stored 7 checks kZxgId, and OnOK then writes 1.
    CheckRadio(kAllId, kOwnId, range == 0 ? kAllId : range == 1 ? kZxgId : range == 2 ? kOwnId : kZxgId);
    SetItemText(kPriorityId, kRadarPriorityText);
    // The column must exist before Fill, because a list in report view shows its items through
    // columns.
    if (auto* l = ItemAs<plat::ListView>(kListId)) l->InsertColumn(0, "", LVCFMT_LEFT, 170);
    copy = *own_;
    Fill();
    UpdateEnables();
    return TRUE;
}

void CWarnInfoPage::UpdateEnables() {
    const bool own = GetCheckedRadio(kAllId, kOwnId) == kOwnId;
    for (UINT id : {kListId, kAddId, kRemoveId, kClearId}) EnableItem(id, own);
}

// Rebuilds the list from the copy. Each row's item data is the running index of its instrument, or
// -1 when the lookup fails and the code stands in for the name. RemoveSelected depends on both
// forms to find the entry again.
void CWarnInfoPage::Fill() {
    auto* l = ItemAs<plat::ListView>(kListId);
    if (l == nullptr) return;
    l->DeleteAllItems();
    for (const RadarRangeRecord& r : copy) {
        if (r.market == -1 && r.code[0] == '\0') continue;  // voided
        const std::string code = CodeOf(r);
        const int index = g_pStockDataManager ? g_pStockDataManager->GetIndexByCode(code.c_str(), static_cast<std::uint8_t>(r.market)) : -1;
        const InstrumentRecord* s = index >= 0 ? g_pStockDataManager->GetStockByIndex(index) : nullptr;
        if (s) l->InsertItem(l->GetItemCount(), plat::GbkToUtf8(std::string(s->name, strnlen(s->name, sizeof s->name))),
                             static_cast<LPARAM>(index));
        else l->InsertItem(l->GetItemCount(), code, static_cast<LPARAM>(-1));
    }
}

void CWarnInfoPage::AddChosen(const std::vector<int>& indexes) {
    for (int index : indexes) {
        const InstrumentRecord* s = g_pStockDataManager ? g_pStockDataManager->GetStockByIndex(index) : nullptr;
        if (s == nullptr) continue;
        // An instrument is the same only if market and code both match, as one code can occur in
        // several markets. The record keeps the market signed, so the cast brings it back to
        // 0..255 before comparing. Since each accepted entry is already in the copy, a repeat
        // within the same selection is caught too.
        const bool known = std::any_of(copy.begin(), copy.end(), [&](const RadarRangeRecord& r) {
            return static_cast<std::uint8_t>(r.market) == s->market && CodeOf(r) == std::string(s->code, strnlen(s->code, sizeof s->code));
        });
        if (known) continue;
        RadarRangeRecord r{};
        // The record starts as zeros and one byte less than the field is copied, so the code stays
        // terminated.
        std::strncpy(r.code, s->code, sizeof r.code - 1);
        r.market = static_cast<std::int8_t>(s->market);
        copy.push_back(r);
    }
    Fill();
}

void CWarnInfoPage::RemoveSelected() {
    auto* l = ItemAs<plat::ListView>(kListId);
    if (l == nullptr) return;
    std::vector<int> rows = l->GetSelectedItems();
    // Sorting through reverse iterators gives descending order. Deleting from the bottom keeps the
    // remaining row numbers valid: for rows 2 and 5, removing 5 first leaves 2 where it was.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        const auto index = static_cast<int>(l->GetItemData(row));
        const InstrumentRecord* s = index >= 0 && g_pStockDataManager ? g_pStockDataManager->GetStockByIndex(index) : nullptr;
        const std::string shown = l->GetItemText(row, 0);
        for (RadarRangeRecord& r : copy) {
            // A row with a known instrument is matched by market and code. A row with item data -1
            // shows the code itself, so its text is compared instead.
            const bool same = s ? (static_cast<std::uint8_t>(r.market) == s->market &&
                                   CodeOf(r) == std::string(s->code, strnlen(s->code, sizeof s->code)))
                                : CodeOf(r) == shown;
            if (!same) continue;
            // The entry is blanked and not erased, so the vector is not shifted while it is
            // walked. Fill skips such entries and OnOK drops them because their code is empty.
            r = RadarRangeRecord{};
            r.market = -1;  // 255: voided
        }
        l->DeleteItem(row);
    }
}

// Empties the working copy and the visible list. The list behind own_ keeps its entries until OnOK
// replaces it.
void CWarnInfoPage::OnReset() {
    copy.clear();
    Fill();
}

void CWarnInfoPage::OnOK() {
    // A page that was never opened has an empty copy; going on would replace the saved own list
    // with nothing.
    if (GetSafeHwnd() == nullptr) return;
    const UINT r = GetCheckedRadio(kAllId, kOwnId);
    // Stored modes are 0 for all A shares, 1 for 自选股 and 2 for the own list; with no radio checked
    // the result is 1.
    range = r == kAllId ? 0 : r == kOwnId ? 2 : 1;
    *range_ = static_cast<std::uint8_t>(range);
    // The new list is collected separately and moved over the old one at the end. Each entry is
    // written afresh from the instrument found, so bytes other than code and market are zero.
    std::vector<RadarRangeRecord> rebuilt;
    for (const RadarRangeRecord& e : copy) {
        if (e.code[0] == '\0') continue;
        const std::string code = CodeOf(e);
        const InstrumentRecord* s =
            g_pStockDataManager ? g_pStockDataManager->GetStockByCode(code.c_str(), static_cast<std::uint8_t>(e.market)) : nullptr;
        if (s == nullptr) continue;  // the instrument is gone
        RadarRangeRecord n{};
        std::strncpy(n.code, s->code, sizeof n.code - 1);
        n.market = static_cast<std::int8_t>(s->market);
        rebuilt.push_back(n);
    }
    *own_ = std::move(rebuilt);
    plat::PropertyPage::OnOK();
}

// ---------------------------------------------------------------------------
// 其它设置 of the condition alerts: pop-up and sound

namespace {
plat::DialogTemplate OtherWarn2Template() {
    plat::DialogTemplate t;
    t.caption = "其它设置";
    t.size = plat::Size{420, 390};
    t.AddGroupBox(0, "预警提示", plat::Rect{8, 6, 412, 120});
    t.AddCheck(COtherWarn2Page::kPopupId, "弹出列表对话框", plat::Rect{20, 24, 200, 42});
    AddSoundRows(t, 50);
    return t;
}
}  // namespace

COtherWarn2Page::COtherWarn2Page(AlertOptionBlock* settings, int src)
    : plat::PropertyPage(OtherWarn2Template()), source(src), settings_(settings) {
    HookSound(*this);
}

std::string COtherWarn2Page::SrvWarnPath() const { return plat::JoinPath(g_HomePath, "srvwarn.dat"); }

BOOL COtherWarn2Page::OnInitDialog() {
    plat::PropertyPage::OnInitDialog();
    // With source 0 the values come from the settings block; otherwise settings_ is not touched
    // and the ini file supplies them. Keys missing there give a pop-up without sound.
    if (source == 0) {
        popup = settings_->popupList;
        sound = settings_->soundMode;
        wave = WaveOf(settings_->soundFile);
    } else {
        const std::string f = SrvWarnPath();
        popup = plat::GetProfileInt(f, "WARNOPT", "Popup", 1);
        sound = plat::GetProfileInt(f, "WARNOPT", "BeepFlag", 0);
        wave = plat::GetProfileString(f, "WARNOPT", "WavFile", "");
    }
    CheckItem(kPopupId, popup ? BST_CHECKED : BST_UNCHECKED);
    ShowSound(*this, sound, wave);
    EnableWave(*this);
    return TRUE;
}

void COtherWarn2Page::OnOK() {
    // Without a window the fields still hold their initial values, and storing them would switch
    // off pop-up and sound.
    if (GetSafeHwnd() == nullptr) return;
    popup = Checked(*this, kPopupId);
    sound = SoundOf(*this);
    wave = GetItemText(alert_sound::kWaveEditId);
    // Must pick the same store as OnInitDialog, with the same keys and mode numbers, or the page
    // would not show again what it saved.
    if (source == 0) {
        settings_->popupList = popup;
        settings_->soundMode = sound;
        PutWave(settings_->soundFile, wave);
    } else {
        const std::string f = SrvWarnPath();
        plat::WriteProfileString(f, "WARNOPT", "Popup", std::to_string(popup));
        plat::WriteProfileString(f, "WARNOPT", "BeepFlag", std::to_string(sound));
        plat::WriteProfileString(f, "WARNOPT", "WavFile", wave);
    }
    plat::PropertyPage::OnOK();
}
