/*
 * Shows fund holdings as a list beside a pie: mode 0 lists what one fund holds, mode 1 the funds
 * that hold one stock. OnInitDialog builds the controls and calls Fill, which clears the display,
 * reloads the tables and goes on to FillFund or FillHolders. Both add list rows and pie pieces
 * together and record a key per piece in keys_, equal to the text in list column 1. Selected finds
 * the piece by that text, so highlighting still works after SortBy has reordered the rows. The
 * remainder piece has no key.
 */
#include "grid/fund_holding_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/pie_chart.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/records.h"
#include "platform/ctl_listview.h"
#include "platform/notify.h"
#include "platform/text.h"

namespace {

// FillFund can use all ten, one per holding; FillHolders uses at most the first nine.
constexpr COLORREF kPieceColours[10] = {RGB(230, 20, 20),  RGB(232, 175, 20), RGB(43, 61, 6),   RGB(54, 205, 39),
                                        RGB(39, 205, 164), RGB(39, 148, 205), RGB(27, 69, 228), RGB(136, 27, 228),
                                        RGB(202, 27, 228), RGB(128, 128, 128)};
constexpr COLORREF kOtherColour = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr std::size_t kShareBaseOffset = 92;  // f32 of the instrument record, in 10,000 shares

plat::DialogTemplate HoldingTemplate() {
    plat::DialogTemplate t;
    t.caption = "基金持股";
    // The pie's legend takes the right part of its control: room for both.
    t.size = plat::Size{980, 340};
    t.Add(plat::kind::ListView, FundHoldingDlg::kListId, "", LVS_REPORT | LVS_SHOWSELALWAYS,
          plat::Rect{8, 8, 524, 300});
    t.AddStatic(FundHoldingDlg::kPieId, "", plat::Rect{532, 8, 972, 300});
    t.AddDefButton(IDCANCEL, "关闭", plat::Rect{892, 308, 972, 332});
    return t;
}

// Stops at the terminator or at the field's end, so a field filled to its last byte is read
// correctly.
std::string Text(const char* p, std::size_t n) { return std::string(p, strnlen(p, n)); }
std::string Utf8(const char* p, std::size_t n) { return plat::GbkToUtf8(Text(p, n)); }

std::string Fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// Copies the bytes because the floats lie at odd offsets in the packed records, where a direct
// float read could be misaligned.
float F32(const std::uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// The fund's base record, null when the table has none of that code.
const std::uint8_t* FundBase(const std::string& code) {
    const FundTable& t = g_FundBase;
    // Another record size would mean another layout, and the fixed offsets used here would read
    // the wrong fields.
    if (t.recordSize != kFundBaseSize) return nullptr;
    for (int i = 0; i < t.count; ++i) {
        const std::uint8_t* r = t.bytes.data() + static_cast<std::size_t>(i) * kFundBaseSize;
        if (Text(reinterpret_cast<const char*>(r), 7) == code) return r;
    }
    return nullptr;
}

// Gives 0 for a missing base record; both fill methods test for 0.0001 before dividing by it.
float FundNetAssets(const std::uint8_t* base) { return base ? F32(base + 122) : 0.0f; }

// One holding as stored in a fund's record. The value is in the same unit as the fund's net
// assets, since shares are computed by dividing one by the other.
struct HoldingEntry {
    std::string code;
    float quantity, value, previous;
};

// The entries of a holdings record (at most ten, never past the record).
std::vector<HoldingEntry> Entries(const std::uint8_t* r) {
    std::int16_t n = 0;
    std::memcpy(&n, r + 7, 2);
    // A negative count becomes 0 and one too large becomes kFundHoldingEntries, so the loop can't
    // run past the entries.
    n = std::clamp<std::int16_t>(n, 0, kFundHoldingEntries);
    std::vector<HoldingEntry> out;
    for (int k = 0; k < n; ++k) {
        // Entries start at byte 9, after the 7-byte fund code and the 2-byte count. Each holds a
        // 7-byte code, then three floats at 7, 11 and 15.
        const std::uint8_t* e = r + 9 + static_cast<std::size_t>(k) * kFundHoldingEntrySize;
        out.push_back({Text(reinterpret_cast<const char*>(e), 7), F32(e + 7), F32(e + 11), F32(e + 15)});
    }
    return out;
}

// Asks for a reload on each fill, then checks counts and record sizes. FillFund and FillHolders
// step through the bytes by the constant sizes and rely on this check.
bool TablesLoaded() {
    if (g_pStockDataManager != nullptr) g_pStockDataManager->ReloadFundHoldData();
    return g_FundHoldings.count > 0 && g_FundHoldings.recordSize == kFundHoldingSize && g_FundBase.count > 0 &&
           g_FundBase.recordSize == kFundBaseSize;
}

}  // namespace

FundHoldingDlg::FundHoldingDlg(plat::Window* parent, int m, std::string c, std::string text)
    : plat::Dialog(HoldingTemplate(), parent), mode(m), code(std::move(c)), caption(std::move(text)) {
    OnNotifyId(kListId, LVN_COLUMNCLICK, [this](plat::NmHdr& h) -> LRESULT {
        SortBy(reinterpret_cast<plat::NmListView&>(h).iSubItem);
        return 0;
    });
    OnNotifyId(kListId, LVN_ITEMCHANGED, [this](plat::NmHdr& h) -> LRESULT {
        const auto& n = reinterpret_cast<plat::NmListView&>(h);
        // Reacts only when a row goes from unselected to selected. The same notification also
        // comes for the row losing the selection and for focus changes.
        if ((n.uNewState & LVIS_SELECTED) && !(n.uOldState & LVIS_SELECTED)) Selected(n.iItem);
        return 0;
    });
}

FundHoldingDlg::~FundHoldingDlg() = default;

BOOL FundHoldingDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetWindowText(caption);
    CPieChartCtrl::RegisterClass();
    pie_ = std::make_unique<CPieChartCtrl>();
    // The static control from the template only marks the place. Its rectangle is read before it
    // is destroyed, and the pie takes over both the rectangle and the id.
    if (plat::Window* place = GetDlgItem(kPieId)) {
        plat::Rect at = place->GetWindowRect();
        ScreenToClient(at);
        place->DestroyWindow();
        pie_->Create(WS_CHILD | WS_VISIBLE, at, this, kPieId);
    }
    pie_->SetBackgroundColor(kWhite);
    pie_->SetDiscColor(kWhite);
    pie_->SetTitle(mode == 0 ? "基金十大持股情况" : "重仓持股基金情况\r\n(以列表中列出的持股总数为基准)");
    pie_->RemoveAllPieces();
    if (auto* list = ItemAs<plat::ListView>(kListId)) {
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        struct Column {
            const char* title;
            int width;
        };
        static constexpr Column kFund[] = {{"序号", 40},   {"品种代码", 70}, {"品种名称", 120},
                                           {"本期数量", 90}, {"占基金%", 80},  {"上期数量", 90}};
        static constexpr Column kHolders[] = {{"序号", 40},        {"基金名称", 110},    {"本期持股(万)", 90},
                                              {"占上市公司%", 80}, {"占基金净值%", 80}, {"上期持股(万)", 85}};
        const Column* cols = mode == 0 ? kFund : kHolders;
        for (int i = 0; i < 6; ++i) list->InsertColumn(i, cols[i].title, i == 1 || i == 2 ? LVCFMT_LEFT : LVCFMT_RIGHT,
                                                       cols[i].width);
    }
    Fill(code);
    // FillHolders has already put the rows in descending order of column 3. Recording that makes
    // the first click on this column turn it to ascending.
    if (mode == 1) sortColumn_ = 3, ascending_ = false;
    return TRUE;
}

