// The engine object: formula tables, records, text tables and the calculation
// objects. Records never move: each type has a fixed block of slots, filled in
// order; a deleted formula keeps its slot.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "libs/calc/calc_interface.h"
#include "libs/calc/eval.h"
#include "libs/calc/formula_file.h"
#include "libs/calc/lang.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace calc {

namespace {

// Put refuses a new formula beyond this number. The record block is allocated once at this size,
// which lets record pointers stay put: 2048 records of 2840 bytes come to 5,816,320 bytes per
// type.
constexpr int kTypeCapacity = 2048;
constexpr int kPriTextRecord = 251;
// One byte less than the record, so a stored text is always followed by at least one NUL.
constexpr int kPriTextMaxBytes = 250;
// Bar counts reach the data callback as a short, and this is the largest value a short holds.
constexpr short kMaxBars = 32767;

// The position in this list is the group number, and GetTreeInfo uses the same number as the entry
// id, so reordering the names would move formulas to other categories.
const char* const kIndicatorGroups[] = {"其他类型", "大势型", "超买超卖型", "趋势型", "能量型",
                                        "成交量型", "均线型", "图表型", "路径型", "停损型"};
const char* const kConditionGroups[] = {"其他条件", "指标条件", "走势特征", "形态特征"};

// Texts behind the record handles; entries are never removed, so a handle stays
// valid for the whole run.
class TextTable {
public:
    // The handle is the position plus one, which leaves 0 free for "no text": the first text gets
    // handle 1 and Get(1) reads texts_[0].
    std::uint32_t Add(std::string text) {
        if (text.empty()) return 0;
        std::lock_guard lock(mu_);
        texts_.push_back(std::move(text));
        return static_cast<std::uint32_t>(texts_.size());
    }
    // Returns a copy made under the lock. Handle 0 and handles never given out yield an empty
    // string.
    std::string Get(std::uint32_t h) const {
        std::lock_guard lock(mu_);
        if (h == 0 || h > texts_.size()) return {};
        return texts_[h - 1];
    }

private:
    mutable std::mutex mu_;
    std::deque<std::string> texts_;
};

// "PriText.dat": 251-byte records of GBK text that the text painters read by
// number. A text keeps its number across runs; new texts are appended.
class PriTextTable {
public:
    // A text's number is its record position in the file. With 600 bytes, 600 / 251 gives two
    // records, and the next new text is written at offset 502, over the 98 left-over bytes.
    void Open(const std::string& path) {
        std::lock_guard lock(mu_);
        path_ = path;
        numbers_.clear();
        count_ = 0;
        std::string bytes;
        if (!plat::ReadWholeFile(path, bytes)) return;
        count_ = static_cast<int>(bytes.size() / kPriTextRecord);  // a broken tail is rewritten
        for (int k = 0; k < count_; ++k) {
            const char* rec = bytes.data() + static_cast<std::size_t>(k) * kPriTextRecord;
            // The length is bounded because a record read from disk need not contain a NUL within
            // its first 250 bytes.
            std::size_t len = strnlen(rec, kPriTextMaxBytes);
            // emplace keeps the first entry, so a text stored twice in the file answers with its
            // lower number.
            numbers_.emplace(std::string(rec, len), k);
        }
    }
    // The lookup key is the GBK text after the cut to 250 bytes, so two texts that differ only
    // beyond the cut share one number. Returns -1 when a new text cannot be stored.
    int Number(const std::string& utf8) {
        const std::string gbk = plat::Utf8ToGbkCut(utf8, kPriTextMaxBytes);
        std::lock_guard lock(mu_);
        if (auto it = numbers_.find(gbk); it != numbers_.end()) return it->second;
        if (path_.empty()) return -1;
        // Update mode keeps the existing records and obeys the seek below. Append mode would put
        // the record behind a broken tail and shift its number.
        std::FILE* f = plat::OpenFile(path_, "r+b");
        if (!f) f = plat::OpenFile(path_, "wb");
        if (!f) return -1;
        char rec[kPriTextRecord] = {};
        std::memcpy(rec, gbk.data(), gbk.size());
        bool ok = std::fseek(f, static_cast<long>(count_) * kPriTextRecord, SEEK_SET) == 0 &&
                  std::fwrite(rec, 1, sizeof rec, f) == sizeof rec;
        // Buffered bytes may reach the disk only at fclose, so its result counts as part of the
        // write. The close comes first in the expression so that it also runs after a failed
        // write.
        ok = (std::fclose(f) == 0) && ok;
        if (!ok) return -1;
        // The number is registered only after a successful write. After a failure count_ is
        // unchanged, and the next attempt uses the same offset.
        numbers_.emplace(gbk, count_);
        return count_++;
    }

private:
    std::mutex mu_;
    std::string path_;
    std::unordered_map<std::string, int> numbers_;
    int count_ = 0;
};

// The engine's private side of one formula. After Compile either prog is set and error is empty,
// or prog is null and error holds the message. The shared pointer lets a running calculation
// finish with its program while the slot gets another one.
struct Slot {
    FormulaDef def;
    std::shared_ptr<const Program> prog;
    std::string error;
    // True for formulas from the user file or AddFormulaText. It decides what SaveUserFile writes
    // and whether Put may replace the slot.
    bool user = false;
};

// slots[i] and records[i] describe the same formula. The records stay in place, but slots is a
// vector that may reallocate when it grows, so references into it hold only while the engine lock
// is held.
struct TypeTable {
    std::unique_ptr<tag_INDEXINFO[]> records{new tag_INDEXINFO[kTypeCapacity]};
    std::vector<Slot> slots;
    // Mirrors slots.size() for GetIndexNum and GetIndexInfo, which read it without the lock.
    std::atomic<int> count{0};
};

// Lines carry a header before their first float: a tag, the capacity, and what
// is known of series 1..5: a plain line fills only series 0, so its other series
// need no rewrite while they are still the missing values written before.
struct LineHeader {
    std::uint64_t magic;
    // Counted in bars, not in floats.
    std::uint32_t capacity;
    std::uint32_t blankFor;  // series 1..5 all missing for n bars: n + 1; kBlankAll any n; 0 unknown
};
// Cannot be mistaken for an n + 1 value, because bar counts arrive as shorts and stay at or below
// 32767.
constexpr std::uint32_t kBlankAll = 0xFFFFFFFFu;
constexpr std::uint64_t kLineMagic = 0x51434C494E453031ull;
// Code steps from a line to its header with line - 4, so the header must fill exactly four floats.
static_assert(sizeof(LineHeader) == 4 * sizeof(float));

// The first test compares the UTF-8 definition without regard to case. The second compares raw
// bytes with the GBK field, so there case matters, and an empty name is ruled out.
bool SameName(const Slot& s, const tag_INDEXINFO& rec, const char* name) {
    if (plat::EqualsNoCase(s.def.acronym, name)) return true;
    // Callers that copy the record's own (GBK) field.
    return std::strncmp(rec.acronym, name, kAcronymBytes) == 0 && name[0] != '\0';
}

}  // namespace

