#pragma once
// Formula files: text blocks "FORMULA name ... CODE ... END" (format in
// src/res/formulas/README.md). Texts are UTF-8 here; files are GBK on disk.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

struct FormulaParamDef {
    std::string name;
    float minValue = 0, maxValue = 0, defValue = 0, step = 1;
};

struct FormulaDef {
    int type = 0;
    std::string acronym;
    std::string fullName;
    int group = 0;
    std::uint32_t flags = 0;
    std::uint8_t display[2] = {0, 0};
    std::vector<float> refLines;  // REFLINES: horizontal reference lines, at most kMaxRefLines
    bool hasAxisValues = false;   // AXIS: seven fixed values of the value axis
    float axisValues[7] = {};
    bool dayStats = false;        // DAYSTATS: the formula reads the day statistics
    std::vector<FormulaParamDef> params;
    std::string desc;    // with one "Param#n" per parameter
    std::string usage;
    std::string source;  // the formula text
    bool deleted = false;  // user file: a shipped formula the user deleted
    int line = 0;          // first line of the block in its file
};

struct FormulaFileResult {
    std::vector<FormulaDef> formulas;
    std::vector<std::string> errors;     // "file:line: text"
    std::vector<std::string> badBlocks;  // blocks that were refused, as read
};

// The text of a formula file's bytes: GBK, or UTF-8 when the file starts with
// a UTF-8 byte-order mark (the mark is dropped).
std::string FormulaFileText(std::string_view bytes);

// Parses every block (a leading UTF-8 byte-order mark is skipped); a refused
// block is reported and kept verbatim.
FormulaFileResult ParseFormulaText(std::string_view utf8, std::string_view fileName);

// The block text of one formula (UTF-8, LF line ends).
std::string FormatFormulaBlock(const FormulaDef& def);

// Number of "Param#" markers in a description.
int CountParamMarkers(std::string_view desc);

}  // namespace calc