// Clears rows, keys, list and pie before checking the tables, so missing data leaves an empty
// display and not the previous one.
void FundHoldingDlg::Fill(const std::string& c) {
    rows_.clear();
    keys_.clear();
    if (auto* list = ItemAs<plat::ListView>(kListId)) list->DeleteAllItems();
    if (pie_) pie_->RemoveAllPieces();
    if (!TablesLoaded()) return;
    if (mode == 0) FillFund(c);
    else FillHolders(c);
    if (pie_ && pie_->IsWindow()) pie_->Invalidate(FALSE);
}

void FundHoldingDlg::FillFund(const std::string& fund) {
    // A positive netAssets set on the dialog takes precedence over the fund's base record. Without
    // either there is nothing to divide by, and list and pie stay empty.
    const float net = netAssets > 0 ? netAssets : FundNetAssets(FundBase(fund));
    if (net < 0.0001f) return;
    const std::uint8_t* record = nullptr;
    for (int i = 0; i < g_FundHoldings.count && record == nullptr; ++i) {
        const std::uint8_t* r = g_FundHoldings.bytes.data() + static_cast<std::size_t>(i) * kFundHoldingSize;
        if (Text(reinterpret_cast<const char*>(r), 7) == fund) record = r;
    }
    if (record == nullptr) return;
    auto* list = ItemAs<plat::ListView>(kListId);
    const std::vector<HoldingEntry> entries = Entries(record);
    int angles = 0;
    double values = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const HoldingEntry& e = entries[k];
        const InstrumentRecord* inst = g_pStockDataManager ? g_pStockDataManager->FindStockByCode(e.code.c_str()) : nullptr;
        // An instrument the store doesn't know is shown by its code.
        const std::string name = inst ? Utf8(inst->name, sizeof inst->name) : e.code;
        const double share = e.value * 100.0 / net;
        if (list) {
            const int row = list->InsertItem(static_cast<int>(k), std::to_string(k + 1), static_cast<LPARAM>(k));
            list->SetItemText(row, 1, e.code);
            list->SetItemText(row, 2, name);
            list->SetItemText(row, 3, Fmt("%.1f", e.quantity));
            list->SetItemText(row, 4, Fmt("%.2f", share));
            list->SetItemText(row, 5, Fmt("%.1f", e.previous));
        }
        // Rounds to whole degrees: a value of 13 in net assets of 200 is 6.5%, or 23.4 degrees,
        // drawn as 23.
        const int angle = static_cast<int>(e.value * 360.0 / net + 0.5);
        angles += angle;
        values += e.value;
        char label[96];
        std::snprintf(label, sizeof label, "%s  %.2f%%", name.c_str(), share);
        pie_->AddPiece(kPieceColours[k % 10], kWhite, angle, label);
        // The code, because column 1 shows the code in this mode.
        keys_.push_back(e.code);
    }
    char label[64];
    // The percentage comes from the exact values, while the angle below is whatever the rounded
    // pieces left of 360, so rounding errors end up in this piece.
    std::snprintf(label, sizeof label, "其它  %.2f%%", (net - values) * 100.0 / net);
    pie_->AddPiece(kOtherColour, kWhite, 360 - angles, label);
}

