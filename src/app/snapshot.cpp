/*
 * Watches the frame's active view from a 100 ms timer and, when it is ready, saves the frame's
 * screen as a picture with a text report. Each tick runs Check, which counts listed and priced
 * rows through RowsOf, then either waits on, calls Save and Close, or gives up at the deadline.
 * Close stops the timer and posts WM_CLOSE to the frame; done_ makes later ticks harmless. The
 * outcome stays in result_, which is set before Close. Save counts the rows again, so the report
 * describes the moment of saving, not that of the check.
 */
#include "app/snapshot.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/main_app.h"
#include "app/main_frame.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/records.h"
#include "core/ui_utils.h"
#include "platform/bitmap.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "units/views/grid_view.h"

namespace {

constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchMs = 100;
// Rows on screen wait this long for their quotes (the grid asks every 6 s) before
// the picture is taken anyway.
constexpr std::int64_t kQuoteWaitMs = 7000;

// Real time: the host and the user's screen, not the program's settable clock.
std::int64_t SteadyMs() {
    // Only differences between two of these values mean something; the clock's starting point is
    // arbitrary.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The records hold text in fixed arrays that may be filled to the last byte without a terminator,
// so the length is bounded by n.
std::string Field(const char* p, std::size_t n) { return std::string(p, strnlen(p, n)); }

// The running indexes the first view lists, and how many of the rows on screen have a price.
struct ShownRows {
    // RowsOf keeps priced <= onScreen <= rows.size().
    std::vector<std::uint16_t> rows;
    int onScreen = 0;
    int priced = 0;
};

// A view that is not a grid, a missing store or an empty list all give the empty result, which
// Check takes as "not ready yet".
ShownRows RowsOf(plat::View* view) {
    ShownRows out;
    auto* grid = dynamic_cast<CGridView*>(view);
    if (!grid || !g_pStockDataManager) return out;
    // Room for 4000 indexes; the vector is then cut to the count the grid returns.
    std::vector<std::uint16_t> list(4000);
    const int n = grid->GetStockList(list.data(), static_cast<int>(list.size()));
    if (n <= 0) return out;
    list.resize(static_cast<std::size_t>(n));
    out.rows = std::move(list);
    // A short list does not fill the grid: 12 instruments in a grid of 30 rows give onScreen 12,
    // so priced can still reach it.
    out.onScreen = std::min(n, grid->Unit()->VisibleRows());
    for (int i = 0; i < out.onScreen; ++i) {
        InstrumentRecord* r = g_pStockDataManager->GetStockByIndex(out.rows[static_cast<std::size_t>(i)]);
        QuoteRecord q{};
        // A quote whose last price is 0 counts as no price.
        if (r && g_pStockDataManager->GetCurrentQuote(r, &q) && q.last > 0) ++out.priced;
    }
    return out;
}

// The last price of a row's instrument, 0 while it has none.
float LastPrice(int market, const char* code, std::size_t n, InstrumentRecord** record = nullptr) {
    // No store, an empty code, an unknown instrument, a failed quote and a price of 0 or less all
    // end as 0, so callers need just one test.
    if (!g_pStockDataManager) return 0;
    const std::string c = Field(code, n);
    InstrumentRecord* r = c.empty() ? nullptr : g_pStockDataManager->GetStockByCode(c.c_str(), market);
    if (record) *record = r;
    QuoteRecord q{};
    return r && g_pStockDataManager->GetCurrentQuote(r, &q) && q.last > 0 ? q.last : 0;
}

// Whether every used status-bar row has its quote.
bool StatusRowsPriced() {
    // Rows with an empty code are unused and hold nothing up; with no row in use the answer is
    // true.
    for (const StatusBarInstrument& s : g_StatusStocks)
        if (s.code[0] != '\0' && LastPrice(s.market, s.code, sizeof s.code) <= 0) return false;
    return true;
}

}  // namespace

// Exists to receive WM_TIMER ticks and pass them to the watch. It keeps a plain reference, so its
// window must not outlive the watch; the watch's destructor sees to that.
class SnapshotWatch::TimerWnd : public plat::Window {
public:
    explicit TimerWnd(SnapshotWatch& watch) : watch_(watch) {}

protected:
    void OnTimer(UINT_PTR id) override {
        if (id == kWatchTimer) watch_.Check();
    }

private:
    SnapshotWatch& watch_;
};

std::string SnapshotReportPath(const std::string& picturePath) {
    // The dot is looked for in the file name alone, so one in a folder name does not count:
    // "/a.b/shot" becomes "/a.b/shot.txt". For "/out/shot.png" the name has 8 characters with the
    // dot at 4, so 4 are cut from the path and "/out/shot.txt" results.
    const std::string name = plat::NameOf(picturePath);
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? picturePath : picturePath.substr(0, picturePath.size() - (name.size() - dot));
    return stem + ".txt";
}

// The time limit runs from construction, not from the first tick.
SnapshotWatch::SnapshotWatch(CMainFrame& frame, std::string path, int timeoutMs, int hostPid)
    : frame_(frame), path_(std::move(path)), hostPid_(hostPid), deadlineMs_(SteadyMs() + timeoutMs) {
    timer_ = std::make_unique<TimerWnd>(*this);
    // Without the window or its timer Check would never run and the program would wait forever, so
    // the failure is recorded and the frame asked to close here.
    if (!timer_->CreateEx(0, "QOVA_SnapshotWatch", "", WS_POPUP, plat::Rect{0, 0, 1, 1}, nullptr) ||
        !timer_->SetTimer(kWatchTimer, kWatchMs)) {
        result_ = kExitSnapshotFailed;
        Close();
    }
}

SnapshotWatch::~SnapshotWatch() {
    if (timer_ && timer_->IsWindow()) timer_->DestroyWindow();
}

void SnapshotWatch::Check() {
    // A tick may still arrive after Close; it must not save again or change the result.
    if (done_) return;
    const ShownRows shown = RowsOf(frame_.GetActiveView());
    const std::int64_t now = SteadyMs();
    // Set once, at the first sight of rows, and not moved afterwards, so the wait for quotes has a
    // fixed end: rows first seen at 2000 are pictured at the first tick from 9000 on, priced or
    // not.
    if (!shown.rows.empty() && rowsSinceMs_ == 0) rowsSinceMs_ = now;
    const bool quoted = shown.onScreen > 0 && shown.priced >= shown.onScreen && StatusRowsPriced();
    // Tested before the deadline, so a view that becomes ready on the last tick is still saved.
    if (!shown.rows.empty() && (quoted || now - rowsSinceMs_ >= kQuoteWaitMs)) {
        if (!Save()) result_ = kExitSnapshotFailed;
        Close();
        return;
    }
    if (now >= deadlineMs_) {
        DataLog("snapshot: the first view shows no rows");
        result_ = kExitNoRows;
        Close();
    }
}

bool SnapshotWatch::Save() {
    // Outstanding painting is done before the screen image is taken.
    frame_.UpdateWindow();
    frame_.RefreshScreen();
    const plat::Bitmap& picture = frame_.ScreenImage();
    const std::string folder = plat::FolderOf(path_);
    if (!folder.empty()) plat::CreateFolders(folder);
    // The picture is written first; if the report fails later, Save returns false but the picture
    // stays on disk.
    if (!picture.SavePng(path_)) {
        DataLog("snapshot: cannot write " + path_);
        return false;
    }
    const plat::Rect w = frame_.GetWindowRect();
    std::string report;
    report += "title: " + frame_.GetWindowText() + "\n";
    report += "frame: " + std::to_string(w.Width()) + "x" + std::to_string(w.Height()) + "\n";
    report += "image: " + std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()) + "\n";
    report += "maximised: " + std::string(frame_.IsZoomed() ? "1" : "0") + "\n";
    report += "view: " + frame_.FirstDocName() + "\n";
    for (const plat::ModalRecord& r : plat::modal::Records())
        report += r.kind == plat::ModalKind::MessageBox ? "box: " + r.text + "\n" : "dialog: " + r.caption + "\n";
    report += "host-pid: " + std::to_string(hostPid_) + "\n";
    const ShownRows shown = RowsOf(frame_.GetActiveView());
    report += "rows: " + std::to_string(shown.rows.size()) + "\n";
    report += "priced: " + std::to_string(shown.priced) + " of " + std::to_string(shown.onScreen) + "\n";
    // Each row: market, code, the last price from the host ("-" before its first
    // quote) and the name, which may hold blanks and so comes last.
    for (std::uint16_t index : shown.rows) {
        // The store needs no null check in this loop: without it RowsOf returns no rows. An index
        // without a record is skipped, so there can be fewer "row:" lines than the "rows:" count
        // says.
        InstrumentRecord* r = g_pStockDataManager->GetStockByIndex(index);
        if (!r) continue;
        QuoteRecord q{};
        const bool quoted = g_pStockDataManager->GetCurrentQuote(r, &q) && q.last > 0;
        char last[32] = "-";
        if (quoted) std::snprintf(last, sizeof last, "%.3f", static_cast<double>(q.last));
        report += "row: " + std::to_string(r->market) + " " + Field(r->code, sizeof r->code) + " " + last + " " +
                  plat::GbkToUtf8(Field(r->name, sizeof r->name)) + "\n";
    }
    // The six status-bar rows: row number, market, code, last price ("-" before
    // its first quote; "- - -" for an unused row) and the row's own name.
    for (int i = 0; i < kStatusStockRows; ++i) {
        const StatusBarInstrument& s = g_StatusStocks[i];
        const std::string code = Field(s.code, sizeof s.code);
        report += "status: " + std::to_string(i) + " ";
        // Three dashes stand for market, code and price, so an unused row keeps its number and the
        // lines after it keep theirs.
        if (code.empty()) {
            report += "- - -\n";
            continue;
        }
        const float price = LastPrice(s.market, s.code, sizeof s.code);
        char last[32] = "-";
        if (price > 0) std::snprintf(last, sizeof last, "%.3f", static_cast<double>(price));
        report += std::to_string(s.market) + " " + code + " " + last + " " +
                  plat::GbkToUtf8(Field(s.name, sizeof s.name)) + "\n";
    }
    std::string error;
    if (!plat::WriteFileReplace(SnapshotReportPath(path_), report, &error)) {
        DataLog("snapshot: cannot write the report (" + error + ")");
        return false;
    }
    return true;
}

void SnapshotWatch::Close() {
    // Set first, so that no later tick starts another round.
    done_ = true;
    if (timer_ && timer_->IsWindow()) timer_->KillTimer(kWatchTimer);
    // Asked by the program itself: no confirmation.
    g_QuietClose = 1;
    // Posted rather than sent: Close runs inside the timer callback or the constructor, and both
    // return before the frame handles the message. The quiet flag is already set by then.
    if (frame_.IsWindow()) frame_.PostMessage(WM_CLOSE);
}