// State shared by the interface and its calculation objects. The lock mu covers the slots, paths,
// error lists and dialog hook. The callbacks are atomics, and the two text tables lock themselves,
// so they can be used with or without mu; code holding mu may enter them, and they never take mu
// in return.
struct EngineState {
    mutable std::shared_mutex mu;
    TypeTable tables[kTypeCount];
    std::string programDir, dataDir, builtinDir, userFile, paramFile;
    std::atomic<FormulaDataCallbackFn> data{nullptr};
    std::atomic<FormulaHostCallbackFn> host{nullptr};
    std::atomic<FormulaRemoteCallbackFn> remote{nullptr};
    TextTable texts;
    PriTextTable pritext;
    std::vector<std::string> loadErrors;
    std::vector<std::string> userBadBlocks;
    FormulaDialogHook hook;

    // ---- under the exclusive lock ----
    void Reset() {
        // The slots go but the record blocks stay allocated, so record addresses survive a second
        // Init, although their contents are then overwritten. The text table is kept as well, so
        // old handles still resolve.
        for (auto& t : tables) {
            t.slots.clear();
            t.count.store(0);
        }
        loadErrors.clear();
        userBadBlocks.clear();
    }

    // Compiles the slot's source. A failure does not remove the formula: it keeps its number, and
    // CalculateEx reports the stored message.
    void Compile(Slot& s) {
        CompileOptions opt;
        opt.type = s.def.type;
        for (const auto& p : s.def.params) opt.paramNames.push_back(UpperAscii(p.name));
        // Texts in a formula get their numbers during compilation, so the text table must be open
        // before the first formula is put.
        opt.textNumber = [this](const std::string& t) { return pritext.Number(t); };
        auto prog = std::make_shared<Program>();
        CompileError err;
        if (CompileFormula(s.def.source, opt, *prog, err)) {
            s.prog = std::move(prog);
            s.error.clear();
        } else {
            s.prog.reset();
            s.error = err.Text();
        }
    }

    // Builds the public record from the slot, so Compile has to run first: output lines and two
    // state bits come from the program. The fixed arrays allow at most 16 parameters and 52
    // outputs.
    void FillRecord(int type, int number, const Slot& s) {
        tag_INDEXINFO& r = tables[type].records[number];
        tag_INDEXINFO rec;
        // Clears the reserved bytes and the unused parameter and line entries, so nothing of an
        // earlier formula with this number remains.
        std::memset(&rec, 0, sizeof rec);
        rec.number = static_cast<std::uint16_t>(number);
        rec.type = static_cast<std::uint8_t>(type);
        plat::CopyToGbkField(rec.acronym, s.def.acronym);
        plat::CopyToGbkField(rec.fullName, s.def.fullName);
        rec.group = static_cast<std::uint8_t>(s.def.group);
        rec.flags = s.def.flags;
        rec.paramCount = static_cast<std::uint8_t>(s.def.params.size());
        for (std::size_t p = 0; p < s.def.params.size(); ++p) {
            const FormulaParamDef& d = s.def.params[p];
            tag_INDEXPARAM& bp = rec.params[p];
            plat::CopyToGbkField(bp.name, d.name);
            bp.minValue = d.minValue;
            bp.maxValue = d.maxValue;
            bp.step = d.step;
            bp.defValue = d.defValue;
            // All twelve period sets start from the default. Refilling a record therefore discards
            // edited values, which is why LoadParamFile runs after the formula files.
            for (int k = 0; k < kParamSets; ++k) bp.value[k] = d.defValue;
        }
        if (s.prog) {
            rec.lineCount = static_cast<std::uint8_t>(s.prog->outputs.size());
            for (std::size_t k = 0; k < s.prog->outputs.size(); ++k) {
                const OutputDecl& o = s.prog->outputs[k];
                tag_INDEXLINE& l = rec.lines[k];
                plat::CopyToGbkField(l.name, o.name);
                l.style = o.style;
                l.colour = o.colour;
                l.width = o.width;
            }
        }
        // Each fill adds its texts anew. A replaced formula gets new handles, while copies of its
        // old record still reach the old texts.
        rec.paramDescText = texts.Add(s.def.desc);
        rec.usageText = texts.Add(s.def.usage);
        rec.display[0] = s.def.display[0];
        rec.display[1] = s.def.display[1];
        // A built-in formula that compiles and sets nothing else gets 0x01. If it fails to compile
        // it gets 0x01 | 0x40 = 0x41, and a user formula that fails gets 0x40.
        rec.state = (s.user ? 0u : kStateSystem) | (s.prog ? 0u : kStateNotCompiled) |
                    (s.prog && s.prog->usesFuture ? kStateFuture : 0u) | (s.def.deleted ? kStateDeleted : 0u) |
                    (s.def.dayStats ? kStateDayStats : 0u);
        std::memcpy(&r, &rec, sizeof rec);
    }

