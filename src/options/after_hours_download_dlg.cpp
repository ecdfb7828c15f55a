/*
 * Downloads bars for many instruments by a chain of single requests, driven by window messages.
 * Start checks the input and builds the list of steps; SendNext asks for one date window of the
 * current step; OnReply checks the answer, has it written, moves to the next window or step and
 * calls SendNext again. A watchdog timer covers the wait for each reply. Every end of a run clears
 * both running_ and the global g_Downloading, and the connection's supervision may clear the
 * global first, which is how a lost link is told from a user's cancel.
 */
#include "options/after_hours_download_dlg.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/protocol_constants.h"
#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/reply_fields.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "core/bar_files.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "platform/ctl_basic.h"
#include "platform/text.h"

namespace {

// Both hooks are shared by all instances of the dialog; setting one replaces the previous one, and
// an empty hook is skipped.
std::function<void(plat::Window*)> g_ReceiverHook;
std::function<void()> g_HiddenModeHook;

// Typed in this order while the dialog is up, the about box opens its credits by itself.
constexpr UINT kHiddenKeys[] = {'Q', 'O', 'V', 'A'};

// Calendar spans of one request: the host answers at most 1000 bars, so day
// bars go three calendar years at a time and 5-minute bars (48 a day) two weeks.
constexpr int kDayWindowYears = 3;
constexpr int kMinuteWindowDays = 14;

using namespace std::chrono;

// Dates are plain integers, year * 10000 + month * 100 + day. The range alone would let 20080230
// through; ok() rejects it because February has no 30th.
bool ValidDate(int date) {
    const year_month_day d{year{date / 10000}, month{static_cast<unsigned>(date / 100 % 100)},
                           day{static_cast<unsigned>(date % 100)}};
    return date >= 19900101 && date <= 21001231 && d.ok();
}

// Goes through a day count, so month ends and leap years come out right: 20080228 plus 2 gives
// 20080301. The date passed in must be a valid one.
int AddDays(int date, int n) {
    const year_month_day d{year{date / 10000}, month{static_cast<unsigned>(date / 100 % 100)},
                           day{static_cast<unsigned>(date % 100)}};
    const year_month_day r{sys_days{d} + days{n}};
    return static_cast<int>(r.year()) * 10000 + static_cast<int>(static_cast<unsigned>(r.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(r.day()));
}

// The last day of the request window that starts at from.
int WindowEnd(int kind, int from, int to) {
    // Both ends of a window are included, hence the - 1. From 20080105, day bars run to 20101231
    // (the rest of the first year and two more) and 5-minute bars to 20080118, unless the end date
    // comes earlier.
    const int end = kind == 4 ? (from / 10000 + kDayWindowYears - 1) * 10000 + 1231 : AddDays(from, kMinuteWindowDays - 1);
    return std::min(end, to);
}

// Ordering key of a 5-minute bar: the day, then the minute of day.
long long MinuteKey(std::uint32_t date) {
    // The low 16 bits hold the packed day, the high 16 bits the minute. A minute of day is at most
    // 1439, so a factor of 10000 keeps the days apart: minute 570 of 20080105 gives 200801050570,
    // which needs more than 32 bits.
    return static_cast<long long>(MinuteDayToDate(static_cast<std::uint16_t>(date & 0xFFFFu))) * 10000 + (date >> 16);
}

plat::DialogTemplate DownloadTemplate() {
    using AH = AfterHoursDownloadDlg;
    plat::DialogTemplate t;
    t.caption = "盘后数据下载";
    t.size = plat::Size{380, 240};
    t.AddGroupBox(0xFFFF, "下载内容", plat::Rect{10, 8, 370, 122});
    t.AddCheck(AH::kDayCheckId, "日线数据", plat::Rect{22, 28, 130, 46});
    t.AddStatic(0xFFFF, "起始日期:", plat::Rect{150, 30, 220, 46});
    t.AddEdit(AH::kDayStartId, plat::Rect{222, 27, 320, 47}, ES_NUMBER);
    t.AddCheck(AH::kMinuteCheckId, "5分钟线数据", plat::Rect{22, 54, 130, 72});
    t.AddStatic(0xFFFF, "起始日期:", plat::Rect{150, 56, 220, 72});
    t.AddEdit(AH::kMinuteStartId, plat::Rect{222, 53, 320, 73}, ES_NUMBER);
    const std::string ext = (g_FundMarketName.empty() ? std::string("扩展市场") : g_FundMarketName) + "日线数据";
    t.AddCheck(AH::kExtDayCheckId, ext, plat::Rect{22, 80, 146, 98});
    t.AddStatic(0xFFFF, "起始日期:", plat::Rect{150, 82, 220, 98});
    t.AddEdit(AH::kExtStartId, plat::Rect{222, 79, 320, 99}, ES_NUMBER);
    t.AddStatic(AH::kEndTextId, "", plat::Rect{22, 102, 360, 118});
    t.AddStatic(AH::kStatusId, "请选择要下载的数据,然后按[开始下载]", plat::Rect{10, 134, 370, 152});
    t.AddProgress(AH::kProgressId, plat::Rect{10, 158, 370, 176});
    t.AddDefButton(AH::kStartId, "开始下载", plat::Rect{200, 200, 280, 226});
    t.AddButton(IDCANCEL, "关闭", plat::Rect{290, 200, 370, 226});
    return t;
}

// The length is bounded by the field, so a code that fills it without a NUL is not read past its
// end.
std::string CodeText(const InstrumentRecord* r) { return std::string(r->code, strnlen(r->code, sizeof(r->code))); }
std::string NameText(const InstrumentRecord* r) {
    return plat::GbkToUtf8(std::string_view(r->name, strnlen(r->name, sizeof(r->name))));
}

}  // namespace

void AfterHoursDownloadDlg::SetReceiverHook(std::function<void(plat::Window*)> hook) {
    g_ReceiverHook = std::move(hook);
}
void AfterHoursDownloadDlg::SetHiddenModeHook(std::function<void()> hook) { g_HiddenModeHook = std::move(hook); }

AfterHoursDownloadDlg::AfterHoursDownloadDlg(plat::Window* parent, bool startAtOnce)
    : plat::Dialog(DownloadTemplate(), parent), startAtOnce_(startAtOnce) {
    OnCommandId(kStartId, BN_CLICKED, [this] { Start(); });
}

BOOL AfterHoursDownloadDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // Registered before Start() can run below, so that the first reply already finds this window.
    if (g_ReceiverHook) g_ReceiverHook(this);
    keysMatched_ = 0;
    // The end date is settled once here; the checks in Start and every window of the run use this
    // value.
    end_ = ValidDate(g_DataDate) ? g_DataDate : GetTodayDate();
    CheckItem(kDayCheckId, BST_CHECKED);
    CheckItem(kMinuteCheckId, BST_UNCHECKED);
    // From the newest local day: that day is fetched again, whole.
    SetItemInt(kDayStartId, GetLastDayFileDate(nullptr, 0));
    // Without a local 5-minute file: the last 25 days, as far as those files reach back.
    const int lastMinute = GetLastMinuteFileDate(nullptr);
    SetItemInt(kMinuteStartId, ValidDate(lastMinute) ? lastMinute : AddDays(end_, -25));
    // The extended markets' day files come from their own host, only while it is online.
    const bool ext = g_HasDS && g_ExtHostOnline.load();
    CheckItem(kExtDayCheckId, ext ? BST_CHECKED : BST_UNCHECKED);
    SetItemInt(kExtStartId, GetLastDayFileDate(nullptr, 1));
    EnableItem(kExtDayCheckId, ext);
    EnableItem(kExtStartId, ext);
    char text[64];
    std::snprintf(text, sizeof text, "截止日期: %08d", end_);
    SetItemText(kEndTextId, text);
    if (startAtOnce_) Start();
    return TRUE;
}

