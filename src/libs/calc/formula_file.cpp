/*
 * Turns the text form of formulas into FormulaDef records and back. FormulaFileText brings raw
 * bytes to UTF-8 first; ParseFormulaText then cuts that text into lines, finds the extent of a
 * block, reads its header keys up to CODE and copies the rest as source, and Validate has the last
 * word. A block that fails adds one message to errors and its text to badBlocks, and parsing goes
 * on behind it. FormatFormulaBlock writes the same keys, so a key added on one side has to be
 * added on the other.
 */
#include "libs/calc/formula_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "libs/calc/calc_records.h"
#include "libs/calc/lang.h"
#include "platform/text.h"

namespace calc {

namespace {

// The '\r' matters most: lines are split at '\n' alone, so a CRLF text leaves "END\r", which would
// not match "END". An all-blank string comes back empty.
std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// Runs of whitespace count as one separator, so no word is empty; a blank value gives an empty
// vector, which callers catch by checking the size.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    std::string x;
    while (in >> x) w.push_back(x);
    return w;
}

// Accepts a number only if it fills the whole string: "1.5x" stops at the x and fails. On failure
// out keeps its value.
bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The empty string needs its own test, because strtod stops at once on the terminator and
    // would pass as 0. strtod also reads "inf" and "nan", hence the finite check.
    if (s.empty() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e9) return false;
    out = static_cast<float>(v);
    return true;
}

// Both bounds are inclusive and out is untouched on failure. A number too big for long is clamped
// by strtol to the end of the range, which the bounds used here then refuse.
bool ParseInt(const std::string& s, long lo, long hi, long& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

struct FlagName {
    const char* name;
    std::uint32_t bit;
};
// Read and written through the same table, so one new row serves both directions. A bit without a
// row is not written out, and the row order is the order of the words in a FLAGS line.
constexpr FlagName kFlagNames[] = {
    {"MAIN", kFlagMainChart},     {"CANDLES", kFlagDrawCandles}, {"USBARS", kFlagDrawUsBars},
    {"CLOSELINE", kFlagDrawCloseLine}, {"PUCU", kFlagPucu},      {"SAR", kFlagSar},
};

// Lengths count in GBK bytes, not in utf8.size(): a common Chinese character takes two bytes in
// GBK but three in UTF-8.
bool FitsGbk(const std::string& utf8, std::size_t maxBytes) { return plat::GbkLength(utf8) <= maxBytes; }

// Checks a parsed header; empty when fine.
std::string Validate(const FormulaDef& d) {
    if (d.acronym.empty()) return "公式没有名称";
    if (!FitsGbk(d.acronym, kAcronymBytes - 1)) return "公式名称太长: " + d.acronym;
    for (char c : d.acronym)
        if (c == ' ' || c == '\t') return "公式名称不能含空格";
    if (!FitsGbk(d.fullName, kFullNameBytes - 1)) return "公式全称太长";
    if (d.type < 0 || d.type >= kTypeCount) return "公式类型应为 0..3";
    if (d.params.size() > static_cast<std::size_t>(kMaxParams)) return "参数太多(最多16个)";
    for (std::size_t i = 0; i < d.params.size(); ++i) {
        const FormulaParamDef& p = d.params[i];
        if (!FitsGbk(p.name, kNameBytes - 1)) return "参数名太长: " + p.name;
        // Each name is compared with those before it, ignoring ASCII case, so "n" and "N" clash.
        for (std::size_t j = 0; j < i; ++j)
            if (UpperAscii(d.params[j].name) == UpperAscii(p.name)) return "参数重名: " + p.name;
        // Also refuses a reversed range: with minimum 10 and maximum 5 no default can satisfy both
        // sides.
        if (!(p.minValue <= p.defValue && p.defValue <= p.maxValue))
            return "参数 " + p.name + " 的缺省值不在范围内";
        if (p.step < 0) return "参数 " + p.name + " 的步长不能为负";
    }
    // Deleted entries are exempt, since their block is written without a description.
    if (!d.deleted && CountParamMarkers(d.desc) != static_cast<int>(d.params.size()))
        return "参数说明中的 Param# 个数与参数个数不符";
    return {};
}

}  // namespace