    // Deleted formulas are found too, so adding one again reuses its slot and number. GetIndexNo,
    // by contrast, skips them.
    int Find(int type, const std::string& acronym) const {
        const TypeTable& t = tables[type];
        for (std::size_t i = 0; i < t.slots.size(); ++i)
            if (plat::EqualsNoCase(t.slots[i].def.acronym, acronym)) return static_cast<int>(i);
        return -1;
    }

    // Appends, or replaces a formula of the same name in place. −1 when full.
    int Put(FormulaDef def, bool user, std::string* error) {
        // The type is read here because def is moved into the slot further down.
        const int type = def.type;
        TypeTable& t = tables[type];
        int at = Find(type, def.acronym);
        // Two built-in formulas may not share a name: the first one stays. When either side is a
        // user formula, the new definition takes over the slot and its number.
        if (at >= 0 && !user && !t.slots[static_cast<std::size_t>(at)].user) {
            if (error) *error = "重复的公式名: " + def.acronym;
            return -1;
        }
        if (at < 0) {
            if (static_cast<int>(t.slots.size()) >= kTypeCapacity) {
                if (error) *error = "公式太多";
                return -1;
            }
            t.slots.emplace_back();
            at = static_cast<int>(t.slots.size() - 1);
        }
        // Taken only after emplace_back, which may reallocate the vector and would leave an
        // earlier reference dangling.
        Slot& s = t.slots[static_cast<std::size_t>(at)];
        s.def = std::move(def);
        // Putting a formula also brings back one that was marked deleted under the same name.
        s.def.deleted = false;
        s.user = user;
        Compile(s);
        FillRecord(type, at, s);
        // Stored last, so a reader without the lock that sees the larger count finds the record
        // already filled.
        t.count.store(static_cast<int>(t.slots.size()));
        return at;
    }

    // Loads one formula file and puts each formula it yields. Parse errors are collected and the
    // formulas that were read are still used. An unreadable file is reported only for built-in
    // files.
    void LoadFile(const std::string& path, bool user) {
        std::string bytes, err;
        if (!plat::ReadWholeFile(path, bytes, &err)) {
            if (!user) loadErrors.push_back(path + ": " + err);
            return;
        }
        FormulaFileResult res = ParseFormulaText(FormulaFileText(bytes), plat::NameOf(path));
        for (auto& e : res.errors) loadErrors.push_back(e);
        // Blocks of the user's file that could not be read are kept as text, so that SaveUserFile
        // writes them back instead of losing them when it replaces the file.
        if (user)
            for (auto& b : res.badBlocks) userBadBlocks.push_back(b);
        for (auto& def : res.formulas) {
            // A deletion mark hides a formula loaded earlier, so the built-in files must come
            // first. A mark for an unknown name has no effect.
            if (user && def.deleted) {
                int at = Find(def.type, def.acronym);
                if (at >= 0) {
                    Slot& s = tables[def.type].slots[static_cast<std::size_t>(at)];
                    s.def.deleted = true;
                    tables[def.type].records[at].state |= kStateDeleted;
                }
                continue;
            }
            std::string e;
            if (Put(std::move(def), user, &e) < 0) loadErrors.push_back(plat::NameOf(path) + ": " + e);
        }
    }

    // ---- edited parameter values ("formulas/params.txt" of the user folder) ----
    // One line per parameter whose values differ from its default in some set:
    // type, acronym, parameter number and name, then the twelve per-set values.
    // Callers edit the values in the records in place, so they are read from there.
    static float ParamValue(const tag_INDEXINFO& rec, std::size_t p, int set) {
        // Computes a byte address and copies, because the packed floats are not aligned. Parameter
        // 1, set 5 lies at 73 + 1 * 80 + 32 + 5 * 4 = 205, which is not a multiple of four.
        float v;
        std::memcpy(&v, reinterpret_cast<const char*>(&rec) + offsetof(tag_INDEXINFO, params) +
                            p * sizeof(tag_INDEXPARAM) + offsetof(tag_INDEXPARAM, value) +
                            static_cast<std::size_t>(set) * sizeof(float),
                    sizeof v);
        return v;
    }

    // Rewrites the whole parameter file from the current records. A parameter equal to its default
    // in all twelve sets gets no line, so after a reload it follows the formula's default even if
    // that has changed.
    bool SaveParamFile() const {
        if (paramFile.empty()) return false;
        std::string text = "# 指标参数 (由公式系统写入): 类型 名称 序号 参数名 各周期参数值\n";
        char num[32];
        for (int type = 0; type < kTypeCount; ++type) {
            const TypeTable& t = tables[type];
            for (std::size_t i = 0; i < t.slots.size(); ++i) {
                const Slot& s = t.slots[i];
                const tag_INDEXINFO& rec = t.records[static_cast<int>(i)];
                for (std::size_t p = 0; p < s.def.params.size(); ++p) {
                    bool edited = false;
                    for (int k = 0; k < kParamSets; ++k)
                        edited = edited || ParamValue(rec, p, k) != s.def.params[p].defValue;
                    if (!edited) continue;
                    // The parameter number is written one-based; LoadParamFile subtracts the one
                    // again.
                    text += std::to_string(type) + "\t" + s.def.acronym + "\t" + std::to_string(p + 1) + "\t" +
                            s.def.params[p].name;
                    for (int k = 0; k < kParamSets; ++k) {
                        // Nine significant digits are enough for a float to read back as exactly
                        // the same value.
                        std::snprintf(num, sizeof num, "\t%.9g", static_cast<double>(ParamValue(rec, p, k)));
                        text += num;
                    }
                    text += "\n";
                }
            }
        }
        plat::CreateFolders(plat::FolderOf(paramFile));
        return plat::WriteFileReplace(paramFile, plat::Utf8ToGbk(text));
    }

