#pragma once
// The formula language: lexer, parser and compiler into a flat program that the
// series evaluator runs. Texts are UTF-8 here.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

struct CompileError {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, in bytes of the line
    std::string message;
    std::string Text() const;  // "第%d行第%d列: message"
};

enum class NodeOp : std::uint8_t {
    Const,   // scalar constant
    Param,   // parameter slot (scalar)
    Data,    // bar column or derived series, see DataId
    Text,    // string literal (only as an argument of drawing functions)
    Neg,
    Not,
    Add, Sub, Mul, Div,
    Gt, Lt, Ge, Le, Eq, Ne,
    And, Or,
    Call,    // built-in function
};

enum class DataId : std::uint8_t {
    Open, High, Low, Close, Volume, Amount, Advance, Decline,
    Date, Time, Year, Month, Day, Hour, Minute, Weekday,
    BarPos, IsLastBar, Null, Capital, TotalCapital,
};

struct Node {
    NodeOp op = NodeOp::Const;
    std::uint8_t dataId = 0;     // Data
    std::int16_t fn = -1;        // Call: index into the function table
    std::int32_t param = -1;     // Param
    double value = 0;            // Const
    std::vector<std::int32_t> args;
    std::string text;            // Text
    int line = 0, column = 0;
};

struct OutputDecl {
    std::string name;            // may be empty
    std::int32_t node = -1;      // value node (plain lines)
    int drawKind = 0;            // 1..11: drawing function
    std::vector<std::int32_t> drawArgs;
    std::vector<int> drawTexts;  // text numbers of string arguments, per argument (−1 none)
    std::uint32_t style = 0;
    std::uint32_t colour = 0xFFFFFFFFu;
    std::int32_t width = 0;
    bool hasPalette = false;     // type 3: style holds a palette colour
};

struct Program {
    std::vector<Node> nodes;          // children come before parents
    std::vector<OutputDecl> outputs;
    std::vector<std::string> paramNames;
    bool usesFuture = false;
    bool usesCapital = false;
    bool usesFinance = false;
    bool usesQuote = false;
};

struct CompileOptions {
    int type = 0;                              // formula type: attribute rules
    std::vector<std::string> paramNames;       // upper-case ASCII names
    // Text number for a drawing text; null: every text gets −1.
    std::function<int(const std::string&)> textNumber;
};

// Deepest nesting of parentheses, function calls, NOT and signs that a formula
// may have; deeper ones are refused with a compile error.
inline constexpr int kMaxFormulaNesting = 200;

// Compiles `source` (UTF-8; a leading byte-order mark is skipped); false with
// `err` filled on the first error.
bool CompileFormula(std::string_view source, const CompileOptions& options, Program& out,
                    CompileError& err);

// Offset of the first byte that is not part of a well-formed UTF-8 sequence,
// npos when there is none.
std::size_t FindBadUtf8(std::string_view s);

// Function table entry (functions.cpp).
struct FunctionInfo {
    const char* name;
    int minArgs, maxArgs;
    bool future;     // uses data of later bars
    int drawKind;    // 1..11 drawing function, 0 value function
};
int FindFunction(std::string_view upperName);
const FunctionInfo& FunctionAt(int index);
int FunctionCount();

// ASCII upper-casing (UTF-8 bytes left alone).
std::string UpperAscii(std::string_view s);

}  // namespace calc
