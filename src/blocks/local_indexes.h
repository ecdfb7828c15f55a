#pragma once
// The local composite indexes: the entries of the local-instrument holder whose
// code begins "393", in the holder's order. Index i is block selector 1800 + i
// (the grid) and hit 31802 + i of the keyboard spirit. Empty until loaded (or
// without a holder). UI thread only.
#include <string>
#include <vector>

struct LocalIndexEntry {
    std::string code;    // six characters
    std::string name;    // GBK
    std::string pinyin;  // the name's pinyin initials
};

const std::vector<LocalIndexEntry>& LocalIndexes();
// Reads the holder's list again; the number of local composite indexes (also
// kept in g_LocalIndexCount).
int LoadLocalIndexTable();
void ClearLocalIndexTable();
