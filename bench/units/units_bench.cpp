// The unit base's hot paths: setting the instrument (5084) over a full-size
// market, painting a page of units (15) and a watched-quote reply broadcast to
// the units of an analysis view (2233). Each is paired with a baseline of the
// same run: the store lookups alone, the same rectangles filled and copied by
// hand, and the reply decoded and the units called by hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../core/bench_store.h"
#include "synth_store.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/dc.h"
#include "platform/window.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/reply_decoders.h"
#include "comm/reply_fields.h"
#include "comm/wire.h"
#include "core/view_services.h"
#include "hostsim/synthetic_market.h"
#include "platform/frame.h"
#include "units/base/tv_unit.h"
#include "units/base/unit_messages.h"
#include "units/views/unit_view.h"

#include "../pair.h"

namespace {

// Three paired timings of units taking messages: each instrument of a two-exchange store set on
// one unit, a 5 by 4 page of units painted, and one quote reply passed by a view to its units. The
// first two load their store from tables built here; the third uses a synthetic market, whose own
// answer supplies the reply bytes. Either kind of store puts itself in g_pStockDataManager when
// built and clears that pointer when destroyed. Set-up and checks stay outside the two lambdas
// given to benchpair::Run.
constexpr int kPerExchange = 4000;

std::string Table(int market) {
    std::string b(kCodeTableHeaderSize, '\0');
    for (int i = 0; i < kPerExchange; ++i) {
        InstrumentRecord r{};
        if (market == 0)
            std::snprintf(r.code, sizeof(r.code), "%s%03d", i % 10 == 0 ? "399" : (i % 2 ? "000" : "300"), i / 10 * 10 + i % 10);
        else
            std::snprintf(r.code, sizeof(r.code), "%s%04d", i % 10 == 0 ? "00" : "60", i);
        // Every fiftieth name starts with N and the rest with S: i = 100 gives N100, i = 101 gives
        // S101.
        std::snprintf(r.name, sizeof(r.name), "%c%d", i % 50 == 0 ? 'N' : 'S', i);
        r.prevClose = 10.0f;
        r.market = static_cast<std::uint8_t>(market);
        // Records are appended as raw memory, so a table is the zeroed header followed by 4000
        // records of sizeof(InstrumentRecord) bytes, with nothing between them.
        b.append(reinterpret_cast<const char*>(&r), sizeof(r));
    }
    return b;
}

struct Market {
    Market() {
        dir = benchstore::MakeStoreHome(Table(0), Table(1));
        store = std::make_unique<StockDataManager>();
        g_pStockDataManager = store.get();
        // The home directory has to be filled before this load. A failure aborts, since the loops
        // over an empty store would time nothing.
        if (!store->LoadCodeTables(1)) std::abort();
    }
    ~Market() {
        // The global is cleared before the store is freed, so it is not left pointing at a
        // destroyed object.
        g_pStockDataManager = nullptr;
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<StockDataManager> store;
};

void BM_SetStockOverTheMarket(benchmark::State& state) {
    // Google Benchmark may call this function several times while it settles the iteration count;
    // a static store is built on the first call only.
    static Market m;
    const int n = m.store->GetCount(0) + m.store->GetCount(1);
    UnitBase unit(nullptr);
    long long sink = 0;
    benchpair::Run(
        state,
        [&] {
            // One index runs through both exchanges, 0 to n - 1, and the baseline walks the same
            // range, so both sides handle the same instruments.
            for (int i = 0; i < n; ++i) unit.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(i), 0);
            benchmark::DoNotOptimize(unit.kindCode);
        },
        [&] {
            // Baseline: the lookup and a read of each record by hand.
            for (int i = 0; i < n; ++i)
                if (const InstrumentRecord* r = m.store->GetStockByIndex(i)) sink += r->code[5] + r->market;
        });
    // Using the sum here keeps the compiler from dropping the baseline's record reads as dead
    // code.
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * n);
}
QOVA_PAIR(BM_SetStockOverTheMarket);