    // Values outside the parameter's range, and lines of formulas or parameters
    // that no longer exist, are ignored.
    void LoadParamFile() {
        // Overlays the saved values on records that hold defaults. Each bad line or value is
        // skipped on its own, and the rest of the file still counts.
        std::string bytes;
        if (paramFile.empty() || !plat::ReadWholeFile(paramFile, bytes)) return;
        const std::string text = plat::GbkToUtf8(bytes);
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(pos, end - pos);
            pos = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> f;
            // Splits at tabs and keeps empty fields, so a missing entry does not shift the columns
            // after it.
            for (std::size_t a = 0;;) {
                const std::size_t b = line.find('\t', a);
                f.push_back(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
                if (b == std::string::npos) break;
                a = b + 1;
            }
            // Four leading fields plus twelve values: a line must have exactly 16 fields.
            if (f.size() != 4 + static_cast<std::size_t>(kParamSets)) continue;
            char* endp = nullptr;
            const long type = std::strtol(f[0].c_str(), &endp, 10);
            if (*endp || type < 0 || type >= kTypeCount) continue;
            const int at = Find(static_cast<int>(type), f[1]);
            if (at < 0) continue;
            const Slot& s = tables[type].slots[static_cast<std::size_t>(at)];
            // The text "1" gives index 0, while "0" gives -1 and is rejected by the next test.
            const long p = std::strtol(f[2].c_str(), &endp, 10) - 1;
            if (*endp || p < 0 || p >= static_cast<long>(s.def.params.size())) continue;
            const FormulaParamDef& d = s.def.params[static_cast<std::size_t>(p)];
            // Number and name must both agree. If a formula's parameters were reordered or
            // renamed, the old values are not applied to the wrong one.
            if (!plat::EqualsNoCase(d.name, f[3])) continue;
            tag_INDEXPARAM& bp = tables[type].records[at].params[p];
            for (int k = 0; k < kParamSets; ++k) {
                const float v = std::strtof(f[4 + static_cast<std::size_t>(k)].c_str(), &endp);
                // The range test is written as a negation so that NaN, which fails both
                // comparisons, is rejected as well. A rejected value leaves the default in that
                // set only.
                if (*endp || !(v >= d.minValue && v <= d.maxValue)) continue;
                std::memcpy(reinterpret_cast<char*>(&bp) + offsetof(tag_INDEXPARAM, value) +
                                static_cast<std::size_t>(k) * sizeof(float),
                            &v, sizeof v);
            }
        }
    }

    // Writes the complete user file: live user formulas in full, and for a deleted built-in
    // formula just a mark with type and name, since its source stays in the built-in file. A
    // deleted user formula is left out.
    bool SaveUserFile() const {
        if (userFile.empty()) return false;
        std::string text = "# 用户公式 (由公式系统写入)\n";
        for (int type = 0; type < kTypeCount; ++type)
            for (const Slot& s : tables[type].slots) {
                if (s.user && !s.def.deleted) text += FormatFormulaBlock(s.def);
                if (!s.user && s.def.deleted) {
                    FormulaDef d;
                    d.type = type;
                    d.acronym = s.def.acronym;
                    d.deleted = true;
                    text += FormatFormulaBlock(d);
                }
            }
        // The added newline keeps the next block from running on in the last line of this one.
        for (const auto& b : userBadBlocks) text += b.back() == '\n' ? b : b + "\n";
        plat::CreateFolders(plat::FolderOf(userFile));
        return plat::WriteFileReplace(userFile, plat::Utf8ToGbk(text));
    }
};

namespace {

class CalcObject;

// Lets the evaluator ask for finance and quote records. The requests go through the owning
// calculation object, which supplies the current instrument.
class CallbackSource : public DataSource {
public:
    explicit CallbackSource(CalcObject& o) : o_(o) {}
    bool Finance(std::uint8_t (&rec)[201]) override;
    bool Quote(std::uint8_t (&rec)[103]) override;

private:
    CalcObject& o_;
};

// Holds one instrument's bars, the evaluator and the work buffers. Bars are set first, by SetData
// or one of the loads, and can then serve any number of calculations. Its own members have no
// lock, so one object must not be used by two threads at once. It refers to the engine state and
// must not outlive the interface.
class CalcObject : public CCalcBase {
public:
    explicit CalcObject(EngineState& st) : st_(st), source_(*this) {}

    int SetData(const char* code, short market, short period, const CalcBarRecord* bars, short count,
                int, unsigned long) override {
        // Comes before the check for empty input, because finance and quote requests use the
        // remembered code and market.
        Remember(code, market, period);
        if (!bars || count <= 0) {
            data_.Assign(nullptr, 0, period);
            return 0;
        }
        data_.Assign(bars, static_cast<std::size_t>(count), period);
        return count;
    }

    int LoadDataByTime(const char* code, short market, short period, tag_NTime from, tag_NTime to,
                       int preciseAdjust, unsigned long param) override {
        // The count of -1 makes Load ask the callback how many bars the time range holds.
        return Load(code, market, period, -1, from, to, preciseAdjust ? 1 : 0, param);
    }