int CountParamMarkers(std::string_view desc) {
    int n = 0;
    // The search resumes 6 characters on, the length of "Param#"; "N: Param#1, M: Param#2" counts
    // 2.
    for (std::size_t p = desc.find("Param#"); p != std::string_view::npos; p = desc.find("Param#", p + 6)) ++n;
    return n;
}

std::string FormulaFileText(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        const std::string_view rest = bytes.substr(3);
        // The mark alone does not decide. If the bytes behind it are not valid UTF-8, the whole
        // input, mark included, is converted as GBK.
        if (FindBadUtf8(rest) == std::string_view::npos) return std::string(rest);
    }
    return plat::GbkToUtf8(bytes);
}

FormulaFileResult ParseFormulaText(std::string_view text, std::string_view fileName) {
    FormulaFileResult res;
    // With the mark still in front, the first line would not compare equal to "FORMULA ".
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> lines;
    {
        std::size_t b = 0;
        // The <= lets a text that ends in '\n' yield one last empty line: "a\n" gives "a" and "".
        // An empty text gives a single empty line.
        while (b <= text.size()) {
            std::size_t e = text.find('\n', b);
            if (e == std::string_view::npos) e = text.size();
            lines.emplace_back(text.substr(b, e - b));
            if (e == text.size()) break;
            b = e + 1;
        }
    }
    // Indexes count from 0, messages from 1.
    auto where = [&](std::size_t line) {
        return std::string(fileName) + ":" + std::to_string(line + 1) + ": ";
    };
    std::size_t i = 0;
    while (i < lines.size()) {
        std::string t = Trim(lines[i]);
        if (t.empty() || t[0] == '#') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // The blank in "FORMULA " keeps a word such as FORMULAX out. A bare FORMULA is let
        // through, so that its block is consumed as a whole and Validate reports the missing name.
        if (t.compare(0, 8, "FORMULA ") != 0 && t != "FORMULA") {
            res.errors.push_back(where(i) + "应以 FORMULA 开始一个公式: " + t);
            // Keep the stray text so that a rewrite of the file loses nothing.
            res.badBlocks.push_back(lines[i]);
            ++i;
            continue;
        }
        // The block runs to its END line (or the end of the text).
        std::size_t end = i + 1;
        bool inCode = false;
        while (end < lines.size()) {
            std::string u = Trim(lines[end]);
            if (u == "END") break;
            if (!inCode && u == "CODE") inCode = true;
            ++end;
        }
        // Rebuilt before any key is read, so a refusal at any later point can hand back the
        // complete block. The second bound covers a missing END, where end equals lines.size().
        std::string raw;
        for (std::size_t k = start; k <= end && k < lines.size(); ++k) raw += lines[k] + "\n";
        FormulaDef d;
        d.line = static_cast<int>(start + 1);
        // 7 is the length of "FORMULA"; a bare FORMULA gives an empty name.
        d.acronym = Trim(t.substr(7));
        std::string error;
        bool code = false;
        bool sawType = false;
        // Without an END the search has run to the end of the text, so everything from here on
        // belongs to this one refused block.
        if (end >= lines.size()) error = where(start) + "公式 " + d.acronym + " 缺少 END";
        // The first error ends the loop, which is why a block reports one message.
        for (std::size_t k = start + 1; error.empty() && k < end; ++k) {
            // Behind CODE lines are no longer interpreted: blank lines, '#' lines and words that
            // look like keys all go into the source, with LF line ends.
            if (code) {
                d.source += lines[k];
                if (!d.source.empty() && d.source.back() == '\r') d.source.pop_back();
                d.source += "\n";
                continue;
            }
            std::string h = Trim(lines[k]);
            if (h.empty() || h[0] == '#') continue;
            // "PARAM N 1 250 5 1" splits into key "PARAM" and value "N 1 250 5 1"; a key standing
            // alone gets an empty value.
            std::size_t sp = h.find_first_of(" \t");
            std::string key = h.substr(0, sp);
            std::string val = sp == std::string::npos ? std::string() : Trim(h.substr(sp));
            long v = 0;
            if (key == "CODE") {
                code = true;
            } else if (key == "TYPE") {
                if (!ParseInt(val, 0, kTypeCount - 1, v)) error = where(k) + "TYPE 应为 0..3";
                d.type = static_cast<int>(v);
                sawType = true;
            } else if (key == "NAME") {
                d.fullName = val;
            } else if (key == "GROUP") {
                if (!ParseInt(val, 0, 255, v)) error = where(k) + "GROUP 应为 0..255";
                d.group = static_cast<int>(v);
            } else if (key == "FLAGS") {
                // Words add up in any order, and an empty list is accepted. One unknown word
                // refuses the block.
                for (const std::string& w : Words(val)) {
                    bool found = false;
                    for (const auto& f : kFlagNames)
                        if (w == f.name) {
                            d.flags |= f.bit;
                            found = true;
                        }
                    if (!found) error = where(k) + "未知的标志: " + w;
                }
            } else if (key == "DISPLAY") {
                auto w = Words(val);
                long a = 0, b = 0;
                // The size test comes first and short-circuits, so w[0] and w[1] exist when they
                // are read.
                if (w.size() != 2 || !ParseInt(w[0], 0, 1, a) || !ParseInt(w[1], 0, 1, b))
                    error = where(k) + "DISPLAY 应为两个 0/1";
                d.display[0] = static_cast<std::uint8_t>(a);
                d.display[1] = static_cast<std::uint8_t>(b);
            } else if (key == "REFLINES") {
                auto w = Words(val);
                if (w.empty() || w.size() > static_cast<std::size_t>(kMaxRefLines))
                    error = where(k) + "REFLINES 应为 1.." + std::to_string(kMaxRefLines) + " 个数值";
                for (const std::string& x : w) {
                    float f = 0;
                    if (error.empty() && !ParseFloat(x, f)) error = where(k) + "REFLINES 的数值不对: " + x;
                    d.refLines.push_back(f);
                }
            } else if (key == "AXIS") {
                auto w = Words(val);
                if (w.size() != static_cast<std::size_t>(kFixedAxisValues))
                    error = where(k) + "AXIS 应为 7 个数值";
                // The error test keeps a wrong count out of the loop; eight words would otherwise
                // write past the seven slots of axisValues.
                for (std::size_t x = 0; error.empty() && x < w.size(); ++x)
                    if (!ParseFloat(w[x], d.axisValues[x])) error = where(k) + "AXIS 的数值不对: " + w[x];
                d.hasAxisValues = true;
            } else if (key == "DAYSTATS") {
                d.dayStats = true;
            } else if (key == "PARAM") {
                auto w = Words(val);
                FormulaParamDef p;
                // The order in the text is name, minimum, maximum, default, step: "N 1 250 5 1"
                // has default 5 within 1..250.
                if (w.size() != 5 || !ParseFloat(w[1], p.minValue) || !ParseFloat(w[2], p.maxValue) ||
                    !ParseFloat(w[3], p.defValue) || !ParseFloat(w[4], p.step)) {
                    error = where(k) + "PARAM 应为: 名称 最小 最大 缺省 步长";
                } else {
                    p.name = w[0];
                    d.params.push_back(p);
                }
            } else if (key == "DESC") {
                // Repeated lines join with CRLF; FormatFormulaBlock splits them into one line each
                // again.
                if (!d.desc.empty()) d.desc += "\r\n";
                d.desc += val;
            } else if (key == "USAGE") {
                if (!d.usage.empty()) d.usage += "\r\n";
                d.usage += val;
            } else if (key == "DELETED") {
                d.deleted = true;
            } else {
                error = where(k) + "未知的关键字: " + key;
            }
        }
        // Deleted entries need a TYPE too, and FormatFormulaBlock writes one for them; CODE is
        // waived for them.
        if (error.empty() && !sawType) error = where(start) + "公式 " + d.acronym + " 缺少 TYPE";
        if (error.empty() && !code && !d.deleted) error = where(start) + "公式 " + d.acronym + " 缺少 CODE";
        // Must come before Validate, which counts the markers. Parameters N and M give "N:
        // Param#1", CRLF, "M: Param#2".
        if (error.empty() && d.desc.empty() && !d.params.empty()) {
            // No description given: one line per parameter with its marker.
            for (std::size_t k = 0; k < d.params.size(); ++k) {
                if (k) d.desc += "\r\n";
                d.desc += d.params[k].name + ": Param#" + std::to_string(k + 1);
            }
        }
        if (error.empty()) {
            std::string v = Validate(d);
            if (!v.empty()) error = where(start) + v;
        }
        if (error.empty()) {
            res.formulas.push_back(std::move(d));
        } else {
            res.errors.push_back(error);
            res.badBlocks.push_back(raw);
        }
        i = end + 1;
    }
    return res;
}