void BM_PaintAPageOfUnits(benchmark::State& state) {
    static Market m;
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    // The helper is told of the scheme only after the active table holds the new colours.
    g_DrawHelper.OnSchemeChanged();
    constexpr int kCols = 5, kRows = 4, kW = 300, kH = 200;
    plat::Window host;
    if (!host.CreateEx(0, "QOVA_BenchUnitHost", "", WS_POPUP, plat::Rect{0, 0, kCols * kW, kRows * kH}, nullptr))
        std::abort();
    std::vector<std::unique_ptr<TV_UNIT>> units;
    for (int i = 0; i < kCols * kRows; ++i) {
        UnitCreateInfo info;
        info.ownerView = &host;
        info.unitNo = i;
        info.unitType = 37;
        units.push_back(std::make_unique<TV_UNIT>(&info));
        // The remainder picks the column and the quotient the row: unit 7 gets x = 2 * 300 = 600
        // and y = 1 * 200 = 200.
        units.back()->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(i % kCols * kW, i / kCols * kH), UnitRectLParam(kW, kH));
        units.back()->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(i), 0);
    }
    benchpair::Run(
        state,
        [&] {
            for (auto& u : units) u->ProcessMsg(UNIT_PAINT, 0, 0);
            benchmark::DoNotOptimize(host.BackingPixel(5, 5));
        },
        [&] {
            // Baseline: the same pictures filled, framed and copied by hand.
            for (int i = 0; i < kCols * kRows; ++i) {
                plat::Bitmap picture(kW, kH);
                {
                    // The inner block ends this Dc before src is opened on the same bitmap for the
                    // copy.
                    plat::Dc mem(picture);
                    mem.FillSolidRect(plat::Rect{0, 0, kW, kH}, SchemeColor(0));
                    mem.FillSolidRect(plat::Rect{0, 0, 1, kH}, SchemeColor(1));
                }
                plat::Dc* dc = host.GetDC();
                plat::Dc src(picture);
                dc->BitBlt(i % kCols * kW, i / kCols * kH, kW, kH, &src, 0, 0, SRCCOPY);
                host.ReleaseDC(dc);
            }
            benchmark::DoNotOptimize(host.BackingPixel(5, 5));
        });
    state.SetItemsProcessed(state.iterations() * kCols * kRows);
    // The units were given a pointer to host as their owner view, so they are destroyed while the
    // window still exists.
    units.clear();
    host.DestroyWindow();
}
QOVA_PAIR(BM_PaintAPageOfUnits);

// A unit that only counts the instruments whose quotes changed.
class CountingUnit : public UnitBase {
public:
    explicit CountingUnit(const UnitCreateInfo* info) : UnitBase(info) {}
    int ProcessMsg(UINT message, UINT wParam, int lParam) override {
        // Handled here without going on to UnitBase, so a delivery costs little more than the
        // count and the broadcast itself dominates the timing. Other messages keep the base
        // behaviour.
        if (message == UNIT_STOCK_UPDATED) {
            ++updates;
            sum += wParam;
            return 1;
        }
        return UnitBase::ProcessMsg(message, wParam, lParam);
    }
    long long updates = 0, sum = 0;
};

class FullView : public CUnitView {
public:
    FullView() : CUnitView(1) {}
    // The benchmark creates its units with new and does not delete them itself; it leaves them to
    // this call when the view is deleted.
    ~FullView() override { DeleteAllUnits(); }
    BOOL CheckUnit(int, int) override { return TRUE; }
};

