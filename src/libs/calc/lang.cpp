/*
 * Compiles formula text into a Program of expression nodes and output declarations. CompileFormula
 * strips a byte order mark, checks the UTF-8, then runs a Parser, which pulls tokens from a Lexer
 * one step ahead of the token it works on. The parser appends nodes to the Program as it
 * recognises expressions, so operands are stored before the nodes that use them and are referred
 * to by index. Functions report failure by returning false with the shared CompileError filled in,
 * and callers must stop at once. A failed compile leaves the Program empty.
 */
#include "libs/calc/lang.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "libs/calc/calc_records.h"

namespace calc {

// The position prefix is formatted in a fixed buffer, which two ints fit easily; the message,
// whose length is open, is appended outside it.
std::string CompileError::Text() const {
    char head[64];
    std::snprintf(head, sizeof head, "第%d行第%d列: ", line, column);
    return head + message;
}

// Only a to z change. Bytes of multi-byte UTF-8 characters are 0x80 or above, so they pass through
// intact, and the result does not depend on the locale.
std::string UpperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

namespace {

enum class Tok { Ident, Number, String, Op, Semi, Comma, LParen, RParen, Colon, Assign, End };

// The position is that of the token's first character. For a String, text holds the content
// without quotes and with its case kept; number has meaning only for a Number.
struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifiers upper-cased; operators as written
    double number = 0;
    int line = 1, column = 1;
};

// Bytes from 0x80 up count as letters, so names may be written in Chinese or other scripts. This
// relies on the source having passed FindBadUtf8, since the lexer does not check sequences itself.
bool IsIdentStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#' || c == '$' ||
           c >= 0x80;
}
// A dot may stand inside a name but not start one, so A.B is a single identifier and not three
// tokens.
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '.'; }

// Splits the source into tokens on demand. It keeps only a view, so the source text must outlive
// it. All movement goes through Advance, which keeps line and column in step with the byte index.
class Lexer {
public:
    explicit Lexer(std::string_view src) : s_(src) {}

