/*
 * Reads and writes instrument marks in the profile file "mark.dat", under keys built by MarkKey.
 * The mark byte in the instrument record mirrors the file and changes only after a successful
 * write. Text is stored on one line, with "#$" for each line break, and is expanded again on
 * reading.
 */
#include "blocks/marks.h"

#include <cstdio>

#include "core/globals.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

std::string MarkKey(const InstrumentRecord& instrument) {
    char key[32];
    const std::string code = plat::GbkFieldToUtf8(instrument.code, sizeof(instrument.code));
    // Market 1 with code 600000 gives "01600000"; market 31 with code 00700 gives "31#00700".
    if (instrument.market >= 2)
        std::snprintf(key, sizeof(key), "%02d#%.9s", instrument.market, code.c_str());
    else
        std::snprintf(key, sizeof(key), "%02d%.9s", instrument.market, code.c_str());
    return key;
}

int GetStockMarkText(std::string& out, const InstrumentRecord* instrument, BOOL shortText, BOOL withTitle) {
    // The record's mark byte decides; text stored in the file for an instrument with another mark
    // is not returned.
    if (!instrument || instrument->mark != kTextMark) return 0;
    const std::string name = plat::GbkFieldToUtf8(instrument->name, sizeof(instrument->name));
    const std::string code = plat::GbkFieldToUtf8(instrument->code, sizeof(instrument->code));
    const std::string path = plat::JoinPath(g_HomePath, "mark.dat");
    std::string text = plat::GetProfileString(path, "TIP", MarkKey(*instrument), name, shortText ? 1000 : 10000);
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the full pair is a line break: "a#$b" becomes two lines, while a lone "#" stays as
        // text.
        if (text[i] == '#' && i + 1 < text.size() && text[i + 1] == '$') {
            lines += "\r\n";
            ++i;
        } else {
            lines.push_back(text[i]);
        }
    }
    if (withTitle)
        out = name + "(" + code + ")" + "标记文字(选中品种按Ctrl+Q修改)\r\n" + lines;
    else
        out = lines;
    return 1;
}

namespace {
std::string MarkFile() { return plat::JoinPath(g_HomePath, "mark.dat"); }
}  // namespace

int SetStockMark(InstrumentRecord* instrument, int mark) {
    if (!instrument || mark < 0 || mark > kMaxMark) return 0;
    const std::string key = MarkKey(*instrument);
    // For mark 0 a null value removes the key, as in the Windows profile functions.
    const bool ok = mark == 0 ? plat::WriteProfileString(MarkFile(), "MARK", key, nullptr)
                              : plat::WriteProfileString(MarkFile(), "MARK", key, std::to_string(mark));
    if (!ok) return 0;
    instrument->mark = static_cast<std::uint8_t>(mark);
    return 1;
}

int SetStockMarkText(InstrumentRecord* instrument, const std::string& text) {
    if (!instrument) return 0;
    std::string stored;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair counts as one break, so "a\r\nb" and "a\nb" are both stored as "a#$b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            stored += "#$";
            ++i;
        } else if (text[i] == '\n' || text[i] == '\r') {
            stored += "#$";
        } else {
            stored.push_back(text[i]);
        }
    }
    // The text goes first: if it cannot be written, the mark in the file and in the record stays
    // as it was.
    if (!plat::WriteProfileString(MarkFile(), "TIP", MarkKey(*instrument), stored)) return 0;
    return SetStockMark(instrument, kTextMark);
}