    int LoadData(const char* code, short market, short period, short count, int flag,
                 unsigned long param) override {
        // The zero times mean "not given". A negative count takes the same path as in
        // LoadDataByTime and asks for the number of bars first.
        return Load(code, market, period, count, tag_NTime{}, tag_NTime{}, flag ? 1 : 0, param);
    }

    short Calculate(int type, int number, float** lines) override {
        // With INT_MAX slots, lines must have an entry for each output of the formula. The null
        // params select the values stored in the record.
        return CalculateEx(type, number, lines, INT_MAX, nullptr, 0);
    }

    // The pointer leads into this object's own bars and holds until they are next replaced.
    // Without bars the result is null and the count 0.
    const CalcBarRecord* GetData(int* count) const override {
        if (count) *count = static_cast<int>(data_.n);
        return data_.n ? data_.bars.data() : nullptr;
    }

    // Six series of count floats plus one kind element at index 6n. For 100 bars that is 601
    // floats, or 605 with the header. The caller gets a pointer behind the header, so the line
    // must be released with FreeLine.
    float* AllocLine(short count) override {
        if (count < 0) return nullptr;
        const std::size_t floats = 6 * static_cast<std::size_t>(count) + 1;
        float* mem = new float[floats + 4];
        float* line = mem + 4;
        LineHeader h{kLineMagic, static_cast<std::uint32_t>(count), kBlankAll};
        std::memcpy(mem, &h, sizeof h);
        std::fill(line, line + floats, MissingFloat());
        return line;
    }

    // Reads the four floats in front of the pointer, so even a foreign pointer needs readable
    // memory there. Null is accepted.
    void FreeLine(float* line) override {
        if (!line) return;
        LineHeader h;
        std::memcpy(&h, line - 4, sizeof h);
        if (h.magic != kLineMagic) return;  // not ours: leave it alone
        h.magic = 0;
        std::memcpy(line - 4, &h, sizeof h);
        delete[] (line - 4);
    }

    // Returns 0 on success and -1 on failure, with the reason in LastError. Values passed in
    // params replace those of the record for this call only.
    short CalculateEx(int type, int number, float** lines, int lineSlots, const float* params,
                      int paramCount) override {
        error_.clear();
        if (type < 0 || type >= kTypeCount) return Fail("公式类型不对");
        if (data_.n == 0) return Fail("没有数据");
        std::shared_ptr<const Program> prog;
        std::vector<double>& values = values_;  // kept: no allocation per instrument when screening
        {
            // Held only while the program pointer and parameter values are taken. The evaluation
            // runs unlocked, so a long calculation does not hold up edits, and prog keeps the
            // program alive meanwhile.
            std::shared_lock lock(st_.mu);
            const TypeTable& t = st_.tables[type];
            if (number < 0 || number >= static_cast<int>(t.slots.size())) return Fail("没有这个公式");
            const Slot& s = t.slots[static_cast<std::size_t>(number)];
            if (s.def.deleted) return Fail("公式已被删除");
            if (!s.prog) return Fail("公式编译未通过: " + s.error);
            prog = s.prog;
            // The period picks the set: day bars are kind 4, which maps to set 5, the sixth value.
            // Kind 7 maps to set 0.
            const int set = PeriodKindToOrder(data_.period);
            values.resize(s.def.params.size());
            for (std::size_t p = 0; p < values.size(); ++p) {
                if (params) {
                    // With three parameters and paramCount 2, the third takes its default, not the
                    // value edited in the record.
                    values[p] = static_cast<int>(p) < paramCount ? params[p] : s.def.params[p].defValue;
                } else {
                    float v;
                    const tag_INDEXINFO* rec = &t.records[number];
                    std::memcpy(&v, reinterpret_cast<const char*>(rec) + offsetof(tag_INDEXINFO, params) +
                                        p * sizeof(tag_INDEXPARAM) + offsetof(tag_INDEXPARAM, value) +
                                        static_cast<std::size_t>(set) * sizeof(float),
                                sizeof v);
                    values[p] = v;
                }
            }
        }
        const int outs = static_cast<int>(prog->outputs.size());
        // Limits output to the slots the caller has. Five outputs with lineSlots 2 write the first
        // two; null lines or a negative lineSlots write none.
        const int slots = lines ? std::min(outs, std::max(lineSlots, 0)) : 0;
        // Every line is checked before the evaluation starts, so a refused line cannot leave the
        // ones before it already overwritten. A null entry skips that output.
        for (int k = 0; k < slots; ++k) {
            if (!lines[k]) continue;
            LineHeader h;
            std::memcpy(&h, lines[k] - 4, sizeof h);
            if (h.magic != kLineMagic) return Fail("输出线不是 AllocLine 分配的");
            if (h.capacity < data_.n) return Fail("输出线容量不足");
        }
        if (!eval_.Run(*prog, data_, values.data(), static_cast<int>(values.size()), &source_))
            return Fail("公式没有输出");
        const bool boolean = type == kTypeCondition || type == kTypeTrading;
        const auto n = static_cast<std::uint32_t>(data_.n);
        for (int k = 0; k < slots; ++k) {
            if (!lines[k]) continue;
            LineHeader h;
            std::memcpy(&h, lines[k] - 4, sizeof h);
            // A plain line written for 200 bars holds 201 here. Another run with 200 bars can skip
            // series 1 to 5. With 100 bars it cannot, because the old series 0 reaches into floats
            // 100 to 199, where series 1 now lies.
            const bool blank = h.blankFor == kBlankAll || h.blankFor == n + 1;
            eval_.WriteLine(k, lines[k], boolean, blank);
            // Series 0 and the kind element of this n lie where another n has series 1..5.
            h.blankFor = eval_.OutputKind(k) == 0 ? n + 1 : 0;
            std::memcpy(lines[k] - 4, &h, sizeof h);
        }
        return 0;
    }