void BM_WatchedQuotesToFiftyUnits(benchmark::State& state) {
    constexpr int kRows = 50;
    benchunits::SynthStore synth(11, 600);
    const hostsim::SyntheticMarket& market = synth.market;
    StockDataManager& store = synth.store;
    // The host's answer to a quote-list request of 50 watched instruments.
    std::vector<std::uint8_t> request{0x26, 0x05, kRows, 0};
    // Entries alternate between the exchanges and step through them by sevens: i = 3 takes
    // instrument 21 of exchange 1. The highest index is 49 * 7 = 343 and is not checked, so the
    // market must be larger than that. Each entry adds 1 + 6 + 4 = 11 bytes, making the request 4
    // + 50 * 11 = 554 bytes.
    for (int i = 0; i < kRows; ++i) {
        const hostsim::SynthInstrument& s = market.Exchange(i % 2)[static_cast<std::size_t>(i * 7)];
        request.push_back(s.market);
        request.insert(request.end(), s.code, s.code + 6);
        request.insert(request.end(), 4, 0);
    }
    hostsim::HostSession session;
    const std::vector<std::uint8_t> body = *market.Answer(session, request);
    g_SessionXorTable[3] = proto::kSessionXor3;
    ReplyHeader header{};
    header.tag = kWatchedQuotesTag;
    // The length field has 16 bits, so the body must not exceed 65535 bytes or the cast would drop
    // the high part.
    header.unpackedLength = static_cast<std::uint16_t>(body.size());

    plat::FrameWnd frame;
    if (!frame.CreateFrame("bench", WS_POPUP, plat::Rect{0, 0, 600, 400})) std::abort();
    auto* view = new FullView;
    if (!view->CreateView(&frame)) std::abort();
    std::vector<CountingUnit*> units;
    for (int i = 0; i < kMaxUnitSlots; ++i) {
        UnitCreateInfo info;
        info.ownerView = view;
        info.unitTable = &view->units;
        info.unitNo = i;
        units.push_back(new CountingUnit(&info));
        view->units.units[i] = units.back();
        view->unitTypes[i] = 2;
    }
    view->units.count = kMaxUnitSlots;
    ViewServices& services = GetViewServices();
    services.viewCount = [] { return 1; };
    // The lambda holds a plain copy of the view pointer and returns it for whatever index is
    // asked, matching the count of one above.
    services.viewAt = [view](int) -> plat::Window* { return view; };

    auto arrive = [&] {
        std::memcpy(ReplyHeaderArea(0), &header, sizeof header);
        std::memcpy(g_MainReplyBody, body.data(), body.size());
    };
    long long handSum = 0;
    // The reply is copied into the areas before each side, so both pay for it.
    benchpair::Run(
        state,
        [&] {
            arrive();
            view->SendMessage(UM_REPLY_ARRIVED, 0, 0);
        },
        [&] {
            arrive();
            // Baseline: the same decode, the same lookups and the same unit calls by hand.
            FullQuoteRow rows[kRows];
            // The decoder's count is capped at kRows so that the loop stays inside the rows array.
            const int n = std::min(DecodeQuoteList(rows, kRows), kRows);
            for (int i = 0; i < n; ++i) {
                // Seven zeroed bytes with six copied in leave a terminating null after the code.
                char code[7] = {};
                std::memcpy(code, rows[i].code, 6);
                const int index = store.GetIndexByCode(code, rows[i].market);
                for (CountingUnit* u : units) handSum += u->ProcessMsg(UNIT_STOCK_UPDATED, static_cast<UINT>(index), 0);
            }
        });
    // Each iteration brings a unit 50 updates through the view and 50 by hand, so 10 iterations
    // must give 1000. This relies on Run calling both sides once per iteration, and it catches a
    // broadcast that skips or repeats rows for the first unit.
    if (units[0]->updates != static_cast<long long>(state.iterations()) * 2 * kRows) std::abort();
    benchmark::DoNotOptimize(handSum);
    state.SetItemsProcessed(state.iterations() * kRows);
    // The services still hold the view pointer, so they are reset before the view is deleted.
    ResetViewServices();
    delete view;
    frame.DestroyWindow();
}
QOVA_PAIR(BM_WatchedQuotesToFiftyUnits);

}  // namespace