// Steps keep an index instead of a pointer, and the record is looked up at each use. Null means
// there is no store or no such record, and callers must handle it.
InstrumentRecord* AfterHoursDownloadDlg::StepRecord(const Step& s) const {
    StockDataManager* store = g_pStockDataManager;
    if (store == nullptr) return nullptr;
    return s.extended ? store->GetExtStockByIndex(s.position) : store->GetStockRecord(s.market, s.position);
}

void AfterHoursDownloadDlg::SetIdle(bool idle) {
    for (UINT id : {kDayCheckId, kMinuteCheckId, kDayStartId, kMinuteStartId, kStartId}) EnableItem(id, idle);
    // The host may have come or gone during the run, so the extended controls follow its present
    // state, not the state at opening.
    const bool ext = idle && g_HasDS && g_ExtHostOnline.load();
    EnableItem(kExtDayCheckId, ext);
    EnableItem(kExtStartId, ext);
    // One button serves both purposes; OnCancel decides by running_ whether it stops the run or
    // closes the dialog.
    SetItemText(IDCANCEL, idle ? "关闭" : "取消");
}

void AfterHoursDownloadDlg::Start() {
    if (running_) return;
    const bool day = IsChecked(kDayCheckId) == BST_CHECKED, minute = IsChecked(kMinuteCheckId) == BST_CHECKED;
    // Checked again because the host can go offline while the dialog is open; the ticked box alone
    // is not enough.
    const bool ext = IsChecked(kExtDayCheckId) == BST_CHECKED && g_HasDS && g_ExtHostOnline.load();
    if (!day && !minute && !ext) {
        ShowMessage(hwnd(), "请选择要下载的数据!", MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    bool ok1 = true, ok2 = true, ok3 = true;
    dayFrom_ = GetItemInt(kDayStartId, &ok1);
    minuteFrom_ = GetItemInt(kMinuteStartId, &ok2);
    extFrom_ = GetItemInt(kExtStartId, &ok3);
    // Only the start dates of the chosen kinds are checked, so a bad date beside an unticked box
    // does not block the download.
    if ((day && (!ok1 || !ValidDate(dayFrom_) || dayFrom_ > end_)) ||
        (minute && (!ok2 || !ValidDate(minuteFrom_) || minuteFrom_ > end_)) ||
        (ext && (!ok3 || !ValidDate(extFrom_) || extFrom_ > end_))) {
        ShowMessage(hwnd(), "起始日期不对,请输入不晚于截止日期的日期,如20080105!", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    if (!g_MainHostOnline || !g_pRequestBuffer) {
        ShowMessage(hwnd(), "请先连接到行情主站!", MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    steps_.clear();
    if (StockDataManager* store = g_pStockDataManager) {
        // The two exchanges come first, with an instrument's day step directly before its minute
        // step; the extended instruments follow. Empty codes and local instruments get no step, so
        // Total() counts only what is to be requested.
        for (int m = 0; m < 2; ++m)
            for (int p = 0; p < store->GetCount(m); ++p) {
                const InstrumentRecord* r = store->GetStockRecord(m, p);
                if (r == nullptr || r->code[0] == '\0' || IsLocalStock(r)) continue;
                if (day) steps_.push_back({m, p, 4});
                if (minute) steps_.push_back({m, p, 0});
            }
        if (ext)
            for (int i = 0; i < store->GetExtCount(); ++i) {
                const InstrumentRecord* r = store->GetExtStockByIndex(StockDataManager::kExtBase + i);
                if (r != nullptr && r->code[0] != '\0') steps_.push_back({r->market, StockDataManager::kExtBase + i, 4, true});
            }
    }
    step_ = 0;
    done_ = 0;
    error_.clear();
    cancelled_ = false;
    running_ = true;
    g_Downloading = 1;
    SetIdle(false);
    if (auto* bar = ItemAs<plat::Progress>(kProgressId)) {
        // An empty step list still gets a range of 0 to 1 rather than an empty one.
        bar->SetRange(0, std::max(1, Total()));
        bar->SetPos(0);
    }
    // Zero means that the current step has no window yet; SendNext then puts in the start date of
    // its kind. With no steps at all, SendNext reports completion at once.
    windowFrom_ = 0;
    SendNext();
}

void AfterHoursDownloadDlg::ShowProgress() {
    if (auto* bar = ItemAs<plat::Progress>(kProgressId)) bar->SetPos(done_);
    if (step_ >= steps_.size()) return;
    const Step& s = steps_[step_];
    std::string line = s.extended ? "正在下载" + (g_FundMarketName.empty() ? std::string("扩展市场") : g_FundMarketName) + "日线数据 "
                       : s.kind == 4 ? "正在下载日线数据 " : "正在下载5分钟线数据 ";
    char count[48];
    // The count shown is the step in hand, not those finished: with done_ at 4 of 20 it reads
    // 5/20.
    std::snprintf(count, sizeof count, "第%d/%d个 ", done_ + 1, Total());
    line += count;
    if (const InstrumentRecord* r = StepRecord(s)) line += CodeText(r) + " " + NameText(r);
    SetItemText(kStatusId, line);
}

// Sends at most one request and returns; the reply brings control back here through OnReply. It
// also ends the run once step_ has passed the last step.
void AfterHoursDownloadDlg::SendNext() {
    if (!running_) return;
    if (step_ >= steps_.size()) {
        // Through: the day files hold this run's bars.
        running_ = false;
        g_Downloading = 0;
        KillTimer(kWatchdogTimer);
        if (auto* bar = ItemAs<plat::Progress>(kProgressId)) bar->SetPos(Total());
        char text[64];
        std::snprintf(text, sizeof text, "下载完成,共%d项", Total());
        SetItemText(kStatusId, text);
        SetIdle(true);
        if (startAtOnce_) EndDialog(IDOK);
        return;
    }
    const Step& s = steps_[step_];
    InstrumentRecord* r = StepRecord(s);
    RequestBuffer* rb = g_pRequestBuffer;
    if (r == nullptr) {
        // An instrument no longer in the store is passed over but counted as done, so step_ and
        // done_ stay level. The window is cleared so that the next step begins at its own start
        // date.
        ++step_, ++done_;
        windowFrom_ = 0;
        return SendNext();
    }
    // The link is tested before every request, since it can drop between two replies.
    if (!g_MainHostOnline || rb == nullptr) return Stop("行情连接被断开,下载中止!", false);
    if (s.extended && !g_ExtHostOnline.load()) return Stop("扩展行情主站连接被断开,下载中止!", false);
    const int from = s.extended ? extFrom_ : s.kind == 4 ? dayFrom_ : minuteFrom_;
    // A value other than zero was set by OnReply and continues the same step after the window just
    // written.
    if (windowFrom_ == 0) windowFrom_ = from;
    windowTo_ = WindowEnd(s.kind, windowFrom_, end_);
    ShowProgress();
    // A new id for each request lets OnReply tell the awaited answer from a late one; seqId_ keeps
    // it because the global may change with other requests.
    g_RequestSeqId = NextRequestId(&seqCounter_, kAfterHoursSeqKind);
    seqId_ = g_RequestSeqId;
    g_RequestTag = kAfterHoursTag;
    const auto from32 = static_cast<std::uint32_t>(windowFrom_), to32 = static_cast<std::uint32_t>(windowTo_);
    const int sent = s.extended ? rb->ExtReqDownloadBars(r, from32, to32, 4) : rb->ReqDownloadBars(r, from32, to32, s.kind);
    if (sent != 1) return Stop("下载请求发送失败,下载中止!", false);
    SetTimer(kWatchdogTimer, kWatchdogMs);
}

// Checks the whole reply before anything is written. The body is a 16-bit kind, a 32-bit byte
// length and the bars from offset 6. No bars at all also passes, so a window without trading does
// not stop the run.
bool AfterHoursDownloadDlg::ReplyIsSound(int kind, int from, int to) const {
    const ReplySource src = MainReply();
    if (src.length < 6) return false;
    if (wire::GetU16(src.body) != kind) return false;
    std::uint32_t length = 0;
    std::memcpy(&length, src.body + 2, 4);
    // The stated length must fit in the bytes received and be a whole number of records; the
    // copies in the loop rely on both.
    if (length > static_cast<std::uint32_t>(src.length - 6) || length % sizeof(BarRecord) != 0) return false;
    const std::size_t n = length / sizeof(BarRecord);
    long long previous = -1;
    for (std::size_t i = 0; i < n; ++i) {
        BarRecord b;
        std::memcpy(&b, src.body + 6 + i * sizeof(BarRecord), sizeof b);
        long long key = 0;
        int date = 0;
        if (kind == 4) {
            date = static_cast<int>(b.date);
            key = date;
            // Day files hold the prices as integers: low <= open, close <= high.
            std::uint32_t p[4];
            // The four price fields are declared as floats but carry integers here, so their bytes
            // are copied unconverted. This relies on open, high, low and close lying next to each
            // other in that order in BarRecord.
            std::memcpy(p, &b.open, sizeof p);
            const std::uint32_t open = p[0], high = p[1], low = p[2], close = p[3];
            if (low > high || open < low || open > high || close < low || close > high) return false;
        } else {
            date = MinuteDayToDate(static_cast<std::uint16_t>(b.date & 0xFFFFu));
            key = MinuteKey(b.date);
            // NaN would slip through the low/high comparison, because comparing with it is false;
            // hence the finite test first.
            if (!std::isfinite(b.open) || !std::isfinite(b.high) || !std::isfinite(b.low) || !std::isfinite(b.close) ||
                b.low > b.high)
                return false;
        }
        // Keys must rise strictly, so a repeated bar is refused like one out of order. The first
        // bar passes because previous starts at -1.
        if (!ValidDate(date) || date < from || date > to || key <= previous) return false;
        previous = key;
    }
    return true;
}

// The counterpart for the extended host, whose body also names the instrument: market at byte 0,
// code from byte 1, kind at 10, bar count at 12, bars from 14.
bool AfterHoursDownloadDlg::ExtReplyIsSound(const InstrumentRecord* r, int from, int to) const {
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(1));
    const std::uint8_t* body = ReplyBodyArea(1);
    // Capped at the size of the body area, so a larger length in the header cannot lead the reads
    // beyond it.
    const int length = std::min<int>(h.unpackedLength, static_cast<int>(proto::kReplyBodyArea));
    if (length < 14 || body[0] != r->market || std::strncmp(reinterpret_cast<const char*>(body + 1), r->code, 9) != 0)
        return false;
    if (wire::GetU16(body + 10) != 4) return false;
    const int n = wire::GetU16(body + 12);
    // The count is compared with the records that fit after the 14-byte head; a body of exactly 14
    // bytes allows 0 bars.
    if (n > (length - 14) / static_cast<int>(sizeof(BarRecord))) return false;
    int previous = -1;
    for (int i = 0; i < n; ++i) {
        BarRecord b;
        std::memcpy(&b, body + 14 + static_cast<std::size_t>(i) * sizeof(BarRecord), sizeof b);
        const int date = static_cast<int>(b.date);
        // Extended day files keep the prices as floats.
        if (!std::isfinite(b.open) || !std::isfinite(b.high) || !std::isfinite(b.low) || !std::isfinite(b.close) ||
            b.low > b.high)
            return false;
        if (!ValidDate(date) || date < from || date > to || date <= previous) return false;
        previous = date;
    }
    return true;
}

void AfterHoursDownloadDlg::OnReply(int connection) {
    if (!running_ || step_ >= steps_.size()) return;
    const Step s = steps_[step_];
    // Connection 1 is the extended host and 0 the main host; a reply on the other one is not for
    // this step.
    if (connection != (s.extended ? 1 : 0)) return;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(connection));
    // A reply with another id or tag is dropped before the timer is touched, so the watchdog keeps
    // running for the awaited one.
    if (h.seqId != seqId_ || h.tag != kAfterHoursTag) return;
    KillTimer(kWatchdogTimer);
    InstrumentRecord* r = StepRecord(s);
    if (r == nullptr) return Stop("下载的品种已不在代码表中,下载中止!", false);
    // The check comes before the decoder, so a bad reply stops the run with the bar files as the
    // previous windows left them.
    const bool sound = s.extended ? ExtReplyIsSound(r, windowFrom_, windowTo_) : ReplyIsSound(s.kind, windowFrom_, windowTo_);
    if (!sound) {
        char text[160];
        std::snprintf(text, sizeof text, "主站返回的%s数据有误(%s),下载中止!\n已下载的数据不受影响.",
                      s.kind == 4 ? "日线" : "5分钟线", CodeText(r).c_str());
        return Stop(text, false);
    }
    // The writer tells the user itself when a file cannot be written.
    if ((s.extended ? DecodeExtDownloadBars(r) : DecodeDownloadBars(r)) == 0) return Stop("写文件失败,下载中止!", false);
    // Set as soon as one window of day bars is written, so it holds even if the run is stopped
    // later.
    if (s.kind == 4 && !s.extended) g_DayDataDownloaded = 1;
    // With a start of 20080105 and an end of 20120310, the first window ends at 20101231 and the
    // next starts at 20110101. That one ends at 20120310, which completes the step.
    if (windowTo_ < end_) {
        windowFrom_ = AddDays(windowTo_, 1);
    } else {
        windowFrom_ = 0;
        ++step_;
        ++done_;
    }
    SendNext();
}

void AfterHoursDownloadDlg::Stop(const std::string& error, bool cancelled) {
    KillTimer(kWatchdogTimer);
    // Must be read before the two flags are cleared below: running_ still set with g_Downloading
    // already 0 means that the supervision ended the run.
    const bool linkLost = running_ && !g_Downloading.load();
    running_ = false;
    cancelled_ = cancelled;
    g_Downloading = 0;
    error_ = error;
    char text[96];
    // Only finished steps are counted; an instrument stopped between two windows is not among
    // them, though its earlier windows are written.
    std::snprintf(text, sizeof text, cancelled ? "下载已取消,已完成%d/%d项" : "下载中止,已完成%d/%d项", done_, Total());
    SetItemText(kStatusId, text);
    SetIdle(true);
    // A lost link was reported by the connection's supervision.
    if (!error.empty() && !linkLost) ShowMessage(hwnd(), error.c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
    // Opened by hand, the dialog stays up with the status text; started at once, it ends with a
    // result that tells a cancel from a failure.
    if (startAtOnce_) EndDialog(cancelled ? IDCANCEL : IDABORT);
}

void AfterHoursDownloadDlg::OnCancel() {
    // The supervision clears the running flag and cancels the dialog when the link goes.
    if (running_) return g_Downloading.load() ? Stop({}, true) : Stop("行情连接被断开,下载失败!", false);
    plat::Dialog::OnCancel();
}

void AfterHoursDownloadDlg::OnTimer(UINT_PTR id) {
    if (id == kWatchdogTimer) Stop("主站没有应答,下载中止!", false);
}

bool AfterHoursDownloadDlg::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message == WM_KEYDOWN) {
        const UINT vk = static_cast<UINT>(msg.wParam);
        // A wrong key restarts the match, and counts as the first key if it is one: Q, O, Q, O, V,
        // A still succeeds, as the second Q sets the count back to 1.
        keysMatched_ = vk == kHiddenKeys[keysMatched_] ? keysMatched_ + 1 : vk == kHiddenKeys[0] ? 1 : 0;
        if (keysMatched_ == std::size(kHiddenKeys)) {
            // Reset before the hook is called; a count of 4 would index past the end of
            // kHiddenKeys at the next key.
            keysMatched_ = 0;
            if (g_HiddenModeHook) g_HiddenModeHook();
        }
    }
    return plat::Dialog::PreTranslateMessage(msg);
}

LRESULT AfterHoursDownloadDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_REPLY_ARRIVED) {
        // wParam carries the number of the connection on which the reply came.
        OnReply(static_cast<int>(wp));
        return 0;
    }
    if (msg == WM_DESTROY) {
        KillTimer(kWatchdogTimer);
        // The window can go while a request is out. The flags are cleared here without Stop, which
        // would write to controls and might show a message.
        if (running_) {
            running_ = false;
            g_Downloading = 0;
        }
        // Null withdraws the window as receiver, so later replies are not directed to it.
        if (g_ReceiverHook) g_ReceiverHook(nullptr);
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

int ConfirmAfterHoursDownload(HWND parent, const char* text) {
    if (!g_CanDown || !g_MainHostOnline) return 0;
    if (ShowMessage(parent, text ? text : "", MB_YESNO | MB_ICONQUESTION, 0) != IDYES) return 0;
    AfterHoursDownloadDlg dlg(plat::Window::FromHandle(parent), true);
    // The dialog's result is not passed on: 1 means that the user agreed, even if the download was
    // then cancelled or failed.
    dlg.DoModal();
    return 1;
}