    std::string LastError() const override { return error_; }

    // Calls the registered data function for the remembered instrument. With none registered it
    // returns 0, which callers treat as no data.
    long Callback(short kind, void* buffer, short count, tag_NTime from, tag_NTime to,
                  unsigned char flag, unsigned long param) {
        FormulaDataCallbackFn cb = st_.data.load();
        if (!cb) return 0;
        return cb(code_, market_, kind, buffer, count, from, to, flag, param);
    }

private:
    // Stores the message and returns -1, so that a check can fail in a single return statement.
    short Fail(std::string why) {
        error_ = std::move(why);
        return -1;
    }
    void Remember(const char* code, short market, short period) {
        // The buffer is cleared first and at most 15 characters are copied, so the code always
        // ends in NUL. A null code becomes empty.
        std::memset(code_, 0, sizeof code_);
        if (code) std::strncpy(code_, code, sizeof code_ - 1);
        market_ = market;
        period_ = period;
    }
    int Load(const char* code, short market, short period, short count, tag_NTime from, tag_NTime to,
             unsigned char flag, unsigned long param) {
        Remember(code, market, period);
        // Old bars are dropped before the callback is asked. A failed load then leaves no data,
        // rather than the previous instrument's bars under the new code.
        data_.Assign(nullptr, 0, period);
        // Only kinds 0 to 11 are bar periods. The same callback serves other records under other
        // numbers, such as 104 and 105 below.
        if (period < 0 || period > 11) return 0;
        long want = count;
        if (count < 0) {
            // A null buffer with count -1 asks only for the number of bars; the second call below
            // fetches them.
            want = Callback(period, nullptr, -1, from, to, flag, param);
            if (want <= 0) return 0;  // −1 unknown instrument, 0 not served
        }
        // Must come before the cast to short: 40000 bars are cut to 32767 here, while a plain cast
        // would give a negative count.
        want = std::min<long>(want, kMaxBars);
        if (want <= 0) return 0;
        std::vector<CalcBarRecord> buf(static_cast<std::size_t>(want));
        long got = Callback(period, buf.data(), static_cast<short>(want), from, to, flag, param);
        if (got <= 0) return 0;
        got = std::min(got, want);  // never trust a count beyond the buffer
        data_.Assign(buf.data(), static_cast<std::size_t>(got), period);
        return static_cast<int>(got);
    }

    EngineState& st_;
    CallbackSource source_;
    SeriesData data_;
    Evaluator eval_;
    std::vector<double> values_;
    char code_[16] = {};
    short market_ = 0;
    short period_ = 4;
    std::string error_;
};

// Defined after CalcObject because the call needs the complete class. The record is zeroed first,
// so bytes the callback does not write read as 0. Quote works the same way.
bool CallbackSource::Finance(std::uint8_t (&rec)[201]) {
    std::memset(rec, 0, sizeof rec);
    return o_.Callback(105, rec, 1, tag_NTime{}, tag_NTime{}, 0, 0) > 0;
}
bool CallbackSource::Quote(std::uint8_t (&rec)[103]) {
    std::memset(rec, 0, sizeof rec);
    return o_.Callback(104, rec, 1, tag_NTime{}, tag_NTime{}, 0, 0) > 0;
}

}  // namespace

// ---- CMainCalcInterface ------------------------------------------------------------

CMainCalcInterface::CMainCalcInterface() : state_(std::make_unique<EngineState>()) {}
CMainCalcInterface::~CMainCalcInterface() = default;

// Rebuilds everything under the exclusive lock and can be called again. The fourth argument, if
// not empty, replaces the default folder of the built-in formulas; the third is ignored. Without a
// data folder there is no user or parameter file, and both save routines return false.
int CMainCalcInterface::Init(const char* programDir, const char* dataDir, const char*, const char* text) {
    std::unique_lock lock(state_->mu);
    EngineState& st = *state_;
    st.Reset();
    st.programDir = plat::WithTrailingSlash(programDir ? programDir : "");
    st.dataDir = plat::WithTrailingSlash(dataDir ? dataDir : "");
    st.builtinDir = (text && *text) ? plat::WithTrailingSlash(text) : st.programDir + "formulas/";
    st.userFile = st.dataDir.empty() ? std::string() : st.dataDir + "formulas/user.qfm";
    st.paramFile = st.dataDir.empty() ? std::string() : st.dataDir + "formulas/params.txt";
    // Has to precede the formula files, whose compilation asks this table for text numbers.
    st.pritext.Open(st.dataDir.empty() ? std::string() : st.dataDir + "PriText.dat");
    for (const auto& e : plat::FindFiles(st.builtinDir + "*.qfm"))
        st.LoadFile(st.builtinDir + e.name, false);
    // Loaded after the built-in files, so that user formulas can replace them and deletion marks
    // find their targets.
    if (!st.userFile.empty() && plat::FileExists(st.userFile)) st.LoadFile(st.userFile, true);
    st.LoadParamFile();
    int total = 0;
    for (const auto& t : st.tables) total += static_cast<int>(t.slots.size());
    // Formulas that failed to compile or are marked deleted count too, so 1 means that at least
    // one definition was loaded.
    return total > 0 ? 1 : 0;
}