    // False with err set on a bad character or an unclosed comment or string.
    bool Next(Token& t, CompileError& err) {
        // Blanks and comments are skipped before the position is recorded, so the token's line and
        // column point at its own first character.
        if (!SkipBlank(err)) return false;
        t = Token{};
        t.line = line_;
        t.column = col_;
        // The end is not an error and can be read repeatedly: each further call gives End again.
        if (i_ >= s_.size()) {
            t.kind = Tok::End;
            return true;
        }
        const unsigned char c = static_cast<unsigned char>(s_[i_]);
        if (IsIdentStart(c)) {
            std::size_t b = i_;
            while (i_ < s_.size() && IsIdentChar(static_cast<unsigned char>(s_[i_]))) Advance();
            t.kind = Tok::Ident;
            // Upper-casing here makes names case-insensitive everywhere later; the parser can
            // compare with upper-case literals directly.
            t.text = UpperAscii(s_.substr(b, i_ - b));
            return true;
        }
        // A leading dot starts a number only when a digit follows, so .5 is a number and a lone
        // dot is an unrecognised character. There is no exponent form: 1E5 is read as the number 1
        // followed by the name E5.
        if ((c >= '0' && c <= '9') || (c == '.' && i_ + 1 < s_.size() && s_[i_ + 1] >= '0' && s_[i_ + 1] <= '9')) {
            std::size_t b = i_;
            while (i_ < s_.size() && ((s_[i_] >= '0' && s_[i_] <= '9') || s_[i_] == '.')) Advance();
            std::string num(s_.substr(b, i_ - b));
            char* end = nullptr;
            t.number = std::strtod(num.c_str(), &end);
            // The loop above accepts any mix of digits and dots, and strtod decides whether it is
            // one number. For 1.2.3 it stops at the second dot, short of the end, and the token is
            // refused.
            if (end != num.c_str() + num.size()) return Fail(err, t, "数字格式错误: " + Shorten(num));
            // A very long run of digits overflows to infinity in strtod. Refusing it here keeps
            // non-finite literals out of the constants.
            if (!std::isfinite(t.number)) return Fail(err, t, "数字超出范围: " + Shorten(num));
            t.kind = Tok::Number;
            return true;
        }
        if (c == '\'' || c == '"') {
            Advance();
            std::size_t b = i_;
            while (i_ < s_.size() && static_cast<unsigned char>(s_[i_]) != c && s_[i_] != '\n') Advance();
            if (i_ >= s_.size() || s_[i_] == '\n') return Fail(err, t, "字符串没有结束");
            t.text = std::string(s_.substr(b, i_ - b));
            Advance();
            t.kind = Tok::String;
            return true;
        }
        // The character is consumed before the switch, so Peek in the cases below looks at the one
        // after it.
        Advance();
        switch (c) {
            case ';': t.kind = Tok::Semi; return true;
            case ',': t.kind = Tok::Comma; return true;
            case '(': t.kind = Tok::LParen; return true;
            case ')': t.kind = Tok::RParen; return true;
            case ':':
                if (Peek() == '=') {
                    Advance();
                    t.kind = Tok::Assign;
                } else {
                    t.kind = Tok::Colon;
                }
                return true;
            case '+': case '-': case '*': case '/': case '=':
                t.kind = Tok::Op;
                t.text = std::string(1, static_cast<char>(c));
                // Both = and == give the text "=", so the parser knows a single equality operator.
                if (c == '=' && Peek() == '=') Advance();
                return true;
            case '>': case '<': case '!':
                t.kind = Tok::Op;
                t.text = std::string(1, static_cast<char>(c));
                // Joins >=, <=, != and <>. The text keeps the spelling, and BinaryLevel later maps
                // <> and != to the same node kind. A ! with nothing to join is refused because
                // there is no prefix form of it.
                if (Peek() == '=' || (c == '<' && Peek() == '>')) {
                    t.text += Peek();
                    Advance();
                } else if (c == '!') {
                    return Fail(err, t, "无法识别的符号 !");
                }
                return true;
            case '&': case '|':
                if (Peek() == static_cast<char>(c)) {
                    Advance();
                    t.kind = Tok::Op;
                    // && and || become Op tokens with the texts AND and OR, while the written
                    // words arrive as Ident tokens; IsOp accepts both forms. A single & or | falls
                    // out of the switch to the unrecognised-character error.
                    t.text = c == '&' ? "AND" : "OR";
                    return true;
                }
                break;
            default: break;
        }
        char buf[48];
        // Control characters are shown as a hex code because printing them raw would garble the
        // message.
        if (c < 0x20 || c >= 0x7F) std::snprintf(buf, sizeof buf, "无法识别的字符 0x%02X", c);
        else std::snprintf(buf, sizeof buf, "无法识别的字符 %c", c);
        return Fail(err, t, buf);
    }

private:
    // Keeps error messages readable when the offending number is very long: at most 24 characters
    // are quoted, then dots.
    static std::string Shorten(const std::string& num) {
        return num.size() > 24 ? num.substr(0, 24) + "..." : num;
    }
    char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    // Must be called only while i_ is inside the source, since it reads without a check; the loops
    // and cases that use it test that first.
    void Advance() {
        const unsigned char c = static_cast<unsigned char>(s_[i_++]);
        if (c == '\n') {
            ++line_;
            col_ = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++col_;  // columns count characters, not UTF-8 continuation bytes
        }
    }
    bool Fail(CompileError& err, const Token& t, std::string msg) {
        err.line = t.line;
        err.column = t.column;
        err.message = std::move(msg);
        return false;
    }
    // Loops because blanks and comments may follow one another in any order. A // comment leaves
    // its line break for the next round, which counts it as a blank.
    bool SkipBlank(CompileError& err) {
        for (;;) {
            while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n'))
                Advance();
            if (i_ + 1 < s_.size() && s_[i_] == '/' && s_[i_ + 1] == '/') {
                while (i_ < s_.size() && s_[i_] != '\n') Advance();
                continue;
            }
            if (i_ < s_.size() && s_[i_] == '{') {
                // Remembers where the brace opened, so an unclosed comment is reported at its
                // start rather than at the end of the text. Braces do not nest: the first } closes
                // the comment.
                Token at;
                at.line = line_;
                at.column = col_;
                while (i_ < s_.size() && s_[i_] != '}') Advance();
                if (i_ >= s_.size()) return Fail(err, at, "注释没有结束");
                Advance();
                continue;
            }
            return true;
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
    int line_ = 1, col_ = 1;
};

struct NamedColor {
    const char* name;
    std::uint32_t rgb;
};
// The names are what follows the COLOR prefix. Red sits in the low byte, so COLORRED is 0x0000FF,
// or 255 when used as a number.
constexpr NamedColor kColors[] = {
    {"RED", 0x0000FF},      {"GREEN", 0x00FF00},     {"BLUE", 0xFF0000},       {"YELLOW", 0x00FFFF},
    {"MAGENTA", 0xFF00FF},  {"CYAN", 0xFFFF00},      {"WHITE", 0xFFFFFF},      {"BLACK", 0x000000},
    {"GRAY", 0x808080},     {"LIGHTGRAY", 0xC0C0C0}, {"BROWN", 0x0080C0},      {"LIGHTRED", 0x8080FF},
    {"LIGHTGREEN", 0x80FF80}, {"LIGHTBLUE", 0xFF8080}, {"LIGHTMAGENTA", 0xFF80FF}, {"LIGHTCYAN", 0xFFFF80},
};

// The 17 palette colours of colour-K formulas.
constexpr std::uint32_t kPalette[17] = {0x0000A8, 0xA80000, 0x00A800, 0xA8A800, 0x808080, 0xA800A8,
                                        0x969696, 0x0040A8, 0x549600, 0xC0C000, 0x969696, 0x0040A8,
                                        0x5454FC, 0xFC54FC, 0x54FCFC, 0xC0C0C0, 0xFFFF00};

// Index of the palette entry with the smallest squared distance over the three colour bytes. For
// 0x0000FF, entry 0 (0x0000A8) differs only in the low byte, by 87, giving 7569; no other entry
// comes closer, so the result is 0.
int NearestPalette(std::uint32_t c) {
    int best = 0;
    long bestD = -1;
    for (int k = 0; k < 17; ++k) {
        long d = 0;
        for (int sh = 0; sh < 24; sh += 8) {
            long a = static_cast<long>((c >> sh) & 0xFF), b = static_cast<long>((kPalette[k] >> sh) & 0xFF);
            d += (a - b) * (a - b);
        }
        // A negative bestD marks that nothing has been compared yet. The strict < keeps the first
        // of equal entries: 0x969696 stands at both 6 and 10, and 6 is returned.
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = k;
        }
    }
    return best;
}

// "COLORxxx": a named colour or six hex digits BBGGRR.
bool ParseColorName(const std::string& id, std::uint32_t& out) {
    // Expects an identifier already upper-cased by the lexer. The bare word COLOR is no colour,
    // since something must follow the prefix.
    if (id.size() <= 5 || id.compare(0, 5, "COLOR") != 0) return false;
    std::string rest = id.substr(5);
    for (const auto& nc : kColors)
        if (rest == nc.name) {
            out = nc.rgb;
            return true;
        }
    // Exactly six digits are required, and lower-case digits need no case here because of the
    // upper-casing. COLOR0080C0 gives 0x0080C0, the same value as COLORBROWN.
    if (rest.size() == 6) {
        std::uint32_t v = 0;
        for (char ch : rest) {
            int d;
            if (ch >= '0' && ch <= '9') d = ch - '0';
            else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
            else return false;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        out = v;
        return true;
    }
    return false;
}

struct DataName {
    const char* name;
    DataId id;
};
// Short and long spellings map to one id. Nodes are shared by id and not by spelling, so C and
// CLOSE in one formula lead to the same node.
constexpr DataName kDataNames[] = {
    {"OPEN", DataId::Open},       {"O", DataId::Open},         {"HIGH", DataId::High},
    {"H", DataId::High},          {"LOW", DataId::Low},        {"L", DataId::Low},
    {"CLOSE", DataId::Close},     {"C", DataId::Close},        {"VOL", DataId::Volume},
    {"V", DataId::Volume},        {"AMOUNT", DataId::Amount},  {"AMO", DataId::Amount},
    {"ADVANCE", DataId::Advance}, {"DECLINE", DataId::Decline}, {"DATE", DataId::Date},
    {"TIME", DataId::Time},       {"YEAR", DataId::Year},      {"MONTH", DataId::Month},
    {"DAY", DataId::Day},         {"HOUR", DataId::Hour},      {"MINUTE", DataId::Minute},
    {"WEEKDAY", DataId::Weekday}, {"BARPOS", DataId::BarPos},  {"ISLASTBAR", DataId::IsLastBar},
    {"DRAWNULL", DataId::Null},   {"CAPITAL", DataId::Capital}, {"TOTALCAPITAL", DataId::TotalCapital},
};

// Recursive-descent parser working on cur_ with one token of lookahead in next_. Statement handles
// a whole statement, Binary, Unary and Primary the expression levels, and Add is the single place
// where nodes enter the Program. It keeps references to the options, program and error, which must
// outlive it.
class Parser {
public:
    Parser(std::string_view src, const CompileOptions& opt, Program& prog, CompileError& err)
        : lex_(src), opt_(opt), prog_(prog), err_(err) {}

    bool Run() {
        // Param nodes store an index into this list, so the Program carries the names in the same
        // order.
        prog_.paramNames = opt_.paramNames;
        // Both tokens must be filled before the first statement, because Statement already decides
        // on next_.
        if (!Read(cur_) || !Read(next_)) return false;
        while (cur_.kind != Tok::End) {
            if (!Statement()) return false;
        }
        // Text holding only blanks, comments or := definitions ends up here, since nothing in it
        // produces an output.
        if (prog_.outputs.empty()) return Fail(cur_, "公式没有输出");
        if (prog_.outputs.size() > static_cast<std::size_t>(kMaxOutputLines))
            return Fail(cur_, "输出线太多");
        return true;
    }

private:
    bool Read(Token& t) { return lex_.Next(t, err_); }
    // Moves one token ahead. The lookahead means that a lexical error in next_ is reported before
    // the parser has judged cur_. Once End is reached it stays in both tokens and the lexer is not
    // asked again.
    bool Shift() {
        cur_ = next_;
        if (cur_.kind == Tok::End) {
            next_ = cur_;
            return true;
        }
        return Read(next_);
    }
    bool Fail(const Token& t, std::string msg) {
        err_.line = t.line;
        err_.column = t.column;
        err_.message = std::move(msg);
        return false;
    }
    // Identical subexpressions are computed once (LLV(L,N) twice in KDJ).
    std::int32_t Add(Node n) {
        // The key holds the operation, its operands and its values but not the position, so equal
        // expressions at different places match. The node found keeps the line and column of its
        // first occurrence.
        std::string key = std::to_string(static_cast<int>(n.op)) + "|" + std::to_string(n.dataId) + "|" +
                          std::to_string(n.fn) + "|" + std::to_string(n.param) + "|";
        char num[40];
        // Hex floating point writes the double exactly, so two constants share a node only when
        // they are the same value; a decimal format could merge close ones.
        std::snprintf(num, sizeof num, "%a|", n.value);
        key += num;
        for (std::int32_t a : n.args) key += std::to_string(a) + ",";
        // The text goes last because it may itself contain the separators; anywhere else it could
        // make two different nodes give the same key.
        key += "|" + n.text;
        if (auto it = shared_.find(key); it != shared_.end()) return it->second;
        // Operands are added before the node that uses them, so the indexes in args are smaller
        // than the node's own index.
        prog_.nodes.push_back(std::move(n));
        const auto at = static_cast<std::int32_t>(prog_.nodes.size() - 1);
        shared_.emplace(std::move(key), at);
        return at;
    }
    // A leaf node; `setup` fills its fields before it is shared.
    template <class F>
    std::int32_t Leaf(NodeOp op, const Token& at, F setup) {
        Node n;
        n.op = op;
        n.line = at.line;
        n.column = at.column;
        setup(n);
        return Add(std::move(n));
    }
    // Nesting of parentheses, calls, NOT and signs. The parser recurses once per
    // level; the limit keeps it far from the end of the smallest thread stack.
    class Nest {
    public:
        // The counter goes up even when the limit is exceeded, because the destructor runs in that
        // case too and takes it down again. A depth equal to the limit is still accepted. Users
        // must test ok() before recursing further.
        Nest(Parser& p, const Token& at) : p_(p) {
            ok_ = ++p_.depth_ <= kMaxFormulaNesting;
            if (!ok_) p_.Fail(at, "公式嵌套太深(最多" + std::to_string(kMaxFormulaNesting) + "层)");
        }
        ~Nest() { --p_.depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
        bool ok() const { return ok_; }

    private:
        Parser& p_;
        bool ok_;
    };

    // Looks only at the two tokens and consumes nothing, so Statement can choose its path first.
    // The f >= 0 test must come before FunctionAt.
    bool IsDrawingCall(const Token& a, const Token& b) const {
        if (a.kind != Tok::Ident || b.kind != Tok::LParen) return false;
        int f = FindFunction(a.text);
        return f >= 0 && FunctionAt(f).drawKind != 0;
    }

    // Parses one statement: NAME:=expr defines a variable, NAME:expr defines it and outputs it,
    // and a bare expression is an unnamed output. A drawing call may take the place of the
    // expression in an output. The last semicolon of a formula may be left out.
    bool Statement() {
        OutputDecl out;
        bool isOutput = true;
        std::string defName;
        Token start = cur_;
        if (cur_.kind == Tok::Ident && (next_.kind == Tok::Assign || next_.kind == Tok::Colon)) {
            defName = cur_.text;
            isOutput = next_.kind == Tok::Colon;
            // Checked before the name is shifted away, so the error points at it.
            if (!CheckDefinable(cur_)) return false;
            if (!Shift() || !Shift()) return false;
        }
        std::int32_t root = -1;
        if (IsDrawingCall(cur_, next_)) {
            if (!isOutput) return Fail(start, "绘图函数不能赋给中间变量");
            if (!DrawingCall(out)) return false;
        } else {
            if (!Expr(root)) return false;
            out.node = root;
        }
        // Attributes belong to outputs only. After a := definition a comma is not consumed here
        // and fails the semicolon test below.
        if (isOutput) {
            while (cur_.kind == Tok::Comma) {
                if (!Shift()) return false;
                if (cur_.kind != Tok::Ident) return Fail(cur_, "逗号后应为画线属性");
                if (!Attribute(cur_, out)) return false;
                if (!Shift()) return false;
            }
        }
        if (cur_.kind == Tok::Semi) {
            if (!Shift()) return false;
        } else if (cur_.kind != Tok::End) {
            return Fail(cur_, "语句应以分号结束");
        }
        // The name becomes visible only after its own statement, so in A:=A+1 the right side means
        // the earlier A. A drawing call yields no value (root stays -1), so a previous variable of
        // that name is removed instead of silently remaining in use.
        if (!defName.empty()) {
            if (root >= 0) vars_[defName] = root;
            else vars_.erase(defName);
        }
        if (isOutput) {
            out.name = defName;
            // Colour-K outputs without a colour of their own take palette entries by position: the
            // third output gets 2, and the numbers wrap after 17.
            if (opt_.type == kTypeColorK && !out.hasPalette) {
                out.style = static_cast<std::uint32_t>(prog_.outputs.size() % 17);
                out.hasPalette = true;
            }
            prog_.outputs.push_back(std::move(out));
        }
        return true;
    }

    // AND, OR and NOT are read as operators and could never be used as variables. Parameter names
    // are refused because variables are looked up first and would hide them. Data names such as
    // CLOSE may be redefined.
    bool CheckDefinable(const Token& t) {
        if (t.text == "AND" || t.text == "OR" || t.text == "NOT")
            return Fail(t, "不能用保留字作变量名: " + t.text);
        for (const auto& p : opt_.paramNames)
            if (p == t.text) return Fail(t, "变量名与参数重名: " + t.text);
        return true;
    }

    // Applies one attribute to the output; when several set the same field, the last one wins. In
    // a colour-K formula style holds a palette index instead of a line style, which is why line
    // styles are refused there and PALETTE is refused elsewhere.
    bool Attribute(const Token& t, OutputDecl& out) {
        const std::string& a = t.text;
        struct StyleName {
            const char* name;
            std::uint32_t style;
        };
        static constexpr StyleName styles[] = {
            {"VOLSTICK", kStyleVolStick},   {"COLORSTICK", kStyleColorStick}, {"STICK", kStyleStick},
            {"LINESTICK", kStyleLineStick}, {"CIRCLEDOT", kStyleCircleDot},   {"CROSSDOT", kStyleCrossDot},
            {"POINTDOT", kStylePointDot},   {"DOTLINE", kStyleDotLine},       {"NODRAW", kStyleNoDraw},
        };
        for (const auto& s : styles)
            if (a == s.name) {
                if (opt_.type == kTypeColorK) return Fail(t, "五彩K线的输出不能指定线型");
                out.style = s.style;
                return true;
            }
        if (a.size() == 10 && a.compare(0, 9, "LINETHICK") == 0 && a[9] >= '1' && a[9] <= '9') {
            out.width = a[9] - '0';
            return true;
        }
        if (a.size() > 7 && a.compare(0, 7, "PALETTE") == 0) {
            char* end = nullptr;
            long k = std::strtol(a.c_str() + 7, &end, 10);
            // Any leftover character after the digits is refused, and a number too large for long
            // is clamped by strtol and so fails the upper bound.
            if (*end != '\0' || k < 0 || k > 16) return Fail(t, "调色板颜色应为 0..16: " + a);
            if (opt_.type != kTypeColorK) return Fail(t, "调色板颜色只用于五彩K线");
            out.style = static_cast<std::uint32_t>(k);
            out.hasPalette = true;
            return true;
        }
        std::uint32_t c;
        if (ParseColorName(a, c)) {
            if (opt_.type == kTypeColorK) {
                // Colour-K outputs can only carry a palette index, so a free colour is replaced by
                // the closest entry.
                out.style = static_cast<std::uint32_t>(NearestPalette(c));
                out.hasPalette = true;
            } else {
                out.colour = c;
                if (out.width < 1) out.width = 1;  // a set colour needs a set width to be used
            }
            return true;
        }
        return Fail(t, "未知的画线属性: " + a);
    }

    // Parses a drawing statement into the output itself. Called only after IsDrawingCall has
    // matched, so the function index is valid. Arguments are collected first, then checked for
    // count and for where strings stand.
    bool DrawingCall(OutputDecl& out) {
        const Token fnTok = cur_;
        const int f = FindFunction(fnTok.text);
        const FunctionInfo& fi = FunctionAt(f);
        if (!Shift() || !Shift()) return false;  // name, '('
        std::vector<std::int32_t> args;
        std::vector<int> texts;
        if (cur_.kind != Tok::RParen) {
            for (;;) {
                if (cur_.kind == Tok::String) {
                    std::string text = cur_.text;
                    Token at = cur_;
                    // args.size() is the zero-based position of the argument being read, so the
                    // picture name is checked before it is added and the error points at the
                    // string itself.
                    const bool picture = (fi.drawKind == kDrawBmp && args.size() == 2) ||
                                         (fi.drawKind == kDrawBackground && args.size() == 4);
                    if (picture && !IsPictureName(text))
                        return Fail(at, "图片名只能是公式图片目录(signals)中的文件名: " + text);
                    if (!Shift()) return false;
                    args.push_back(Leaf(NodeOp::Text, at, [&](Node& nd) { nd.text = text; }));
                    // drawTexts runs parallel to drawArgs, one entry per argument; -1 stands for
                    // numeric arguments and for strings when no textNumber callback is given.
                    texts.push_back(opt_.textNumber ? opt_.textNumber(text) : -1);
                } else {
                    std::int32_t a;
                    if (!Expr(a)) return false;
                    args.push_back(a);
                    texts.push_back(-1);
                }
                if (cur_.kind == Tok::Comma) {
                    if (!Shift()) return false;
                    continue;
                }
                break;
            }
        }
        if (cur_.kind != Tok::RParen) return Fail(cur_, "缺少右括号");
        if (!Shift()) return false;
        if (static_cast<int>(args.size()) < fi.minArgs || static_cast<int>(args.size()) > fi.maxArgs)
            return Fail(fnTok, std::string(fi.name) + " 的参数个数不对");
        // Which arguments are texts, by kind: DRAWTEXT/DRAWBMP third, DRAWTEXT_FIX fifth,
        // DRAWGBK fifth; everything else is numeric.
        int textArg = -1;
        switch (fi.drawKind) {
            case kDrawText: case kDrawBmp: textArg = 2; break;
            case kDrawTextFix: case kDrawBackground: textArg = 4; break;
            default: break;
        }
        for (std::size_t k = 0; k < args.size(); ++k) {
            // Text nodes are created only in the string branch above, since Atom refuses strings
            // inside expressions. The node kind therefore tells reliably what was written.
            bool isText = prog_.nodes[static_cast<std::size_t>(args[k])].op == NodeOp::Text;
            if (isText && static_cast<int>(k) != textArg)
                return Fail(fnTok, std::string(fi.name) + " 的第" + std::to_string(k + 1) + "个参数不能是字符串");
            // The fifth argument of a background may be either a string or a number, hence the
            // exemption.
            if (!isText && static_cast<int>(k) == textArg && fi.drawKind != kDrawBackground)
                return Fail(fnTok, std::string(fi.name) + " 的第" + std::to_string(k + 1) + "个参数应为字符串");
        }
        out.drawKind = fi.drawKind;
        out.drawArgs = std::move(args);
        out.drawTexts = std::move(texts);
        return true;
    }

    // A picture is "signals\\" + name + ".bmp" of the user folder: the name must
    // stay a plain file name there.
    static bool IsPictureName(const std::string& name) {
        // The limit of 200 counts bytes, so a name in Chinese characters reaches it sooner.
        if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
        for (const char ch : name) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20 || ch == '/' || ch == '\\' || ch == ':' || ch == '*' || ch == '?' || ch == '"' ||
                ch == '<' || ch == '>' || ch == '|')
                return false;
        }
        // Two dots in a row are refused anywhere in the name, so even a..b does not pass.
        return name.find("..") == std::string::npos;
    }

    // Operators by binding, loosest first: OR 1, AND 2, NOT 3 (prefix), comparisons 4,
    // + - 5, * / 6, signs (prefix). One function climbs the binary levels, so that a
    // parenthesis costs three stack frames (Binary, Unary, Primary), and every frame
    // on that path holds positions, not tokens.
    struct Pos {
        int line, column;
    };
    static Pos PosOf(const Token& t) { return {t.line, t.column}; }
    bool FailAt(Pos at, std::string msg) {
        err_.line = at.line;
        err_.column = at.column;
        err_.message = std::move(msg);
        return false;
    }
    // Binding of the binary operator at cur_, 0 when cur_ is none.
    int BinaryLevel(NodeOp& op) const {
        // Each return uses the comma operator: it stores the node kind in op, then returns the
        // level. op is left alone when the result is 0.
        if (IsOp(cur_, "OR")) return op = NodeOp::Or, 1;
        if (IsOp(cur_, "AND")) return op = NodeOp::And, 2;
        if (cur_.kind != Tok::Op) return 0;
        const std::string& s = cur_.text;
        if (s == ">") return op = NodeOp::Gt, 4;
        if (s == "<") return op = NodeOp::Lt, 4;
        if (s == ">=") return op = NodeOp::Ge, 4;
        if (s == "<=") return op = NodeOp::Le, 4;
        if (s == "=") return op = NodeOp::Eq, 4;
        if (s == "<>" || s == "!=") return op = NodeOp::Ne, 4;
        if (s == "+") return op = NodeOp::Add, 5;
        if (s == "-") return op = NodeOp::Sub, 5;
        if (s == "*") return op = NodeOp::Mul, 6;
        if (s == "/") return op = NodeOp::Div, 6;
        return 0;
    }

    bool Expr(std::int32_t& out) { return Binary(1, out); }

    // Operators binding at least `min`, left-associative. NOT takes what binds
    // tighter than AND, and only where an AND operand may stand.
    bool Binary(int min, std::int32_t& out) {
        // The test on min lets NOT start an expression or an operand of OR, AND or NOT, but not of
        // a comparison or arithmetic. In NOT A>B AND C the call with 3 takes A>B and stops at AND,
        // giving (NOT (A>B)) AND C.
        if (min <= 3 && cur_.kind == Tok::Ident && cur_.text == "NOT") {
            const Nest nest(*this, cur_);
            if (!nest.ok()) return false;
            const Pos at = PosOf(cur_);
            if (!Shift() || !Binary(3, out)) return false;
            out = Make(NodeOp::Not, out, -1, at);
        } else if (!Unary(out)) {
            return false;
        }
        for (;;) {
            NodeOp op = NodeOp::Add;
            const int level = BinaryLevel(op);
            if (level == 0 || level < min) return true;
            const Pos at = PosOf(cur_);
            std::int32_t r;
            // Asking for one level more on the right makes equal operators group to the left. In
            // 1-2-3 the right side takes only 2, and the loop then subtracts 3 from that result.
            // In 2+3*4 the right side runs at level 6 and takes 3*4 whole.
            if (!Shift() || !Binary(level + 1, r)) return false;
            out = Make(op, out, r, at);
        }
    }
    // Signs bind tighter than the binary operators, so -A*B is (-A)*B. A plus sign is checked and
    // counted for nesting but creates no node.
    bool Unary(std::int32_t& out) {
        if (!IsOp(cur_, "-") && !IsOp(cur_, "+")) return Primary(out);
        const Nest nest(*this, cur_);
        if (!nest.ok()) return false;
        const bool neg = cur_.text == "-";
        const Pos at = PosOf(cur_);
        if (!Shift() || !Unary(out)) return false;
        if (neg) out = Negate(out, at);
        return true;
    }
    // Node building stays out of the recursive frames.
    [[gnu::noinline]] std::int32_t Make(NodeOp op, std::int32_t a, std::int32_t b, Pos at) {
        Node n;
        n.op = op;
        // A negative b means there is no second operand.
        n.args = b < 0 ? std::vector<std::int32_t>{a} : std::vector<std::int32_t>{a, b};
        n.line = at.line;
        n.column = at.column;
        return Add(std::move(n));
    }
    [[gnu::noinline]] std::int32_t Negate(std::int32_t a, Pos at) {
        // This reference points into the node vector and becomes invalid when Add appends, so the
        // value is read from it before that.
        const Node& an = prog_.nodes[static_cast<std::size_t>(a)];
        if (an.op != NodeOp::Const) return Make(NodeOp::Neg, a, -1, at);
        Node n;  // a new constant: the old one may be shared
        n.op = NodeOp::Const;
        n.value = -an.value;
        n.line = at.line;
        n.column = at.column;
        return Add(std::move(n));
    }
    bool Primary(std::int32_t& out) {
        // A name directly before a parenthesis is taken as a function call, even if a variable has
        // the same name; variables are looked up only for names standing alone.
        if (cur_.kind == Tok::Ident && next_.kind == Tok::LParen) return Call(out);
        if (cur_.kind != Tok::LParen) return Atom(out);
        const Nest nest(*this, cur_);
        if (!nest.ok()) return false;
        if (!Shift()) return false;
        if (!Expr(out)) return false;
        if (cur_.kind != Tok::RParen) return Fail(cur_, "缺少右括号");
        return Shift();
    }
    // Everything but a parenthesis: its token copy stays out of the parentheses' frames.
    [[gnu::noinline]] bool Atom(std::int32_t& out) {
        // A copy is needed because Shift overwrites cur_ before the leaf takes its text and
        // position.
        Token t = cur_;
        switch (t.kind) {
            case Tok::Number: {
                if (!Shift()) return false;
                out = Leaf(NodeOp::Const, t, [&](Node& nd) { nd.value = t.number; });
                return true;
            }
            case Tok::String: return Fail(t, "这里不能用字符串");
            case Tok::Ident: break;
            case Tok::End: return Fail(t, "公式意外结束");
            default: return Fail(t, "这里应为表达式");
        }
        if (!Shift()) return false;
        // Variables shadow everything, then parameters, data names, colours.
        if (auto it = vars_.find(t.text); it != vars_.end()) {
            out = it->second;
            return true;
        }
        for (std::size_t p = 0; p < opt_.paramNames.size(); ++p)
            if (opt_.paramNames[p] == t.text) {
                out = Leaf(NodeOp::Param, t, [&](Node& nd) { nd.param = static_cast<std::int32_t>(p); });
                return true;
            }
        for (const auto& d : kDataNames)
            if (t.text == d.name) {
                out = Leaf(NodeOp::Data, t, [&](Node& nd) { nd.dataId = static_cast<std::uint8_t>(d.id); });
                // Set only when the name really resolves to data; a user variable called CAPITAL
                // has already returned above.
                if (d.id == DataId::Capital || d.id == DataId::TotalCapital) prog_.usesCapital = true;
                return true;
            }
        std::uint32_t colour;
        if (ParseColorName(t.text, colour)) {
            out = Leaf(NodeOp::Const, t, [&](Node& nd) { nd.value = static_cast<double>(colour); });
            return true;
        }
        int f = FindFunction(t.text);
        if (f >= 0) {
            // A function that needs no arguments may be written without parentheses. The node
            // equals the one built for the form with empty parentheses, so both spellings share
            // it.
            if (FunctionAt(f).minArgs == 0 && FunctionAt(f).drawKind == 0) {
                Node n;
                n.op = NodeOp::Call;
                n.fn = static_cast<std::int16_t>(f);
                n.line = t.line;
                n.column = t.column;
                out = Add(std::move(n));
                return true;
            }
            return Fail(t, "函数 " + t.text + " 缺少参数");
        }
        return Fail(t, "未知的名称: " + t.text);
    }
    // name '(' args ')': cur_ is the name. Only small values live in this frame,
    // which is on the path of nested calls.
    bool Call(std::int32_t& out) {
        const int f = FindFunction(cur_.text);
        // Must stay ahead of the Nest and the shifts: CallNameError takes the name from cur_, and
        // a negative index must not reach FunctionAt.
        if (f < 0 || FunctionAt(f).drawKind != 0) return CallNameError(f);
        const Nest nest(*this, cur_);
        if (!nest.ok()) return false;
        const Pos at = PosOf(cur_);
        if (!Shift() || !Shift()) return false;  // name, '('
        std::vector<std::int32_t> args;
        if (cur_.kind != Tok::RParen) {
            for (;;) {
                std::int32_t a;
                if (!Expr(a)) return false;
                args.push_back(a);
                if (cur_.kind == Tok::Comma) {
                    if (!Shift()) return false;
                    continue;
                }
                break;
            }
        }
        if (cur_.kind != Tok::RParen) return Fail(cur_, "缺少右括号");
        if (!Shift()) return false;
        return MakeCall(f, std::move(args), at, out);
    }
    [[gnu::noinline]] bool CallNameError(int f) {
        if (f < 0) return Fail(cur_, "未知的函数: " + cur_.text);
        return Fail(cur_, "绘图函数只能单独成句: " + cur_.text);
    }
    // Finishes a call once its arguments are parsed. A wrong count is reported at the function
    // name through the saved position, because cur_ is already past the closing parenthesis.
    [[gnu::noinline]] bool MakeCall(int f, std::vector<std::int32_t> args, Pos at, std::int32_t& out) {
        const FunctionInfo& fi = FunctionAt(f);
        if (static_cast<int>(args.size()) < fi.minArgs || static_cast<int>(args.size()) > fi.maxArgs)
            return FailAt(at, std::string(fi.name) + " 的参数个数不对");
        // These flags are set while parsing and never taken back, so a call counts even if the
        // variable holding it is not used by any output.
        if (fi.future) prog_.usesFuture = true;
        const std::string_view fn = fi.name;
        if (fn == "FINANCE") prog_.usesFinance = true;
        if (fn == "DYNAINFO") prog_.usesQuote = true;
        Node n;
        n.op = NodeOp::Call;
        n.fn = static_cast<std::int16_t>(f);
        n.line = at.line;
        n.column = at.column;
        n.args = std::move(args);
        out = Add(std::move(n));
        return true;
    }

    // Only AND and OR match as identifiers. The word NOT is not an operator here; Binary handles
    // it by itself.
    static bool IsOp(const Token& t, const char* s) {
        if (t.kind == Tok::Op) return t.text == s;
        return t.kind == Tok::Ident && t.text == s && (t.text == "AND" || t.text == "OR");
    }

    Lexer lex_;
    const CompileOptions& opt_;
    Program& prog_;
    CompileError& err_;
    Token cur_, next_;
    // Both maps hold indexes into prog_.nodes, not pointers, so they stay valid while the vector
    // grows.
    std::map<std::string, std::int32_t> vars_;
    std::map<std::string, std::int32_t> shared_;
    int depth_ = 0;
};

}  // namespace

