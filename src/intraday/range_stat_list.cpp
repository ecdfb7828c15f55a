// The big-order tab: the list, its column sort, the context menu and the export.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/small_controls.h"
#include "core/dates.h"
#include "core/ext_code_tables.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "intraday/range_stat_dlg.h"
#include "options/data_export_dlg.h"
#include "platform/menu.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/text.h"

using namespace rangestat;

namespace {

// Shows a range's big orders as list rows and writes them to a text file. bigOrders and the
// parallel bigOrderDates hold the data, and the list is only a copy of them. A full fill rebuilds
// that copy, while a sync replays the pending inserts if the rows still stand in stored order. A
// column click reorders the rows alone and marks them as out of stored order, so the next sync
// fills again. The export reads the stored arrays, so a sort on screen does not change the file.
constexpr const char* kDirections[3] = {"主买", "主卖", "中性"};
constexpr unsigned kMenuResource = 455;
constexpr int kMenuPopup = 24;

// Folds the record's flag into an index of kDirections: 0 and 1 map to themselves, and any other
// value gives 2, so the result is always a valid index.
int DirectionOf(const InstrumentRecord* r, const TickRecord& t) {
    const int flag = static_cast<int>(GetRecordKindValue(r, &t));
    return flag == 0 ? 0 : flag == 1 ? 1 : 2;
}

std::string Printf(const char* f, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 255 bytes is cut off, so each call should format one short piece.
std::string Printf(const char* f, ...) {
    char b[256];
    va_list a;
    va_start(a, f);
    std::vsnprintf(b, sizeof b, f, a);
    va_end(a);
    return b;
}

// The code as a file name: nothing that could leave the folder.
std::string PlainFileName(const InstrumentRecord* r) {
    // strnlen bounds the read because the code may fill its array with no terminator. Dots and
    // slashes are dropped like other characters outside the set: "a/b.c" becomes "abc".
    std::string s;
    for (char c : std::string_view(r->code, strnlen(r->code, sizeof r->code)))
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-')
            s += c;
    return s.empty() ? "export" : s;
}

}  // namespace

void RangeStatDlg::FillBigOrderList() {
    const InstrumentRecord* r = Instrument();
    if (!r || !list_ || !list_->IsWindow())
        return;
    list_->SetRedraw(FALSE);
    list_->DeleteAllItems();
    // Columns go from the last to the first, since deleting one shifts the indexes of those after
    // it.
    for (int c = list_->GetColumnCount() - 1; c >= 0; --c)
        list_->DeleteColumn(c);
    // The column order is relied on elsewhere: the sort treats 1 and 2 as numbers, and the sync
    // expects exactly five columns.
    list_->InsertColumn(0, "方向", LVCFMT_LEFT, 55);
    list_->InsertColumn(1, "成交价", LVCFMT_LEFT, 70);
    list_->InsertColumn(2, "成交量", LVCFMT_LEFT, 70);
    list_->InsertColumn(3, "日期", LVCFMT_LEFT, 50);
    list_->InsertColumn(4, "时间", LVCFMT_LEFT, 50);
    for (std::size_t i = 0; i < bigOrders.size(); ++i) SetBigOrderRow(static_cast<int>(i), bigOrders[i], bigOrderDates[i]);
    list_->SetRedraw(TRUE);
    listInStoredOrder_ = true;
    // The pending inserts are already part of bigOrders and were drawn by the loop; keeping them
    // would add them twice.
    listInserts_.clear();
}

// A new row at `row` for the order t of the day dd.
void RangeStatDlg::SetBigOrderRow(int row, const TickRecord& t, std::int32_t dd) {
    const InstrumentRecord* r = Instrument();
    const int decimals = GetPriceDecimals(r);
    const int dir = DirectionOf(r, t);
    // The texts below go to the index InsertItem returns, not to the one asked for.
    row = list_->InsertItem(row, kDirections[dir], dir);
    const double p = RawToPrice(r, static_cast<std::uint32_t>(t.price), decimals);
    list_->SetItemText(row, 1, Printf(decimals >= 3 ? "%-5.3f" : "%-5.2f", p));
    list_->SetItemText(row, 2, Printf("%d", static_cast<int>(t.volume)));
    list_->SetItemText(row, 3, FormatMonthDay(dd));
    // The time is a minute of the day: 570 gives 09:30.
    list_->SetItemText(row, 4, Printf("%02d:%02d", t.time / 60, t.time % 60));
}

// The list as a fill from the stored order would leave it: the rows inserted
// since the last fill are added where they went, unless the rows were sorted
// since (then it is filled again).
void RangeStatDlg::SyncBigOrderList() {
    if (!Instrument() || !list_ || !list_->IsWindow())
        return;
    const std::size_t held = static_cast<std::size_t>(list_->GetItemCount());
    // Replaying is valid only if the rows shown plus the pending inserts account for every stored
    // order: 40 rows and 2 inserts need 42 orders. Any other sum means the list is out of step and
    // is rebuilt.
    if (!listInStoredOrder_ || list_->GetColumnCount() != 5 || held + listInserts_.size() != bigOrders.size()) {
        FillBigOrderList();
        return;
    }
    if (listInserts_.empty())
        return;
    list_->SetRedraw(FALSE);
    // Each position counts the inserts made before it, so the order must be kept: two inserts at 0
    // leave the later one on top.
    for (const ListInsert& k : listInserts_) SetBigOrderRow(static_cast<int>(k.at), k.tick, k.dayDate);
    list_->SetRedraw(TRUE);
    listInserts_.clear();
}

void RangeStatDlg::OnColumnClick(int column) {
    if (!list_ || column < 0 || column > 4)
        return;
    const int n = list_->GetItemCount();
    // The comparison receives item data, not rows, so each row is given its index into keys.
    for (int i = 0; i < n; ++i)
        list_->SetItemData(i, i);
    listInStoredOrder_ = false;
    listInserts_.clear();
    // A new column starts ascending, and a repeated click flips the direction. With the initial
    // state of column 4 ascending, a first click on column 4 therefore sorts descending.
    if (column != sortColumn) {
        sortColumn = column;
        sortAscending = 1;
    } else {
        sortAscending = sortAscending ? 0 : 1;
    }
    // Rows keep their text; the item data is the row number at the start of the sort.
    std::vector<std::string> keys(static_cast<std::size_t>(n));
    // Texts are copied before sorting because rows move during it. In GBK form, the text columns
    // compare by GBK byte order.
    for (int i = 0; i < n; ++i)
        keys[static_cast<std::size_t>(i)] = plat::Utf8ToGbk(list_->GetItemText(i, column));
    // Price and volume compare as numbers; as text, "9.50" would come after "10.20". atof also
    // ignores the padding blanks.
    const bool numeric = column == 1 || column == 2;
    const int sign = sortAscending ? 1 : -1;
    // Equal values compare equal: the stable sort keeps their order both ways.
    list_->SortItems([&](LPARAM a, LPARAM b) {
        const std::string& x = keys[static_cast<std::size_t>(a)];
        const std::string& y = keys[static_cast<std::size_t>(b)];
        int c;
        if (numeric) {
            const double u = std::atof(x.c_str()), v = std::atof(y.c_str());
            c = u < v ? -1 : u > v ? 1 : 0;
        } else {
            c = std::strcmp(x.c_str(), y.c_str());
            c = c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        return c * sign;
    });
    // Item data equals the row's position again after the move.
    for (int i = 0; i < n; ++i)
        list_->SetItemData(i, i);
}

void RangeStatDlg::OnListRightClick() {
    plat::Menu menu;
    const std::string text = plat::LoadTextResource(plat::GetResourceModule(), kMenuResource, plat::RT_MENU);
    plat::Menu* sub = nullptr;
    if (!text.empty() && menu.LoadFromText(text))
        sub = menu.GetSubMenu(kMenuPopup);
    // Declared outside the branch because sub may point to it until the menu has closed.
    plat::Menu fallback;
    if (!sub || sub->GetMenuItemCount() == 0) {
        // Without the program's menus (a bare test run) the one item still shows.
        fallback.CreatePopupMenu();
        fallback.AppendMenu(MF_STRING, kExportCommand, "导出大单信息");
        sub = &fallback;
    }
    plat::Point p;
    plat::GetCursorPos(p);
    sub->TrackPopupMenu(TPM_RIGHTBUTTON, p.x, p.y, this);
}

void RangeStatDlg::ExportBigOrders() {
    const InstrumentRecord* r = Instrument();
    if (!r)
        return;
    CDataExportDlg ex(this);
    ex.fileName = PlainFileName(r);
    if (ex.DoModal() != IDOK)
        return;
    // The kind is known only once the dialog has closed, so a picture is refused here, before
    // anything is written.
    if (ex.kind == CDataExportDlg::kPicture) {
        ShowMessage(hwnd(), "此数据不可导出为图象文件!", MB_ICONWARNING);
        return;
    }
    const int decimals = GetPriceDecimals(r);
    std::string out;
    const std::string name(r->name, strnlen(r->name, sizeof r->name));
    const std::string code(r->code, strnlen(r->code, sizeof r->code));
    // Name and code go out as stored, while the literals are converted to GBK.
    out += Printf("                  %s (%s)\n", name.c_str(), code.c_str());
    out += "\r\n";
    out += Printf("%8s\t%6s\t%8s\t%15s\t%8s\t", plat::Utf8ToGbk("日期").c_str(), plat::Utf8ToGbk("时间").c_str(),
                  plat::Utf8ToGbk("价格").c_str(), plat::Utf8ToGbk("数量").c_str(), plat::Utf8ToGbk("方向").c_str());
    out += "\r\n";
    // Walks from the back, so orders stored newest first are written oldest first. The test
    // precedes the decrement, which keeps the unsigned index from wrapping: three orders give 2,
    // 1, 0, and none leaves just the headings.
    for (std::size_t k = bigOrders.size(); k-- > 0;) {
        const TickRecord& t = bigOrders[k];
        out += Printf("%8s\t% 02d:%02d\t", FormatMonthDay(bigOrderDates[k]), t.time / 60, t.time % 60);
        const double p = RawToPrice(r, static_cast<std::uint32_t>(t.price), decimals);
        out += Printf(decimals >= 3 ? "%-8.3f\t" : "%-8.2f\t", p);
        out += Printf("%15u\t", static_cast<unsigned>(t.volume));
        // The width counts bytes: two GBK characters take four, so four blanks are added in front.
        out += Printf("%8s", plat::Utf8ToGbk(kDirections[DirectionOf(r, t)]).c_str());
        out += "\n";
    }
    std::string error;
    if (!plat::WriteFileReplace(ex.path, out, &error)) {
        // errno is the fallback when the writer gives no text, so it must be read before another
        // call can change it.
        if (error.empty())
            error = std::strerror(errno);
        ShowMessage(hwnd(), ("文件创建错误!\n" + error.substr(0, 1024)).c_str(), MB_ICONWARNING);
        return;
    }
    if (ShowMessage(hwnd(), "导出成功,是否打开此文件?", MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        plat::OpenWithDesktop(ex.path);
}