void CMainCalcInterface::RegisterCallBackFunc(FormulaDataCallbackFn data, FormulaHostCallbackFn host,
                                              FormulaRemoteCallbackFn remote) {
    // Three separate atomic stores without the engine lock: a calculation running at this moment
    // may already see one new function and still another old one.
    state_->data.store(data);
    state_->host.store(host);
    state_->remote.store(remote);
}

CCalcBase* CMainCalcInterface::NewCalc() { return new CalcObject(*state_); }
// Also clears the caller's pointer. A null pointer is accepted.
void CMainCalcInterface::DelCalc(CCalcBase*& calc) {
    delete calc;
    calc = nullptr;
}

// Deleted formulas are included, so the numbers 0 to count - 1 are all valid, and callers look at
// the state word to skip them.
int CMainCalcInterface::GetIndexNum(int type) const {
    if (type < 0 || type >= kTypeCount) return 0;
    return state_->tables[type].count.load();
}

// Returns the live record, not a copy. Parameter values written through it are used by the next
// Calculate and kept across runs by SaveParamValues.
tag_INDEXINFO* CMainCalcInterface::GetIndexInfo(int type, int number) {
    if (type < 0 || type >= kTypeCount) return nullptr;
    if (number < 0 || number >= state_->tables[type].count.load()) return nullptr;
    return &state_->tables[type].records[number];
}

tag_INDEXINFO* CMainCalcInterface::GetIndexInfo(int type, const char* name) {
    int no = GetIndexNo(type, name);
    return no < 0 ? nullptr : &state_->tables[type].records[no];
}

// The first record of the type's block; entries from GetIndexNum upwards hold no formula.
tag_INDEXINFO* CMainCalcInterface::operator[](int type) {
    if (type < 0 || type >= kTypeCount) return nullptr;
    return state_->tables[type].records.get();
}

int CMainCalcInterface::GetIndexNo(int type, const char* name) const {
    if (type < 0 || type >= kTypeCount || !name) return -1;
    std::shared_lock lock(state_->mu);
    const TypeTable& t = state_->tables[type];
    for (std::size_t i = 0; i < t.slots.size(); ++i) {
        if (t.slots[i].def.deleted) continue;
        if (SameName(t.slots[i], t.records[static_cast<int>(i)], name)) return static_cast<int>(i);
    }
    return -1;
}

int CMainCalcInterface::GetTypeNum() const { return static_cast<int>(std::size(kIndicatorGroups)); }
const char* CMainCalcInterface::GetTypeName(int i) const {
    if (i < 0 || i >= GetTypeNum()) return "";
    return kIndicatorGroups[i];
}

// With a null buffer the entries are only counted, so a caller can size the array first: ten
// indicator groups give 9 entries, four condition groups give 3.
int CMainCalcInterface::GetTreeInfo(tag_TREEINFO* buffer, int type, int parent) {
    const char* const* names = nullptr;
    int count = 0;
    if (type == kTypeIndicator) {
        names = kIndicatorGroups;
        count = static_cast<int>(std::size(kIndicatorGroups));
    } else if (type == kTypeCondition) {
        names = kConditionGroups;
        count = static_cast<int>(std::size(kConditionGroups));
    } else {
        return 0;
    }
    // Entry ids are group numbers; group 0 (the catch-all) has no entry, because
    // parent id 0 means "top level".
    int n = 0;
    for (int g = 1; g < count; ++g) {
        if (parent > 0) continue;  // every category is top level
        if (buffer) {
            tag_TREEINFO e;
            std::memset(&e, 0, sizeof e);
            e.id = static_cast<std::uint32_t>(g);
            e.parentId = 0;
            plat::CopyToGbkField(e.name, names[g]);
            std::memcpy(buffer + n, &e, sizeof e);
        }
        ++n;
    }
    return n;
}

// Mode 0 reads a file and adds its formulas, reporting the first one through type and number. Mode
// 1 writes the formula that type and number select. Any other mode returns 0.
int CMainCalcInterface::AutoImportExport(int mode, const char* path, int* type, int* number) {
    if (!path) return 0;
    if (mode == 0) {
        std::string bytes;
        if (!plat::ReadWholeFile(path, bytes)) return 0;
        int t = 0;
        int no = AddFormulaText(FormulaFileText(bytes), &t);
        if (no < 0) return 0;
        if (type) *type = t;
        if (number) *number = no;
        return 1;
    }
    if (mode == 1) {
        if (!type || !number) return 0;
        std::string block;
        {
            // The lock covers only the building of the text; the file is written after it is
            // released.
            std::shared_lock lock(state_->mu);
            if (*type < 0 || *type >= kTypeCount) return 0;
            const TypeTable& t = state_->tables[*type];
            if (*number < 0 || *number >= static_cast<int>(t.slots.size())) return 0;
            FormulaDef def = t.slots[static_cast<std::size_t>(*number)].def;
            // The flag is cleared on the copy, so a deleted formula can still be exported as a
            // usable one.
            def.deleted = false;
            block = FormatFormulaBlock(def);
        }
        return plat::WriteFileReplace(path, plat::Utf8ToGbk(block)) ? 1 : 0;
    }
    return 0;
}

int CMainCalcInterface::PopupDlg(void* window, int type, int number, int set) {
    FormulaDialogHook hook;
    {
        std::shared_lock lock(state_->mu);
        // The hook is copied and then called without the lock. It receives this interface, and a
        // call such as AddFormulaText from inside it would otherwise block on a lock its own
        // thread holds.
        hook = state_->hook;
    }
    return hook ? hook(*this, window, type, number, set) : 0;
}

void CMainCalcInterface::SetDialogHook(FormulaDialogHook hook) {
    std::unique_lock lock(state_->mu);
    state_->hook = std::move(hook);
}