// Searches the entries of all funds for the stock, sorts the hits by their share of the company,
// then fills list and pie. The pie's percentages refer to the sum of the quantities found, not to
// the company's shares.
void FundHoldingDlg::FillHolders(const std::string& stock) {
    const InstrumentRecord* inst = g_pStockDataManager ? g_pStockDataManager->FindStockByCode(stock.c_str()) : nullptr;
    if (inst == nullptr) return;
    float shareBase = 0;
    std::memcpy(&shareBase, reinterpret_cast<const std::uint8_t*>(inst) + kShareBaseOffset, 4);
    for (int i = 0; i < g_FundHoldings.count; ++i) {
        const std::uint8_t* r = g_FundHoldings.bytes.data() + static_cast<std::size_t>(i) * kFundHoldingSize;
        const std::string fund = Text(reinterpret_cast<const char*>(r), 7);
        // Looked up once per fund, outside the entry loop, because FundBase is a linear search.
        const std::uint8_t* base = FundBase(fund);
        for (const HoldingEntry& e : Entries(r)) {
            if (e.code != stock) continue;
            FundHolderRow row{};
            const std::string name = base ? Text(reinterpret_cast<const char*>(base + 7), 21) : fund;
            // The row starts zeroed and the copy stops one byte short, so the name stays
            // terminated. It is still GBK here and is converted when shown.
            std::memcpy(row.fundName, name.data(), std::min(name.size(), sizeof row.fundName - 1));
            row.quantity = e.quantity;
            // The base is in units of 10,000 shares, the quantity in single ones. 5,000,000 held
            // of a base of 50,000 is 5,000,000 * 100 / 500,000,000 = 1%. A base of 1 or less gives
            // 0.
            row.companyShare = shareBase > 1.0f ? static_cast<float>(e.quantity * 100.0 / (shareBase * 10000.0)) : 0.0f;
            const float net = FundNetAssets(base);
            // The marker keeps an unknown share apart from a real 0; the list shows it as "--".
            row.fundShare = base && net >= 0.0001f ? static_cast<float>(e.value * 100.0 / net) : kShareNotAvailable;
            row.previous = e.previous;
            rows_.push_back(row);
        }
    }
    // Equal shares keep table order, which is also the order of all rows when the share base is
    // missing.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const FundHolderRow& a, const FundHolderRow& b) { return a.companyShare > b.companyShare; });
    auto* list = ItemAs<plat::ListView>(kListId);
    double total = 0;
    for (const FundHolderRow& row : rows_) total += row.quantity;
    // Up to nine funds get a piece each. From ten on, the first nine do and the rest share one:
    // with 12 funds, the last three.
    const bool other = rows_.size() >= 10;
    const std::size_t pieces = other ? 9 : rows_.size();
    int angles = 0;
    double shown = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const FundHolderRow& row = rows_[i];
        const std::string name = Utf8(row.fundName, sizeof row.fundName);
        if (list) {
            const int at = list->InsertItem(static_cast<int>(i), std::to_string(i + 1), static_cast<LPARAM>(i));
            list->SetItemText(at, 1, name);
            list->SetItemText(at, 2, Fmt("%.2f", row.quantity * 0.0001));
            list->SetItemText(at, 3, Fmt("%.2f", row.companyShare));
            list->SetItemText(at, 4, row.fundShare == kShareNotAvailable ? std::string("--") : Fmt("%.2f", row.fundShare));
            list->SetItemText(at, 5, Fmt("%.2f", row.previous * 0.0001));
        }
        // The total is the divisor below, so without a positive one the list is filled but no
        // piece is drawn.
        if (i < pieces && total > 0) {
            const int angle = static_cast<int>(row.quantity * 360.0 / total + 0.5);
            angles += angle;
            shown += row.quantity;
            char label[96];
            std::snprintf(label, sizeof label, "%s %.2f%%", name.c_str(), row.quantity * 100.0 / total);
            pie_->AddPiece(kPieceColours[i], kWhite, angle, label);
            // The name, because column 1 shows the fund's name in this mode; pieces and keys are
            // added in step.
            keys_.push_back(name);
        }
    }
    if (other && total > 0) {
        char label[64];
        std::snprintf(label, sizeof label, "其它 %.2f%%", 100.0 - shown * 100.0 / total);
        pie_->AddPiece(kOtherColour, kWhite, 360 - angles, label);
    }
}

