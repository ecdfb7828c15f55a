#pragma once
// Series evaluation of a compiled formula over bar columns. Values are doubles;
// a missing value is NaN here and becomes the 0xF8F8F8F8 pattern only when a line
// is written out. This is the engine's internal path: it has no bar-count cap.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "libs/calc/calc_records.h"
#include "libs/calc/lang.h"

namespace calc {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline bool IsNaN(double x) { return std::isnan(x); }

// Bar columns of one instrument.
struct SeriesData {
    enum Column { kOpen, kHigh, kLow, kClose, kVolume, kAmount, kAdvance, kDecline, kColumns };
    std::size_t n = 0;
    int period = 4;
    std::vector<CalcBarRecord> bars;  // date and time fields

    // A bar column; built from the records on first use, so that a formula
    // that reads only closes converts only closes.
    const double* Col(Column c) const {
        if (!(ready_ & (1u << c))) Build(c);
        return cols_[c].data();
    }

    void Assign(const CalcBarRecord* records, std::size_t count, int periodKind);
    // Columns only (benchmarks and tests that have no bar records): dates are zero.
    void AssignColumns(std::vector<double> o, std::vector<double> h, std::vector<double> l,
                       std::vector<double> c, std::vector<double> v, std::vector<double> a);

private:
    void Build(Column c) const;
    mutable std::vector<double> cols_[kColumns];
    mutable unsigned ready_ = 0;
};

// What formulas may ask beyond the bars; answered through the data callback.
class DataSource {
public:
    virtual ~DataSource() = default;
    // Finance record (kind 105, 201 bytes) and short quote record (kind 104, 103
    // bytes); false when not served.
    virtual bool Finance(std::uint8_t (&rec)[201]) = 0;
    virtual bool Quote(std::uint8_t (&rec)[103]) = 0;
};

// A value during evaluation: a series (p) or a scalar (p null).
struct Val {
    const double* p = nullptr;
    double s = kNaN;
    bool IsScalar() const { return p == nullptr; }
    double At(std::size_t i) const { return p ? p[i] : s; }
};

struct EvalCtx {
    std::size_t n = 0;
    const SeriesData* data = nullptr;
    DataSource* source = nullptr;
    // Lazily fetched records.
    bool financeTried = false, financeOk = false;
    std::uint8_t finance[201] = {};
    bool quoteTried = false, quoteOk = false;
    std::uint8_t quote[103] = {};

    double FinanceFloat(int offset);
    double FinanceU32(int offset);
    double FinanceU16(int offset);
    double QuoteFloat(int offset);
    double QuoteU32(int offset);
};

// A built-in function: reads args, writes a series into buf (resized to n) or
// sets a scalar result.
using FunctionImpl = void (*)(EvalCtx& c, const Val* a, int argc, Val& out, std::vector<double>& buf);
FunctionImpl FunctionImplAt(int index);

class Evaluator {
public:
    // Runs every node of `prog`. params: paramCount values for the parameter slots
    // (missing slots read 0). False only when the program is empty.
    bool Run(const Program& prog, const SeriesData& data, const double* params, int paramCount,
             DataSource* source);

    std::size_t BarCount() const { return n_; }
    int OutputCount() const { return static_cast<int>(outs_.size()); }
    int OutputKind(int k) const { return outs_[static_cast<std::size_t>(k)].kind; }
    // Series s (0..5) of output k; a scalar is the same at every bar.
    const Val& Output(int k, int s) const { return outs_[static_cast<std::size_t>(k)].series[static_cast<std::size_t>(s)]; }
    // Writes output k in the painters' layout into line (6·n + 1 floats).
    // boolean: values become 1 or 0 (missing 0), for conditions and trading systems.
    // blank: series 1..5 of the line already hold missing values for this bar count.
    void WriteLine(int k, float* line, bool boolean, bool blank = false) const;

    // The block-wise path is used whenever the program allows it; tests switch
    // it off to compare against the node-by-node path.
    void SetBlockwise(bool on) { blockwise_ = on; }
    // Whether the last Run took the block-wise path.
    bool LastRunBlockwise() const { return lastBlockwise_; }

private:
    struct Out {
        int kind = 0;
        std::array<Val, 6> series;
    };
    // How a node is computed on the block-wise path.
    enum class Kind : std::uint8_t { Scalar, Whole, Stream };
    // Running state of a stream node across blocks.
    struct StreamState {
        int op = 0;
        double w = 0, keep = 0, y = 0, sum = 0, inv = 0, prevX = 0, prevY = 0;
        long win = 0, bad = 0, cnt = 0;
        bool started = false;
        std::size_t lastBad = SIZE_MAX;
        std::deque<std::size_t> q;
        std::vector<double> t0, t1;  // short-window extremes
    };
    struct Operand {
        const double* p;
        double s;
    };

    void EvalNode(const Program& prog, std::size_t k, EvalCtx& ctx, const double* params, int paramCount);
    bool Plan(const Program& prog);
    void InitStream(const Program& prog, std::size_t k);
    void StreamNode(const Program& prog, std::size_t k, std::size_t start, std::size_t len);
    static void Elementwise(const StreamState& st, Operand x, Operand y, double* o, std::size_t len);
    void FuseElementwise(const Program& prog);
    void FusedNode(const Program& prog, std::size_t k, std::size_t start, std::size_t len);
    void RecursiveStep(const Program& prog, std::size_t first, std::size_t next, std::size_t step);
    double* Dst(std::size_t k, std::size_t start);
    Operand Arg(std::int32_t a, std::size_t start) const;
    void BuildOutputs(const Program& prog);
    template <bool High>
    static void ExtremeBlock(StreamState& st, const double* x, std::size_t start, std::size_t end, double* o);

    bool blockwise_ = true;
    bool lastBlockwise_ = false;
    std::vector<Kind> kind_;
    std::vector<int> phase_;
    std::vector<char> mat_;          // written into a full-length buffer
    std::vector<std::int32_t> slot_; // block scratch slot of other stream nodes
    std::vector<std::int32_t> order_;
    std::vector<int> level_;
    std::vector<int> lag_;           // blocks a stream node runs behind the first ones
    std::size_t ring_ = 1;           // scratch blocks per slot
    std::vector<double> scratch_;
    std::vector<StreamState> state_;
    // Element-wise nodes used once by an element-wise node of the same step are
    // computed inside it, 128 values at a time, so that the loads of all
    // its inputs overlap (as in one hand-written loop) and need no block of their own.
    std::vector<char> inlined_;
    std::vector<std::int32_t> fusedOf_;              // group of a root, −1 none
    std::vector<std::vector<std::int32_t>> fused_;   // members in evaluation order, root last
    std::vector<std::int32_t> regOf_;                // register of an inlined node
    std::vector<double> regs_;
    int phases_ = 0;
    std::size_t n_ = 0;
    std::vector<Val> vals_;
    std::vector<std::vector<double>> bufs_;
    std::vector<std::vector<double>> extra_;  // normalised conditions of drawings
    std::vector<Out> outs_;
};

}  // namespace calc