std::string CMainCalcInterface::GetIndexText(std::uint32_t handle) const { return state_->texts.Get(handle); }
std::string CMainCalcInterface::GetParamDescText(const tag_INDEXINFO* info) const {
    if (!info) return {};
    std::uint32_t h;
    // Copied by offset from the packed record. The handle travels with the record, so this also
    // works on a caller's copy, unlike GetReferenceLines.
    std::memcpy(&h, reinterpret_cast<const char*>(info) + offsetof(tag_INDEXINFO, paramDescText), sizeof h);
    return GetIndexText(h);
}
std::string CMainCalcInterface::GetUsageText(const tag_INDEXINFO* info) const {
    if (!info) return {};
    std::uint32_t h;
    std::memcpy(&h, reinterpret_cast<const char*>(info) + offsetof(tag_INDEXINFO, usageText), sizeof h);
    return GetIndexText(h);
}

namespace {

// The slot behind a record of the engine's tables; null for any other pointer.
const Slot* SlotOfRecord(const EngineState& st, const tag_INDEXINFO* info) {
    // Finds the slot by address: the distance from the start of a block is the formula number. The
    // caller must hold the engine lock and drop the result before releasing it, as the slots can
    // move.
    if (!info) return nullptr;
    for (const TypeTable& t : st.tables) {
        const tag_INDEXINFO* first = t.records.get();
        if (info < first || info >= first + t.slots.size()) continue;
        return &t.slots[static_cast<std::size_t>(info - first)];
    }
    return nullptr;
}

}  // namespace

std::vector<float> CMainCalcInterface::GetReferenceLines(const tag_INDEXINFO* info) const {
    std::shared_lock lock(state_->mu);
    const Slot* s = SlotOfRecord(*state_, info);
    return s ? s->def.refLines : std::vector<float>{};
}

// When it returns false, because the record is not in the tables or the formula has no fixed
// values, out is left untouched.
bool CMainCalcInterface::GetFixedAxisValues(const tag_INDEXINFO* info, float (&out)[kFixedAxisValues]) const {
    std::shared_lock lock(state_->mu);
    const Slot* s = SlotOfRecord(*state_, info);
    if (!s || !s->def.hasAxisValues) return false;
    std::copy(std::begin(s->def.axisValues), std::end(s->def.axisValues), std::begin(out));
    return true;
}

// A deleted formula still returns its source; only an invalid type or number gives an empty
// string.
std::string CMainCalcInterface::GetFormulaSource(int type, int number) const {
    std::shared_lock lock(state_->mu);
    if (type < 0 || type >= kTypeCount) return {};
    const TypeTable& t = state_->tables[type];
    if (number < 0 || number >= static_cast<int>(t.slots.size())) return {};
    return t.slots[static_cast<std::size_t>(number)].def.source;
}

// Empty both for a formula that compiled and for an invalid type or number.
std::string CMainCalcInterface::GetCompileError(int type, int number) const {
    std::shared_lock lock(state_->mu);
    if (type < 0 || type >= kTypeCount) return {};
    const TypeTable& t = state_->tables[type];
    if (number < 0 || number >= static_cast<int>(t.slots.size())) return {};
    return t.slots[static_cast<std::size_t>(number)].error;
}

// Adds all formulas of the text as user formulas and returns the number of the first one stored,
// or -1. A formula that does not compile is stored as well, with its message in GetCompileError.
// Parsing happens before the lock is taken.
int CMainCalcInterface::AddFormulaText(const std::string& text, int* type, std::string* error) {
    FormulaFileResult res = ParseFormulaText(text, "formula");
    if (res.formulas.empty()) {
        if (error) *error = res.errors.empty() ? std::string("没有公式") : res.errors.front();
        return -1;
    }
    std::unique_lock lock(state_->mu);
    int first = -1;
    for (auto& def : res.formulas) {
        if (def.deleted) continue;
        // Read before the move below hands the definition over.
        const int t = def.type;
        std::string e;
        int no = state_->Put(std::move(def), true, &e);
        if (no < 0) {
            // Keeps the first message only, and only if the caller passed in an empty string.
            if (error && error->empty()) *error = e;
            continue;
        }
        if (first < 0) {
            first = no;
            if (type) *type = t;
        }
    }
    // The file is written once after the loop, and only if something was stored.
    if (first >= 0) state_->SaveUserFile();
    // A non-negative result with a message means that part of the text was stored and another part
    // could not be read.
    if (error && first >= 0 && !res.errors.empty()) *error = res.errors.front();
    return first;
}

// Sets the mark in both the slot and the public record, since lookups test the slot and callers
// see only the record. Number, source and program stay, and the numbers of other formulas do not
// shift.
bool CMainCalcInterface::DeleteFormula(int type, int number) {
    std::unique_lock lock(state_->mu);
    if (type < 0 || type >= kTypeCount) return false;
    TypeTable& t = state_->tables[type];
    if (number < 0 || number >= static_cast<int>(t.slots.size())) return false;
    t.slots[static_cast<std::size_t>(number)].def.deleted = true;
    t.records[number].state |= kStateDeleted;
    state_->SaveUserFile();
    return true;
}

bool CMainCalcInterface::SaveParamValues() {
    // A shared lock is enough, because saving only reads the tables; calculations can go on
    // meanwhile.
    std::shared_lock lock(state_->mu);
    return state_->SaveParamFile();
}

std::vector<std::string> CMainCalcInterface::LoadErrors() const {
    std::shared_lock lock(state_->mu);
    return state_->loadErrors;
}

// Takes no engine lock, as the table has its own. An unknown text is appended to the file by this
// call.
int CMainCalcInterface::TextNumber(const std::string& utf8) { return state_->pritext.Number(utf8); }

}  // namespace calc