// A click on the current column turns the direction round, a click on another one starts
// ascending.
void FundHoldingDlg::SortBy(int column) {
    auto* list = ItemAs<plat::ListView>(kListId);
    if (list == nullptr || column < 0 || column >= list->GetColumnCount()) return;
    if (column == sortColumn_) ascending_ = !ascending_;
    else sortColumn_ = column, ascending_ = true;
    // Column 1 is text in both modes, column 2 only in mode 0, where it is the name. In mode 1
    // column 2 is a quantity.
    const bool asText = column == 1 || (mode == 0 && column == 2);
    const int col = column;
    const bool up = ascending_;
    list->SortItemsByIndex([list, col, asText, up](int a, int b) {
        // Compares the displayed text, not the stored numbers: 1.231 and 1.234 both show as 1.23
        // and count as equal.
        const std::string x = list->GetItemText(a, col), y = list->GetItemText(b, col);
        int r;
        if (asText) {
            // Multibyte order: the GBK bytes, as unsigned.
            const std::string gx = plat::Utf8ToGbk(x), gy = plat::Utf8ToGbk(y);
            r = std::memcmp(gx.data(), gy.data(), std::min(gx.size(), gy.size()));
            // When the common part is equal, the shorter text comes first.
            if (r == 0) r = gx.size() < gy.size() ? -1 : gx.size() > gy.size() ? 1 : 0;
        } else {
            // atof reads "--" as 0, so unknown shares sort together with zero shares.
            const double u = std::atof(x.c_str()), v = std::atof(y.c_str());
            r = u < v ? -1 : u > v ? 1 : 0;
        }
        return up ? r : -r;
    });
    // Renumbers the item data to the new row positions. rows_ is not reordered, so after a sort
    // this number no longer points to the row's entry there.
    for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemData(i, static_cast<LPARAM>(i));
}

// Looks the piece up by the text of column 1, since the row number stops matching the piece number
// once the list is sorted.
void FundHoldingDlg::Selected(int item) {
    auto* list = ItemAs<plat::ListView>(kListId);
    if (list == nullptr || item < 0 || pie_ == nullptr) return;
    const std::string key = list->GetItemText(item, 1);
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    // No piece of its own: the pie ignores -1 and keeps what it shows.
    pie_->SetHighlight(it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin()));
}
