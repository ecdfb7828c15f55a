#pragma once
// Texts pasted into a text tool's edit and what a drawn line keeps of them. The
// edit takes 180 bytes of GBK (a full-width character counts two) and never half
// a character; the record's field holds 200, so whatever the edit took is stored
// whole and read back from the file unchanged.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace linetext {

struct PasteCase {
    const char* name;
    std::string pasted;
    std::string kept;  // what the edit shows and the file holds
};

inline std::string Times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

inline std::vector<PasteCase> PasteCases() {
    const std::string zi = "字";  // two bytes in GBK, three in UTF-8
    return {
        {"179 ASCII", Times("a", 179), Times("a", 179)},
        {"180 ASCII", Times("a", 180), Times("a", 180)},
        {"181 ASCII: the last one refused", Times("a", 181), Times("a", 180)},
        {"89 full-width", Times(zi, 89), Times(zi, 89)},
        {"90 full-width: 180 bytes", Times(zi, 90), Times(zi, 90)},
        {"91 full-width: the last one refused", Times(zi, 91), Times(zi, 90)},
        // Counted in characters, all 180 would be taken and the field would cut them.
        {"180 full-width characters", Times(zi, 180), Times(zi, 90)},
        // The 90th character would end at byte 181: it is left out whole.
        {"an ASCII and 90 full-width", "a" + Times(zi, 90), "a" + Times(zi, 89)},
        {"89 full-width and two ASCII: 180 bytes", Times(zi, 89) + "ab", Times(zi, 89) + "ab"},
        {"two lines: the line break counts two", "涨停\r\n" + Times(zi, 88), "涨停\r\n" + Times(zi, 87)},
    };
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace linetext
