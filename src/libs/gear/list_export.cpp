#include "libs/gear/list_export.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/ctl_listview.h"
#include "platform/text.h"

namespace gear {

int ListCtrl2Txt(const plat::ListView& list, const std::string& path) {
    if (path.empty()) return 0;
    const int cols = list.GetColumnCount();
    const int rows = list.GetItemCount();
    if (cols <= 0) return 0;
    // Cells in GBK, so that the padding counts what a text editor shows.
    std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(rows) + 1,
                                                std::vector<std::string>(static_cast<std::size_t>(cols)));
    std::vector<std::size_t> width(static_cast<std::size_t>(cols), 0);
    for (int c = 0; c < cols; ++c) {
        plat::LvColumn col;
        col.mask = LVCF_TEXT;
        list.GetColumn(c, col);
        cells[0][static_cast<std::size_t>(c)] = plat::Utf8ToGbk(col.text);
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            cells[static_cast<std::size_t>(r) + 1][static_cast<std::size_t>(c)] = plat::Utf8ToGbk(list.GetItemText(r, c));
    for (const auto& row : cells)
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    std::string out;
    for (const auto& row : cells) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line.append(width[c] - row[c].size() + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\r\n";
    }
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return 0;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(tmp, ec);
        return 0;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return 0;
    }
    return 1;
}

}  // namespace gear