std::string FormatFormulaBlock(const FormulaDef& d) {
    std::string s = "FORMULA " + d.acronym + "\n";
    s += "TYPE " + std::to_string(d.type) + "\n";
    // A deleted entry is a short marker: name and type identify it, and the remaining fields are
    // not written.
    if (d.deleted) return s + "DELETED\nEND\n";
    if (!d.fullName.empty()) s += "NAME " + d.fullName + "\n";
    s += "GROUP " + std::to_string(d.group) + "\n";
    if (d.flags) {
        s += "FLAGS";
        for (const auto& f : kFlagNames)
            if (d.flags & f.bit) s += std::string(" ") + f.name;
        s += "\n";
    }
    if (d.display[0] || d.display[1])
        s += "DISPLAY " + std::to_string(d.display[0]) + " " + std::to_string(d.display[1]) + "\n";
    // Nine significant digits are enough to read the same float back.
    auto number = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(v));
        return std::string(buf);
    };
    if (!d.refLines.empty()) {
        s += "REFLINES";
        for (float v : d.refLines) s += number(v);
        s += "\n";
    }
    if (d.hasAxisValues) {
        s += "AXIS";
        for (float v : d.axisValues) s += number(v);
        s += "\n";
    }
    if (d.dayStats) s += "DAYSTATS\n";
    for (const auto& p : d.params) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "PARAM %s %g %g %g %g\n", p.name.c_str(), p.minValue, p.maxValue,
                      p.defValue, p.step);
        s += buf;
    }
    // Writes one key line per line of text, dropping the '\r' of each: "a\r\nb" under DESC becomes
    // "DESC a" and "DESC b". Empty text writes nothing.
    auto multi = [&](const char* key, const std::string& text) {
        std::size_t b = 0;
        while (b <= text.size() && !text.empty()) {
            std::size_t e = text.find('\n', b);
            std::string part = text.substr(b, e == std::string::npos ? std::string::npos : e - b);
            if (!part.empty() && part.back() == '\r') part.pop_back();
            s += std::string(key) + " " + part + "\n";
            if (e == std::string::npos) break;
            b = e + 1;
        }
    };
    multi("DESC", d.desc);
    multi("USAGE", d.usage);
    s += "CODE\n" + d.source;
    // END has to stand on a line of its own, or the parser would not find it.
    if (!d.source.empty() && d.source.back() != '\n') s += "\n";
    return s + "END\n";
}

}  // namespace calc