// Returns the index of the first byte of the first invalid sequence, or npos when the whole text
// is valid, which includes empty text.
std::size_t FindBadUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        // Narrowing the second byte for some lead bytes excludes what length alone would allow: E0
        // 80 80 is an overlong form, and F4 90 lies beyond U+10FFFF. Lead bytes C0 and C1, F5 and
        // above, and stray continuation bytes end in the last branch.
        unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c == 0xE0) len = 3, lo = 0xA0;
        else if (c == 0xED) len = 3, hi = 0x9F;  // no UTF-16 surrogates
        else if (c >= 0xE1 && c <= 0xEF) len = 3;
        else if (c == 0xF0) len = 4, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) len = 4;
        else if (c == 0xF4) len = 4, hi = 0x8F;
        else return i;
        // The length test comes first and short-circuits, so no byte past the end is read. A
        // sequence cut off at the end is reported at its lead byte.
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) return i;
        for (std::size_t k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return i;
        i += len;
    }
    return std::string_view::npos;
}

// True with out filled, or false with out empty and err set. Results of an earlier call in out and
// err are discarded first.
bool CompileFormula(std::string_view source, const CompileOptions& options, Program& out,
                    CompileError& err) {
    out = Program{};
    err = CompileError{};
    // Removed before anything is counted, so positions in errors start at the first visible
    // character.
    if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);  // pasted from a UTF-8 editor
    if (const std::size_t bad = FindBadUtf8(source); bad != std::string_view::npos) {
        // Callers convert GBK first; raw GBK bytes must not become names.
        err.line = 1;
        err.column = 1;
        // Counts lines and columns by the same rule as Lexer::Advance, so encoding errors and
        // syntax errors give comparable positions.
        for (std::size_t i = 0; i < bad; ++i) {
            if (source[i] == '\n') {
                ++err.line;
                err.column = 1;
            } else if ((static_cast<unsigned char>(source[i]) & 0xC0) != 0x80) {
                ++err.column;
            }
        }
        err.message = "公式文字不是有效的 UTF-8 编码";
        return false;
    }
    Parser p(source, options, out, err);
    if (!p.Run()) {
        // Parsing writes straight into out, so after a failure it holds a partial program, which
        // is dropped here. err keeps the reason.
        out = Program{};
        return false;
    }
    return true;
}

}  // namespace calc
