/*
 * Evaluates a formula program over a series of bars and hands the results out as rows of floats.
 * SeriesData turns packed bar records into columns of doubles, and Evaluator::Run computes one
 * value per program node, either a scalar or a series of n doubles. Run first asks Plan for a
 * block-wise schedule; if Plan declines, EvalNode computes the nodes one after another over the
 * whole length. Both ways leave their results in vals_, from which BuildOutputs prepares the
 * drawing series and WriteLine copies them out. A node's arguments must come before it in the
 * program, and the data must stay alive and unchanged until the lines are written, since results
 * may point straight into its columns.
 */
#include "libs/calc/eval.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>

namespace calc {

namespace {

// Both conversions are selects without branches, so that their loops vectorise.
double FromFloat(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // An exponent field of all ones covers both infinities and NaN in one integer comparison; the
    // missing marker is compared bit for bit beside it.
    const bool bad = bits == kMissingBits || (bits & 0x7F800000u) == 0x7F800000u;  // missing, inf, NaN
    return bad ? kNaN : static_cast<double>(f);
}

// Missing for NaN, infinities and magnitudes beyond 3e38.
float ToFloat(double x) { return std::fabs(x) <= 3.0e38 ? static_cast<float>(x) : MissingFloat(); }

// Written as two comparisons so that NaN counts as false; x != 0 would make it true. Negative
// values are true.
inline bool Truthy(double x) { return x > 0 || x < 0; }

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
    // January and February count as the end of the preceding year, so that the leap day is the
    // last day of a year. For 1970-01-01 this gives y = 1969, era 4, yoe 369, doy 306 and doe
    // 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Applies f to a scalar or to n values. A series result lives in buf and out only points at it, so
// buf must not be resized or freed while the result is in use.
template <class F>
void Unary(const Val& a, Val& out, std::vector<double>& buf, std::size_t n, F f) {
    if (a.IsScalar()) {
        out.p = nullptr;
        out.s = f(a.s);
        return;
    }
    buf.resize(n);
    double* o = buf.data();
    const double* x = a.p;
    for (std::size_t i = 0; i < n; ++i) o[i] = f(x[i]);
    out.p = o;
}

// Two scalars give a scalar; any series operand gives a series of n values in buf. The three mixed
// shapes have loops of their own, so that no loop tests per bar whether an operand is a scalar.
template <class F>
void Binary(const Val& a, const Val& b, Val& out, std::vector<double>& buf, std::size_t n, F f) {
    if (a.IsScalar() && b.IsScalar()) {
        out.p = nullptr;
        out.s = f(a.s, b.s);
        return;
    }
    buf.resize(n);
    double* o = buf.data();
    if (!a.IsScalar() && !b.IsScalar()) {
        const double* x = a.p;
        const double* y = b.p;
        for (std::size_t i = 0; i < n; ++i) o[i] = f(x[i], y[i]);
    } else if (a.IsScalar()) {
        const double x = a.s;
        const double* y = b.p;
        for (std::size_t i = 0; i < n; ++i) o[i] = f(x, y[i]);
    } else {
        const double* x = a.p;
        const double y = b.s;
        for (std::size_t i = 0; i < n; ++i) o[i] = f(x[i], y);
    }
    out.p = o;
}

}  // namespace

// Copies the records, so the caller's array may go afterwards. Clearing ready_ marks the columns
// as not built, since their old contents belong to the previous records.
void SeriesData::Assign(const CalcBarRecord* records, std::size_t count, int periodKind) {
    n = count;
    period = periodKind;
    bars.assign(records, records + count);
    ready_ = 0;
}

// Converts one field of the records into its column and then sets the column's bit in ready_. It
// is const because it only fills a cache: the records stay as they are.
void SeriesData::Build(Column c) const {
    std::vector<double>& v = cols_[c];
    v.resize(n);
    double* out = v.data();
    const CalcBarRecord* rec = bars.data();
    // One loop per column: the field is chosen once, not per bar.
    auto fill = [&](auto field) {
        for (std::size_t i = 0; i < n; ++i) out[i] = field(rec[i]);  // fields read by value (packed record)
    };
    switch (c) {
        case kOpen: fill([](const CalcBarRecord& b) { return FromFloat(b.open); }); break;
        case kHigh: fill([](const CalcBarRecord& b) { return FromFloat(b.high); }); break;
        case kLow: fill([](const CalcBarRecord& b) { return FromFloat(b.low); }); break;
        case kClose: fill([](const CalcBarRecord& b) { return FromFloat(b.close); }); break;
        case kVolume: fill([](const CalcBarRecord& b) { return FromFloat(b.volume); }); break;
        case kAmount: fill([](const CalcBarRecord& b) { return FromFloat(b.amount); }); break;
        case kAdvance:
            // Going through an unsigned 16-bit value keeps counts above 32767 positive: a field
            // holding -1 reads as 65535.
            fill([](const CalcBarRecord& b) { return static_cast<double>(static_cast<std::uint16_t>(b.advance)); });
            break;
        case kDecline:
            fill([](const CalcBarRecord& b) { return static_cast<double>(static_cast<std::uint16_t>(b.decline)); });
            break;
        case kColumns: break;
    }
    ready_ |= 1u << c;
}

// Takes ready-made columns in place of records. The length of the close column sets n for the
// whole series.
void SeriesData::AssignColumns(std::vector<double> o, std::vector<double> h, std::vector<double> l,
                               std::vector<double> c, std::vector<double> v, std::vector<double> a) {
    n = c.size();
    // The records are zeros here, so bars has n entries for the date and time nodes, but with no
    // real date in them: the weekday, for one, comes out missing because the year is 0.
    bars.assign(n, CalcBarRecord{});
    cols_[kOpen] = std::move(o);
    cols_[kHigh] = std::move(h);
    cols_[kLow] = std::move(l);
    cols_[kClose] = std::move(c);
    cols_[kVolume] = std::move(v);
    cols_[kAmount] = std::move(a);
    // Loops elsewhere read n values from a column without checking its size, so a column of
    // another length is replaced as a whole. The test on k relies on the counts coming after
    // prices, volume and amount in the enum.
    for (int k = 0; k < kColumns; ++k)
        if (cols_[k].size() != n) cols_[k].assign(n, k >= kAdvance ? 0.0 : kNaN);
    // Marks all columns as built. Building one from here would overwrite the given values with
    // those of the zeroed records.
    ready_ = (1u << kColumns) - 1;
}

// Reads a float at a byte offset of the finance block, which is fetched on first use and shared
// with FinanceU32 and FinanceU16. A missing source, a failed fetch and a value that is not finite
// all give NaN. The caller must keep offset + 4 within the block.
double EvalCtx::FinanceFloat(int offset) {
    if (!financeTried) {
        // Set before the fetch and whatever its outcome, so that a source that fails is asked once
        // per context and not again for each node.
        financeTried = true;
        financeOk = source && source->Finance(finance);
    }
    if (!financeOk) return kNaN;
    float f;
    // Copied byte by byte because the offset need not be aligned for a float; offsets such as 49
    // and 61 are in use.
    std::memcpy(&f, finance + offset, 4);
    return std::isfinite(f) ? static_cast<double>(f) : kNaN;
}
// Integers have no missing pattern here: NaN comes only from a failed fetch, and each 32-bit value
// is exact in a double.
double EvalCtx::FinanceU32(int offset) {
    if (!financeTried) {
        financeTried = true;
        financeOk = source && source->Finance(finance);
    }
    if (!financeOk) return kNaN;
    std::uint32_t u;
    std::memcpy(&u, finance + offset, 4);
    return static_cast<double>(u);
}
double EvalCtx::FinanceU16(int offset) {
    if (!financeTried) {
        financeTried = true;
        financeOk = source && source->Finance(finance);
    }
    if (!financeOk) return kNaN;
    std::uint16_t u;
    std::memcpy(&u, finance + offset, 2);
    return static_cast<double>(u);
}
// Same scheme as the finance readers, with flags and a buffer of its own, so a failed quote does
// not affect finance values or the other way round.
double EvalCtx::QuoteFloat(int offset) {
    if (!quoteTried) {
        quoteTried = true;
        quoteOk = source && source->Quote(quote);
    }
    if (!quoteOk) return kNaN;
    float f;
    std::memcpy(&f, quote + offset, 4);
    return std::isfinite(f) ? static_cast<double>(f) : kNaN;
}
double EvalCtx::QuoteU32(int offset) {
    if (!quoteTried) {
        quoteTried = true;
        quoteOk = source && source->Quote(quote);
    }
    if (!quoteOk) return kNaN;
    std::uint32_t u;
    std::memcpy(&u, quote + offset, 4);
    return static_cast<double>(u);
}

// ---- block-wise path ------------------------------------------------------------------
// Series nodes that need only the current bar (or a running state, or a short look
// back into a full-length input) are computed block by block, so that intermediate
// values stay in cache and need no full-length buffer. Every other function runs
// over whole series as before, between the block passes ("phases").

namespace {

// Bars per block: 256 doubles take 2 KB. Scratch addresses are computed from start / kBlock, so
// blocks must begin at multiples of it.
constexpr std::size_t kBlock = 256;

// The order matters: IsElementwiseOp takes the range from kSNeg to kSMin as element-wise. A new
// operation of that sort belongs inside the range and needs a case in Elementwise and in
// StreamNode.
enum StreamOp : int {
    kSNeg, kSNot, kSAdd, kSSub, kSMul, kSDiv, kSGt, kSLt, kSGe, kSLe, kSEq, kSNe, kSAnd, kSOr,
    kSAbs, kSMax, kSMin, kSIf, kSRecursive, kSMa, kSSum, kSRef, kSHhv, kSLlv, kSCross,
};

// Function indices looked up by name, so that Plan can compare integers instead of strings.
struct Fns {
    int abs, max, min, iff, cnst, finance, dynainfo, ref, refx, ma, sum, ema, expma, sma, hhv, llv, cross;
    std::vector<char> elementwise;  // result scalar iff every argument is scalar
    Fns() {
        abs = FindFunction("ABS"), max = FindFunction("MAX"), min = FindFunction("MIN");
        iff = FindFunction("IF"), cnst = FindFunction("CONST"), finance = FindFunction("FINANCE");
        dynainfo = FindFunction("DYNAINFO"), ref = FindFunction("REF"), refx = FindFunction("REFX");
        ma = FindFunction("MA"), sum = FindFunction("SUM"), ema = FindFunction("EMA");
        expma = FindFunction("EXPMA"), sma = FindFunction("SMA"), hhv = FindFunction("HHV");
        llv = FindFunction("LLV"), cross = FindFunction("CROSS");
        elementwise.assign(static_cast<std::size_t>(FunctionCount()), 0);
        // A name that is not registered is skipped, as its negative index would write outside the
        // table.
        for (const char* f : {"ABS", "SQRT", "LN", "LOG", "EXP", "INTPART", "CEILING", "FLOOR", "SIGN", "SIN",
                              "COS", "TAN", "ATAN", "ROUND", "MAX", "MIN", "POW", "MOD", "BETWEEN", "RANGE",
                              "RGB"})
            if (int i = FindFunction(f); i >= 0) elementwise[static_cast<std::size_t>(i)] = 1;
    }
};
const Fns& Functions() {
    // Built at the first call and kept for the life of the process, so functions must be
    // registered before the first plan is made.
    static const Fns f;
    return f;
}

// These read earlier bars of their first argument through a plain pointer, so Plan gives that
// argument a full-length buffer. CROSS looks back too, but by one bar, which it carries in its
// state.
bool IsWindowOp(int op) { return op == kSMa || op == kSSum || op == kSRef || op == kSHhv || op == kSLlv; }
bool IsElementwiseOp(int op) { return op >= kSNeg && op <= kSMin && op != kSIf; }

// Half a block, so a fused group makes two passes over a full one. With 16 members the registers
// take at most 16 * 128 doubles, or 16 KB.
constexpr std::size_t kChunk = 128;     // values per pass of a fused group
constexpr std::size_t kMaxFused = 16;   // members of one group

// x / y as a multiplication where that gives the same bits: y a power of two.
bool ExactReciprocal(double y, double& inv) {
    int e;
    // frexp returns a magnitude in [0.5, 1), and exactly 0.5 for powers of two: 8 passes with
    // inverse 0.125, while 10 gives 0.625 and fails. Zero gives 0 and fails too, so a division by
    // zero stays on the dividing path.
    if (!std::isfinite(y) || std::fabs(std::frexp(y, &e)) != 0.5) return false;
    inv = 1.0 / y;
    // A reciprocal that overflows or becomes subnormal is refused, and the caller goes on
    // dividing.
    return std::isnormal(inv);
}

}  // namespace

// Sorts the nodes into scalars, whole-series calls and streams, and fixes for each its phase, its
// order within the phase and where its values are stored. False means that the kind of some node
// cannot be known before evaluation; Run then computes everything over whole series.
bool Evaluator::Plan(const Program& prog) {
    const Fns& F = Functions();
    const std::size_t count = prog.nodes.size();
    kind_.assign(count, Kind::Scalar);
    phase_.assign(count, 0);
    mat_.assign(count, 0);
    slot_.assign(count, -1);
    level_.assign(count, 0);
    lag_.assign(count, 0);
    order_.clear();
    // Grown but not shrunk, so that the queues and work buffers inside the states keep their
    // memory from run to run. InitStream resets the values.
    if (state_.size() < count) state_.resize(count);
    phases_ = 1;
    ring_ = 1;
    // A single forward pass is enough because the kind, phase, level and lag of a node's arguments
    // are already known when the node is reached.
    for (std::size_t k = 0; k < count; ++k) {
        const Node& nd = prog.nodes[k];
        auto ser = [&](std::size_t j) {
            return j < nd.args.size() && kind_[static_cast<std::size_t>(nd.args[j])] != Kind::Scalar;
        };
        bool any = false;
        for (std::size_t j = 0; j < nd.args.size(); ++j) any = any || ser(j);
        Kind kind = Kind::Scalar;
        int op = -1;
        switch (nd.op) {
            case NodeOp::Const:
            case NodeOp::Param:
            case NodeOp::Text: break;
            case NodeOp::Data: {
                // These three are single values; the other data items are full-length series and
                // hence ready before the streams of phase 0 run.
                const auto id = static_cast<DataId>(nd.dataId);
                if (id != DataId::Null && id != DataId::Capital && id != DataId::TotalCapital) kind = Kind::Whole;
                break;
            }
            case NodeOp::Neg: op = kSNeg; break;
            case NodeOp::Not: op = kSNot; break;
            case NodeOp::Add: op = kSAdd; break;
            case NodeOp::Sub: op = kSSub; break;
            case NodeOp::Mul: op = kSMul; break;
            case NodeOp::Div: op = kSDiv; break;
            case NodeOp::Gt: op = kSGt; break;
            case NodeOp::Lt: op = kSLt; break;
            case NodeOp::Ge: op = kSGe; break;
            case NodeOp::Le: op = kSLe; break;
            case NodeOp::Eq: op = kSEq; break;
            case NodeOp::Ne: op = kSNe; break;
            case NodeOp::And: op = kSAnd; break;
            case NodeOp::Or: op = kSOr; break;
            case NodeOp::Call: {
                const int fn = nd.fn;
                if (!FunctionImplAt(fn)) break;  // gives a missing scalar
                if (F.elementwise[static_cast<std::size_t>(fn)]) {
                    if (!any) break;
                    if (fn == F.abs) op = kSAbs;
                    else if (fn == F.max) op = kSMax;
                    else if (fn == F.min) op = kSMin;
                    else kind = Kind::Whole;
                } else if (fn == F.iff) {
                    if (!any) break;
                    // With a scalar condition the result may be one of the two branches as it
                    // stands, a scalar or a series, depending on a value not yet computed.
                    if (!ser(0)) return false;  // the result may be either kind
                    op = kSIf;
                } else if (fn == F.cnst || fn == F.finance || fn == F.dynainfo) {
                    if (any) return false;  // a scalar taken from a series
                } else if (fn == F.ref || fn == F.refx) {
                    if (!ser(0)) break;
                    if (fn == F.ref && !ser(1)) op = kSRef;
                    else kind = Kind::Whole;
                } else if (fn == F.ma) {
                    if (ser(1)) kind = Kind::Whole;
                    else if (ser(0)) op = kSMa;
                } else if (fn == F.sum || fn == F.hhv || fn == F.llv) {
                    if (ser(0) && !ser(1)) op = fn == F.sum ? kSSum : (fn == F.hhv ? kSHhv : kSLlv);
                    else kind = Kind::Whole;
                } else if (fn == F.ema || fn == F.expma || fn == F.sma) {
                    if (ser(0) && !ser(1) && !ser(2)) op = kSRecursive;
                    else kind = Kind::Whole;
                } else if (fn == F.cross) {
                    // CROSS is a stream even for two scalar operands, so that its result has a
                    // value for each bar.
                    op = kSCross;
                } else {
                    kind = Kind::Whole;  // always a series
                }
                break;
            }
        }
        // Operators were given an op without a look at their operands; with scalars alone they go
        // back to being scalars. Calls are left out, as their branches have decided already.
        const bool unaryOrBinary = nd.op != NodeOp::Call && nd.op != NodeOp::Data && op >= 0;
        if (unaryOrBinary && !any) op = -1;  // scalar arithmetic
        if (op >= 0) kind = Kind::Stream;
        kind_[k] = kind;
        state_[k].op = op;
        if (kind == Kind::Scalar) continue;
        // The phase is the largest phase among the series arguments, plus one where a whole-series
        // call reads a stream, because such calls run before the streams of their phase. A stream
        // over a price is in phase 0, a whole-series call on it in phase 1, and a stream using
        // that call also in phase 1.
        int ph = 0, lv = 0, lag = 0;
        for (std::size_t j = 0; j < nd.args.size(); ++j) {
            const auto a = static_cast<std::size_t>(nd.args[j]);
            if (kind_[a] == Kind::Scalar) continue;
            const bool stream = kind_[a] == Kind::Stream;
            ph = std::max(ph, phase_[a] + (kind == Kind::Whole && stream ? 1 : 0));
        }
        for (std::size_t j = 0; j < nd.args.size(); ++j) {
            const auto a = static_cast<std::size_t>(nd.args[j]);
            // Decides which arguments need a full-length buffer. Scratch blocks are overwritten as
            // the pass moves on, so a reader that looks back, wants the whole series or runs in a
            // later phase would find other bars there.
            if (kind_[a] != Kind::Stream) continue;
            // Whole functions, windows and later phases read full-length series.
            if (kind == Kind::Whole || phase_[a] < ph || (j == 0 && IsWindowOp(op))) mat_[a] = 1;
            if (phase_[a] == ph) {
                // A level above all arguments of the same phase makes the sort put producers
                // before their consumers.
                lv = std::max(lv, level_[a] + 1);
                // Recursions run at the end of a step, so their block can be read from the next
                // step on, and a consumer stays one block further behind. For an EMA of an EMA the
                // inner one has lag 0 and the outer one lag 1.
                lag = std::max(lag, lag_[a] + (state_[a].op == kSRecursive ? 1 : 0));
            }
        }
        phase_[k] = ph;
        level_[k] = lv;
        lag_[k] = lag;
        // A producer may be ahead of its consumer by up to the largest lag, so each scratch slot
        // holds that many blocks plus the current one. With a lag of 1, two blocks alternate.
        ring_ = std::max(ring_, static_cast<std::size_t>(lag) + 1);
        phases_ = std::max(phases_, ph + 1);
        if (kind == Kind::Stream) order_.push_back(static_cast<std::int32_t>(k));
    }
    // Outputs are read after the last phase, when scratch holds no more than the last blocks, so
    // their nodes need full-length buffers.
    auto materialise = [&](std::int32_t node) {
        if (node >= 0 && kind_[static_cast<std::size_t>(node)] == Kind::Stream) mat_[static_cast<std::size_t>(node)] = 1;
    };
    for (const OutputDecl& od : prog.outputs) {
        materialise(od.node);
        for (std::int32_t a : od.drawArgs) materialise(a);
    }
    // Run takes the streams phase by phase from this list, and level order keeps arguments first.
    // Being stable, the sort leaves program order within a level.
    std::stable_sort(order_.begin(), order_.end(), [&](std::int32_t x, std::int32_t y) {
        const auto a = static_cast<std::size_t>(x), b = static_cast<std::size_t>(y);
        return phase_[a] != phase_[b] ? phase_[a] < phase_[b] : level_[a] < level_[b];
    });
    // Must come after mat_ is final, because a node with a full-length buffer may not be inlined,
    // and before the slots are given out, because inlined nodes live in registers and need none.
    FuseElementwise(prog);
    std::int32_t slots = 0;
    for (std::int32_t k : order_)
        if (!mat_[static_cast<std::size_t>(k)] && !inlined_[static_cast<std::size_t>(k)])
            slot_[static_cast<std::size_t>(k)] = slots++;
    // For example, 3 slots with a ring of 2 need 3 * 2 * 256 = 1536 doubles. The buffer is kept
    // for later runs and only grows.
    const std::size_t need = static_cast<std::size_t>(slots) * ring_ * kBlock;
    if (scratch_.size() < need) scratch_.resize(need);
    return true;
}

// Gives the values of node a from bar start on, or a null pointer and a scalar. It must not be
// asked for an inlined node, which has neither a slot nor a buffer.
Evaluator::Operand Evaluator::Arg(std::int32_t a, std::size_t start) const {
    const auto i = static_cast<std::size_t>(a);
    // With slot 2, a ring of 3 and start 1280, the block number is 5 and 5 % 3 = 2, so the values
    // begin at (2 * 3 + 2) * 256 = 2048. Dst must compute the same address, or readers and writers
    // part ways.
    if (kind_[i] == Kind::Stream && !mat_[i])
        return {scratch_.data() + (static_cast<std::size_t>(slot_[i]) * ring_ + (start / kBlock) % ring_) * kBlock, 0};
    const Val& v = vals_[i];
    return v.p ? Operand{v.p + start, 0} : Operand{nullptr, v.s};
}

// Where node k writes the block beginning at start. A full-length buffer must already have been
// sized by Run.
double* Evaluator::Dst(std::size_t k, std::size_t start) {
    if (mat_[k]) return bufs_[k].data() + start;
    return scratch_.data() + (static_cast<std::size_t>(slot_[k]) * ring_ + (start / kBlock) % ring_) * kBlock;
}

// Joins element-wise nodes into groups that are computed in short chunks, with the values in
// between held in registers instead of blocks. A group hangs on one root, the only member whose
// result is stored.
void Evaluator::FuseElementwise(const Program& prog) {
    const std::size_t count = prog.nodes.size();
    std::vector<int> uses(count, 0);
    for (const Node& nd : prog.nodes)
        for (std::int32_t a : nd.args) ++uses[static_cast<std::size_t>(a)];
    auto fusable = [&](std::size_t k) { return kind_[k] == Kind::Stream && IsElementwiseOp(state_[k].op); };
    inlined_.assign(count, 0);
    fusedOf_.assign(count, -1);
    regOf_.assign(count, -1);
    fused_.clear();
    for (std::size_t k = 0; k < count; ++k) {
        if (!fusable(k)) continue;
        for (std::int32_t a : prog.nodes[k].args) {
            const auto ai = static_cast<std::size_t>(a);
            // A node can vanish into its consumer only if nothing else reads it: one use and no
            // full-length buffer. The phase and lag must agree too, as a group is computed at one
            // block position. In X + X the argument counts as used twice and stays on its own.
            if (fusable(ai) && !mat_[ai] && uses[ai] == 1 && phase_[ai] == phase_[k] && lag_[ai] == lag_[k])
                inlined_[ai] = 1;
        }
    }
    // Groups from the top down; a node left out of a full group roots its own.
    std::vector<std::int32_t> stack;
    // Going down in index meets each consumer before its arguments, so a node turned away from a
    // full group below is still ahead of the loop and gets its turn as a root.
    for (std::size_t k = count; k-- > 0;) {
        if (!fusable(k) || inlined_[k]) continue;
        std::vector<std::int32_t> members;
        stack.assign(1, static_cast<std::int32_t>(k));
        while (!stack.empty()) {
            const std::int32_t j = stack.back();
            stack.pop_back();
            members.push_back(j);
            for (std::int32_t a : prog.nodes[static_cast<std::size_t>(j)].args) {
                if (!inlined_[static_cast<std::size_t>(a)]) continue;
                // Members and waiting nodes are counted together, so a group cannot outgrow the
                // registers and the operand tables of FusedNode.
                if (members.size() + stack.size() < kMaxFused) stack.push_back(a);
                else inlined_[static_cast<std::size_t>(a)] = 0;  // computed on its own, and roots a group
            }
        }
        // A root without inlined arguments gains nothing from registers and goes through
        // StreamNode.
        if (members.size() < 2) continue;
        std::sort(members.begin(), members.end());  // children come before parents
        // The register number is the member's position in the sorted group, which is where
        // FusedNode writes its result. The root is last and gets none, as it writes to its
        // destination directly.
        for (std::size_t r = 0; r + 1 < members.size(); ++r)
            regOf_[static_cast<std::size_t>(members[r])] = static_cast<std::int32_t>(r);
        fusedOf_[k] = static_cast<std::int32_t>(fused_.size());
        fused_.push_back(std::move(members));
    }
    if (regs_.size() < kMaxFused * kChunk) regs_.resize(kMaxFused * kChunk);
}

// Computes one block of a group, chunk by chunk. Operands are resolved once per block, and each
// chunk then runs the members in order, so a register is filled before it is read.
void Evaluator::FusedNode(const Program& prog, std::size_t k, std::size_t start, std::size_t len) {
    const std::vector<std::int32_t>& g = fused_[static_cast<std::size_t>(fusedOf_[k])];
    double* regs = regs_.data();
    // Operands of every member: a register, or a series (at this block) or scalar.
    Operand ops[kMaxFused][2];
    bool inReg[kMaxFused][2];
    for (std::size_t m = 0; m < g.size(); ++m) {
        const Node& nd = prog.nodes[static_cast<std::size_t>(g[m])];
        for (std::size_t j = 0; j < 2; ++j) {
            inReg[m][j] = false;
            // Stands in for the second operand of one-argument operations, which do not read it.
            ops[m][j] = {nullptr, kNaN};
            if (j >= nd.args.size()) continue;
            const auto a = static_cast<std::size_t>(nd.args[j]);
            if (inlined_[a]) {
                inReg[m][j] = true;
                ops[m][j] = {regs + static_cast<std::size_t>(regOf_[a]) * kChunk, 0};
            } else {
                ops[m][j] = Arg(nd.args[j], start);
            }
        }
    }
    double* dst = Dst(k, start);
    for (std::size_t c = 0; c < len; c += kChunk) {
        const std::size_t n = std::min(kChunk, len - c);
        for (std::size_t m = 0; m < g.size(); ++m) {
            Operand x = ops[m][0], y = ops[m][1];
            // Series operands move on with the chunk. Registers hold the current chunk only, so
            // their pointers stay at the start.
            if (x.p && !inReg[m][0]) x.p += c;
            if (y.p && !inReg[m][1]) y.p += c;
            double* o = m + 1 == g.size() ? dst + c : regs + m * kChunk;
            Elementwise(state_[static_cast<std::size_t>(g[m])], x, y, o, n);
        }
    }
}

// Sets up the running state of one stream before its first block. It reads scalar arguments from
// vals_, so the scalars must be computed first. For windows, win is -1 for an all-missing result,
// 0 for everything since the first bar and otherwise the length.
void Evaluator::InitStream(const Program& prog, std::size_t k) {
    StreamState& st = state_[k];
    const Node& nd = prog.nodes[k];
    auto scalar = [&](std::size_t j) { return vals_[static_cast<std::size_t>(nd.args[j])].s; };
    auto period = [&](std::size_t j) {
        const double x = scalar(j);
        // The cast drops the fraction, so a period of 5.9 becomes 5. A missing period becomes -1
        // and makes the whole result missing.
        return IsNaN(x) ? -1L : static_cast<long>(x);
    };
    st.started = false;
    st.y = st.sum = 0;
    st.bad = st.cnt = 0;
    // Means that no missing bar has been seen; index 0 could not serve, as it is a real bar.
    st.lastBad = SIZE_MAX;
    st.prevX = st.prevY = kNaN;
    st.q.clear();
    st.win = 0;
    switch (st.op) {
        case kSRecursive: {
            // The same weights as the whole-series functions compute.
            const double n = scalar(1);
            if (nd.fn == Functions().sma) {
                const double m = nd.args.size() > 2 ? scalar(2) : 1.0;
                // The accepted range 0 < m <= n keeps both weights between 0 and 1 with a sum of
                // 1. For n = 3 and m = 1 they are 1/3 and 2/3.
                if (IsNaN(n) || IsNaN(m) || n < 1 || m <= 0 || m > n) st.win = -1;
                else st.w = m / n, st.keep = (n - m) / n;
            } else {
                if (IsNaN(n) || n < 1) st.win = -1;
                else st.w = 2.0 / (n + 1.0), st.keep = 1 - st.w;
            }
            break;
        }
        case kSMa: {
            const long p = period(1);
            // A mean over no bars does not exist, so a period of 0 is missing here, whereas for a
            // sum it means the running total.
            st.win = p < 1 ? -1 : p;
            st.inv = 1.0 / static_cast<double>(st.win);
            break;
        }
        case kSSum:
            st.win = period(1);
            st.inv = 1.0 / static_cast<double>(st.win);
            break;
        case kSRef:
        case kSHhv:
        case kSLlv: st.win = period(1); break;
        case kSDiv: {
            const Val& y = vals_[static_cast<std::size_t>(nd.args[1])];
            // For divisions win serves as a flag: 1 tells Elementwise to multiply by inv, which
            // for a power of two gives the same bits as dividing.
            st.win = (y.IsScalar() && ExactReciprocal(y.s, st.inv)) ? 1 : 0;
            break;
        }
        default: break;
    }
}

namespace {

// Whether any of x[0, n) is missing: two at a time, no branch per value.
bool AnyMissing(const double* x, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128d any = _mm_setzero_pd();
    for (; i + 2 <= n; i += 2) {
        const __m128d v = _mm_loadu_pd(x + i);
        // The unordered comparison of a value with itself is true for NaN alone. The marks are
        // gathered with OR and tested once after the loop; an odd last value is left to the plain
        // loop below.
        any = _mm_or_pd(any, _mm_cmpunord_pd(v, v));
    }
    if (_mm_movemask_pd(any) != 0) return true;
#endif
    for (; i < n; ++i)
        if (IsNaN(x[i])) return true;
    return false;
}

// A null x means the scalar xs. The choice is made once outside the loop, and a scalar is computed
// once and copied to all len places.
template <class F>
void Map(const double* x, double xs, double* o, std::size_t len, F f) {
    if (x)
        for (std::size_t i = 0; i < len; ++i) o[i] = f(x[i]);
    else
        std::fill(o, o + len, f(xs));
}

template <class F>
void Map(const double* x, double xs, const double* y, double ys, double* o, std::size_t len, F f) {
    if (x && y)
        for (std::size_t i = 0; i < len; ++i) o[i] = f(x[i], y[i]);
    else if (x)
        for (std::size_t i = 0; i < len; ++i) o[i] = f(x[i], ys);
    else if (y)
        for (std::size_t i = 0; i < len; ++i) o[i] = f(xs, y[i]);
    else
        std::fill(o, o + len, f(xs, ys));
}

}  // namespace

// Highest or lowest value of the last win bars for the bars [start, end). x is the full-length
// series, as windows reach back before start, while o begins at bar start.
template <bool High>
void Evaluator::ExtremeBlock(StreamState& st, const double* x, std::size_t start, std::size_t end, double* o) {
    // Equal values count as better, so in the queue below a newer bar replaces an older one of the
    // same value and stays in the window longer.
    auto better = [](double p, double q) { return High ? p >= q : p <= q; };
    const long k = st.win;
    if (k < 0) {
        std::fill(o, o + (end - start), kNaN);
        return;
    }
    // Running extreme since the first bar. Missing bars are passed over and repeat the extreme so
    // far; bars before the first present value are missing.
    if (k == 0) {
        for (std::size_t i = start; i < end; ++i) {
            if (!IsNaN(x[i]) && (!st.started || better(x[i], st.y))) {
                st.y = x[i];
                st.started = true;
            }
            o[i - start] = st.started ? st.y : kNaN;
        }
        return;
    }
    const auto w = static_cast<std::size_t>(k);
    std::size_t lastBad = st.lastBad;
    if (w <= 16) {
        // Maxima of spans doubling up to the largest power of two P ≤ w; a window
        // is then the extreme of two overlapping spans.
        const std::size_t from = start + 1 >= w ? start + 1 - w : 0;
        // The work range starts at the oldest bar in the first window of the block, or at bar 0.
        const std::size_t len = end - from;
        // For w = 5 the span is 4 and half is 2. One pass gives extremes of pairs, and the window
        // over bars 0 to 4 joins the pairs 0-1 and 2-3 with the pairs 1-2 and 3-4. Overlap does no
        // harm, as an extreme may count a bar twice.
        std::size_t span = 1;
        while (span * 2 <= w) span *= 2;
        st.t0.resize(len);
        st.t1.resize(len);
        const double* t = x + from;
        double* nextBuf = st.t0.data();
        double* other = st.t1.data();
        // With a NaN on either side the comparison is false and the older value is kept, so
        // results near missing bars mean nothing until the pass at the end overwrites them.
        auto pick = [](double older, double newer) {
            return High ? (newer > older ? newer : older) : (newer < older ? newer : older);
        };
        // The last doubling is done in the window loop itself: a span of P is the
        // extreme of two of P/2, so that one pass over the block is saved.
        const std::size_t half = span / 2;
        // Two buffers take turns, so that a pass does not overwrite values it still has to read.
        // The first pass reads x itself. The last s entries of a pass are not written, and the
        // windows stop short of them.
        for (std::size_t s = 1; s < half; s *= 2) {
            for (std::size_t j = 0; j + s < len; ++j) nextBuf[j] = pick(t[j], t[j + s]);
            t = nextBuf;
            std::swap(nextBuf, other);
        }
        // The first bar with w bars behind it. When it lies beyond this block, the whole block is
        // filled as missing.
        const std::size_t i0 = std::max(start, w - 1);
        std::fill(o, o + (std::min(i0, end) - start), kNaN);
        if (half == 0) {
            for (std::size_t i = i0; i < end; ++i) o[i - start] = t[i + 1 - w - from];
        } else if (i0 < end) {
            const std::size_t back = w - span;
            const double* ta = t + (i0 + 1 - w - from);
            double* out = o + (i0 - start);
            for (std::size_t j = 0; j < end - i0; ++j)
                out[j] = pick(pick(ta[j], ta[j + half]), pick(ta[j + back], ta[j + back + half]));
        }
        // Windows holding a missing value are missing.
        bool bad = (lastBad != SIZE_MAX && lastBad + w > start) || AnyMissing(x + start, end - start);
        // A missing bar spoils the w windows that contain it: with lastBad = 100 and w = 5, bars
        // 100 to 104 are missing and bar 105 is present again. The state carries lastBad over, as
        // those windows may run into the next block.
        if (bad)
            for (std::size_t i = start; i < end; ++i) {
                if (IsNaN(x[i])) lastBad = i;
                if (lastBad != SIZE_MAX && lastBad + w > i) o[i - start] = kNaN;
            }
        st.lastBad = lastBad;
        return;
    }
    // Long windows use a queue of bar indices whose values get worse from front to back, so the
    // front is the extreme. A bar enters once and leaves once, which makes the cost independent of
    // w. The queue lives in the state and continues across blocks.
    std::deque<std::size_t>& q = st.q;
    for (std::size_t i = start; i < end; ++i) {
        if (IsNaN(x[i])) {
            lastBad = i;
            // Windows reaching back over this bar are missing anyway, so the earlier candidates
            // can no longer be a result.
            q.clear();
        } else {
            while (!q.empty() && better(x[i], x[q.back()])) q.pop_back();
            q.push_back(i);
        }
        while (!q.empty() && q.front() + w <= i) q.pop_front();
        const bool full = i + 1 >= w && (lastBad == SIZE_MAX || lastBad + w <= i);
        o[i - start] = (full && !q.empty()) ? x[q.front()] : kNaN;
    }
    st.lastBad = lastBad;
}

// One element-wise operation over len values (operands: series or scalars). The
// fused groups and the single nodes both compute through here, so both give the
// same bits.
void Evaluator::Elementwise(const StreamState& st, Operand x, Operand y, double* o, std::size_t len) {
    // The rules for missing values must match those in EvalNode, or a result would depend on which
    // way Run takes. Arithmetic passes NaN on, while comparisons, AND and OR turn it into 0 or
    // false.
    switch (st.op) {
        case kSNeg: Map(x.p, x.s, o, len, [](double a) { return -a; }); break;
        case kSNot: Map(x.p, x.s, o, len, [](double a) { return IsNaN(a) ? kNaN : (Truthy(a) ? 0.0 : 1.0); }); break;
        case kSAdd: Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) { return a + b; }); break;
        case kSSub: Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) { return a - b; }); break;
        case kSMul: Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) { return a * b; }); break;
        case kSDiv:
            if (st.win == 1) {
                const double inv = st.inv;
                Map(x.p, x.s, o, len, [inv](double a) { return a * inv; });
            } else {
                // Divides first and then picks, so that the loop has no branch.
                Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) {
                    const double q = a / b;
                    return b == 0 ? kNaN : q;
                });
            }
            break;
        case kSGt: Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) { return a > b ? 1.0 : 0.0; }); break;
        case kSLt: Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) { return a < b ? 1.0 : 0.0; }); break;
        case kSGe: Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) { return a >= b ? 1.0 : 0.0; }); break;
        case kSLe: Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) { return a <= b ? 1.0 : 0.0; }); break;
        case kSEq: Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) { return a == b ? 1.0 : 0.0; }); break;
        case kSNe:
            // NaN differs from everything under the language's own rule, so missing operands are
            // tested explicitly to give 0 as in the other comparisons.
            Map(x.p, x.s, y.p, y.s, o, len,
                [](double a, double b) { return (IsNaN(a) || IsNaN(b) || a == b) ? 0.0 : 1.0; });
            break;
        case kSAnd:
            Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) { return Truthy(a) && Truthy(b) ? 1.0 : 0.0; });
            break;
        case kSOr:
            Map(x.p, x.s, y.p, y.s, o, len, [](double a, double b) { return Truthy(a) || Truthy(b) ? 1.0 : 0.0; });
            break;
        case kSAbs: Map(x.p, x.s, o, len, [](double a) { return std::fabs(a); }); break;
        case kSMax:
            // std::max compares with <, so with a NaN its result would depend on the argument
            // order; the test makes it missing either way.
            Map(x.p, x.s, y.p, y.s, o, len,
                [](double a, double b) { return (IsNaN(a) || IsNaN(b)) ? kNaN : std::max(a, b); });
            break;
        case kSMin:
            Map(x.p, x.s, y.p, y.s, o, len,
                [](double a, double b) { return (IsNaN(a) || IsNaN(b)) ? kNaN : std::min(a, b); });
            break;
        default: std::fill(o, o + len, kNaN); break;
    }
}

// Computes the bars [start, start + len) of one stream that is not fused. Blocks of a node must
// come in order and without gaps, because running state passes from one to the next.
void Evaluator::StreamNode(const Program& prog, std::size_t k, std::size_t start, std::size_t len) {
    StreamState& st = state_[k];
    const Node& nd = prog.nodes[k];
    double* o = Dst(k, start);
    const Operand x = Arg(nd.args[0], start);
    const Operand y = nd.args.size() > 1 ? Arg(nd.args[1], start) : Operand{nullptr, kNaN};
    const std::size_t end = start + len;
    switch (st.op) {
        case kSNeg: case kSNot: case kSAdd: case kSSub: case kSMul: case kSDiv: case kSGt: case kSLt:
        case kSGe: case kSLe: case kSEq: case kSNe: case kSAnd: case kSOr: case kSAbs: case kSMax: case kSMin:
            Elementwise(st, x, y, o, len);
            break;
        case kSIf: {
            const Operand z = Arg(nd.args[2], start);
            for (std::size_t i = 0; i < len; ++i) {
                // The condition can be read without a null test, since Plan accepts IF only with a
                // series there. A missing condition gives a missing result and picks neither
                // branch.
                const double c = x.p[i];
                o[i] = IsNaN(c) ? kNaN : (Truthy(c) ? (y.p ? y.p[i] : y.s) : (z.p ? z.p[i] : z.s));
            }
            break;
        }
        case kSRecursive: {
            if (st.win < 0) {
                std::fill(o, o + len, kNaN);
                break;
            }
            const double w = st.w, keep = st.keep;
            double v = st.y;
            std::size_t i = 0;
            if (!st.started) {
                for (; i < len; ++i) {
                    if (IsNaN(x.p[i])) {
                        o[i] = kNaN;
                        continue;
                    }
                    v = x.p[i];
                    o[i++] = v;
                    st.started = true;
                    break;
                }
            }
            for (; i < len; ++i) {
                const double xi = x.p[i];
                if (IsNaN(xi)) {
                    o[i] = kNaN;
                    continue;
                }
                v = w * xi + keep * v;
                o[i] = v;
            }
            st.y = v;
            break;
        }
        case kSMa:
        case kSSum: {
            // Taken from vals_ and not from Arg because the window reads bars before this block;
            // Plan gives the argument a full-length series for that.
            const double* in = vals_[static_cast<std::size_t>(nd.args[0])].p;
            const bool mean = st.op == kSMa;
            if (st.win < 0) {
                std::fill(o, o + len, kNaN);
            } else if (st.win == 0) {
                for (std::size_t i = start; i < end; ++i) {
                    if (!IsNaN(in[i])) {
                        st.sum += in[i];
                        st.started = true;
                        ++st.cnt;
                    }
                    o[i - start] = st.started ? (mean ? st.sum / static_cast<double>(st.cnt) : st.sum) : kNaN;
                }
            } else {
                // The sum slides: the new bar is added and the one leaving the window is taken
                // off. For 1, 2, 3, 4 and a window of 3 the last sum is 6 + 4 - 1 = 9 and the mean
                // 3. Missing bars are counted in bad and kept out of s, as one NaN in the sum
                // would stay for good.
                const auto wn = static_cast<std::size_t>(st.win);
                const double inv = st.inv;
                double s = st.sum;
                long bad = st.bad;
                for (std::size_t i = start; i < end; ++i) {
                    const double xi = in[i];
                    if (IsNaN(xi)) ++bad;
                    else s += xi;
                    if (i >= wn) {
                        const double xo = in[i - wn];
                        if (IsNaN(xo)) --bad;
                        else s -= xo;
                    }
                    o[i - start] = (i + 1 >= wn && bad == 0) ? (mean ? s * inv : s) : kNaN;
                }
                st.sum = s;
                st.bad = bad;
            }
            break;
        }
        case kSRef: {
            const double* in = vals_[static_cast<std::size_t>(nd.args[0])].p;
            // A negative offset, which is also what a missing one becomes, gives a missing result
            // throughout, as do the first kk bars.
            const long kk = st.win;
            for (std::size_t i = start; i < end; ++i)
                o[i - start] = (kk >= 0 && static_cast<long>(i) >= kk) ? in[i - static_cast<std::size_t>(kk)] : kNaN;
            break;
        }
        case kSHhv: ExtremeBlock<true>(st, vals_[static_cast<std::size_t>(nd.args[0])].p, start, end, o); break;
        case kSLlv: ExtremeBlock<false>(st, vals_[static_cast<std::size_t>(nd.args[0])].p, start, end, o); break;
        case kSCross: {
            // Branch-free: the comparisons flip often, a branch would mispredict.
            auto cross = [](double x0, double y0, double x1, double y1) {
                // 1 on the bar where x is above y after being at or below it one bar earlier.
                // Staying above gives 0, and so does a missing value, because its comparisons are
                // false.
                return static_cast<double>(static_cast<int>(x1 > y1) & static_cast<int>(x0 <= y0));
            };
            auto at = [](const Operand& v, std::size_t i) { return v.p ? v.p[i] : v.s; };
            if (len == 0) break;
            // The first bar of all has no predecessor and cannot be a crossing. For later blocks
            // the predecessor comes from the state saved at the end of the block before.
            o[0] = start == 0 ? 0.0 : cross(st.prevX, st.prevY, at(x, 0), at(y, 0));
            if (x.p && y.p) {
                const double *xp = x.p, *yp = y.p;
                for (std::size_t i = 1; i < len; ++i) o[i] = cross(xp[i - 1], yp[i - 1], xp[i], yp[i]);
            } else {
                for (std::size_t i = 1; i < len; ++i) o[i] = cross(at(x, i - 1), at(y, i - 1), at(x, i), at(y, i));
            }
            st.prevX = at(x, len - 1);
            st.prevY = at(y, len - 1);
            break;
        }
        default: std::fill(o, o + len, kNaN); break;
    }
}

namespace {

// One recursive average over one block, with its weights and running value copied out of the
// StreamState; y must be written back after the run.
struct Chain {
    const double* x;
    double* o;
    double w, keep, y;
    std::size_t len;
};

// One bar of the recursion. A missing input gives a missing result but leaves y alone, so the
// average goes on from its last value: with weights 0.2 and 0.8, the inputs 10, NaN, 20 give 10,
// NaN, 12.
inline void ChainStep(Chain& c, std::size_t i) {
    const double u = c.x[i];
    if (IsNaN(u)) {
        c.o[i] = kNaN;
    } else {
        c.y = c.w * u + c.keep * c.y;
        c.o[i] = c.y;
    }
}

// G recursions in one loop, so that their dependency chains overlap.
template <int G>
void RunChains(Chain* ch) {
    // Lengths differ where one chain is in the last, shorter block or has lost leading bars to its
    // seed, so the common loop covers the shortest and the rest follows chain by chain.
    std::size_t m = ch[0].len;
    for (int g = 1; g < G; ++g) m = std::min(m, ch[g].len);
    double y[G], w[G], keep[G];
    const double* x[G];
    double* o[G];
    for (int g = 0; g < G; ++g) y[g] = ch[g].y, w[g] = ch[g].w, keep[g] = ch[g].keep, x[g] = ch[g].x, o[g] = ch[g].o;
    for (std::size_t i = 0; i < m; ++i) {
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            const double u = x[g][i];
            if (IsNaN(u)) {
                o[g][i] = kNaN;
            } else {
                y[g] = w[g] * u + keep[g] * y[g];
                o[g][i] = y[g];
            }
        }
    }
    for (int g = 0; g < G; ++g) {
        ch[g].y = y[g];
        for (std::size_t i = m; i < ch[g].len; ++i) ChainStep(ch[g], i);
    }
}

}  // namespace

// The recursive averages of one step: every stream node runs `lag` blocks behind,
// so that a recursion fed by another one runs in the same loop, one block later.
void Evaluator::RecursiveStep(const Program& prog, std::size_t first, std::size_t next, std::size_t step) {
    // Collects up to four recursions and runs them together. They are independent within a step:
    // one that feeds another is a block ahead of it, so none reads what its neighbours are
    // writing.
    Chain ch[4];
    StreamState* sts[4];
    int g = 0;
    auto flush = [&] {
        switch (g) {
            case 1: RunChains<1>(ch); break;
            case 2: RunChains<2>(ch); break;
            case 3: RunChains<3>(ch); break;
            case 4: RunChains<4>(ch); break;
            default: break;
        }
        // The running values go back to the states before the batch is reused; the next block of
        // each node starts from them.
        for (int j = 0; j < g; ++j) sts[j]->y = ch[j].y;
        g = 0;
    };
    for (std::size_t j = first; j < next; ++j) {
        const auto k = static_cast<std::size_t>(order_[j]);
        StreamState& st = state_[k];
        if (st.op != kSRecursive) continue;
        const auto lag = static_cast<std::size_t>(lag_[k]);
        // The node has not begun yet, or has already passed the last bar. At step 3 a node with
        // lag 0 works on block 3 and one with lag 1 on block 2.
        if (step < lag || (step - lag) * kBlock >= n_) continue;
        const std::size_t start = (step - lag) * kBlock, len = std::min(kBlock, n_ - start);
        if (st.win < 0) {
            StreamNode(prog, k, start, len);
            continue;
        }
        const double* x = Arg(prog.nodes[k].args[0], start).p;
        double* o = Dst(k, start);
        std::size_t skip = 0;
        if (!st.started) {
            // Seed with the first present value, then join the others.
            while (skip < len && IsNaN(x[skip])) o[skip++] = kNaN;
            // A block without a present value leaves the average unstarted, and the search goes on
            // in the next one.
            if (skip == len) continue;
            st.y = o[skip] = x[skip];
            st.started = true;
            ++skip;
        }
        // The chain begins after the seed, which is already written, so chains of one batch may
        // start at different bars of their blocks.
        ch[g] = {x + skip, o + skip, st.w, st.keep, st.y, len - skip};
        sts[g++] = &st;
        if (g == 4) flush();
    }
    flush();
}

// Computes one node over its full length. The arguments must already be in vals_, and a series
// result either points into the data's columns or is stored in bufs_[k].
void Evaluator::EvalNode(const Program& prog, std::size_t k, EvalCtx& ctx, const double* params,
                         int paramCount) {
    const std::size_t n = ctx.n;
    const SeriesData& data = *ctx.data;
    const Node& nd = prog.nodes[k];
    Val& out = vals_[k];
    std::vector<double>& buf = bufs_[k];
    auto arg = [&](std::size_t j) -> const Val& { return vals_[static_cast<std::size_t>(nd.args[j])]; };
    switch (nd.op) {
        case NodeOp::Const: out.s = nd.value; break;
        case NodeOp::Param:
            // A parameter that the caller did not supply reads as 0, not as missing.
            out.s = (nd.param >= 0 && nd.param < paramCount) ? params[nd.param] : 0.0;
            break;
        case NodeOp::Text: out.s = -1; break;
        case NodeOp::Data: {
            const auto id = static_cast<DataId>(nd.dataId);
            auto fill = [&](auto f) {
                buf.resize(n);
                for (std::size_t i = 0; i < n; ++i) buf[i] = f(i);
                out.p = buf.data();
            };
            switch (id) {
                case DataId::Open: out.p = data.Col(SeriesData::kOpen); break;
                case DataId::High: out.p = data.Col(SeriesData::kHigh); break;
                case DataId::Low: out.p = data.Col(SeriesData::kLow); break;
                case DataId::Close: out.p = data.Col(SeriesData::kClose); break;
                case DataId::Volume: out.p = data.Col(SeriesData::kVolume); break;
                case DataId::Amount: out.p = data.Col(SeriesData::kAmount); break;
                case DataId::Advance: out.p = data.Col(SeriesData::kAdvance); break;
                case DataId::Decline: out.p = data.Col(SeriesData::kDecline); break;
                case DataId::Date:
                    fill([&](std::size_t i) {
                        const CalcBarRecord& b = data.bars[i];
                        // 15 March 2024 becomes 124 * 10000 + 300 + 15 = 1240315.
                        return (static_cast<double>(b.year) - 1900) * 10000 + b.month * 100.0 + b.day;
                    });
                    break;
                case DataId::Time:
                    // 14:30 becomes 143000; the seconds are zeros.
                    fill([&](std::size_t i) { return data.bars[i].hour * 10000.0 + data.bars[i].minute * 100.0; });
                    break;
                case DataId::Year:
                    fill([&](std::size_t i) { return static_cast<double>(static_cast<std::uint16_t>(data.bars[i].year)); });
                    break;
                case DataId::Month: fill([&](std::size_t i) { return static_cast<double>(data.bars[i].month); }); break;
                case DataId::Day: fill([&](std::size_t i) { return static_cast<double>(data.bars[i].day); }); break;
                case DataId::Hour: fill([&](std::size_t i) { return static_cast<double>(data.bars[i].hour); }); break;
                case DataId::Minute: fill([&](std::size_t i) { return static_cast<double>(data.bars[i].minute); }); break;
                case DataId::Weekday:
                    fill([&](std::size_t i) {
                        const CalcBarRecord& b = data.bars[i];
                        // A record with year 0 holds no date and has no weekday.
                        if (b.year == 0) return kNaN;
                        long d = DaysFromCivil(static_cast<std::uint16_t>(b.year), b.month, b.day);
                        // Sunday is 0. The remainder lies between -6 and 6, and adding 11 keeps it
                        // positive for days before 1970. Day 0 gives 11 % 7 = 4, the Thursday.
                        return static_cast<double>(((d % 7) + 11) % 7);  // 1970-01-01 was a Thursday
                    });
                    break;
                case DataId::BarPos: fill([](std::size_t i) { return static_cast<double>(i + 1); }); break;
                case DataId::IsLastBar: fill([n](std::size_t i) { return i + 1 == n ? 1.0 : 0.0; }); break;
                case DataId::Null: out.s = kNaN; break;
                case DataId::Capital: out.s = ctx.FinanceFloat(49); break;
                case DataId::TotalCapital: out.s = ctx.FinanceFloat(61); break;
            }
            break;
        }
        case NodeOp::Neg: Unary(arg(0), out, buf, n, [](double x) { return -x; }); break;
        case NodeOp::Not:
            Unary(arg(0), out, buf, n, [](double x) { return IsNaN(x) ? kNaN : (Truthy(x) ? 0.0 : 1.0); });
            break;
        case NodeOp::Add: Binary(arg(0), arg(1), out, buf, n, [](double x, double y) { return x + y; }); break;
        case NodeOp::Sub: Binary(arg(0), arg(1), out, buf, n, [](double x, double y) { return x - y; }); break;
        case NodeOp::Mul: Binary(arg(0), arg(1), out, buf, n, [](double x, double y) { return x * y; }); break;
        case NodeOp::Div:
            Binary(arg(0), arg(1), out, buf, n, [](double x, double y) { return y == 0 ? kNaN : x / y; });
            break;
        case NodeOp::Gt: Binary(arg(0), arg(1), out, buf, n, [](double x, double y) { return x > y ? 1.0 : 0.0; }); break;
        case NodeOp::Lt: Binary(arg(0), arg(1), out, buf, n, [](double x, double y) { return x < y ? 1.0 : 0.0; }); break;
        case NodeOp::Ge: Binary(arg(0), arg(1), out, buf, n, [](double x, double y) { return x >= y ? 1.0 : 0.0; }); break;
        case NodeOp::Le: Binary(arg(0), arg(1), out, buf, n, [](double x, double y) { return x <= y ? 1.0 : 0.0; }); break;
        case NodeOp::Eq: Binary(arg(0), arg(1), out, buf, n, [](double x, double y) { return x == y ? 1.0 : 0.0; }); break;
        case NodeOp::Ne:
            Binary(arg(0), arg(1), out, buf, n,
                   [](double x, double y) { return (IsNaN(x) || IsNaN(y) || x == y) ? 0.0 : 1.0; });
            break;
        case NodeOp::And:
            Binary(arg(0), arg(1), out, buf, n,
                   [](double x, double y) { return Truthy(x) && Truthy(y) ? 1.0 : 0.0; });
            break;
        case NodeOp::Or:
            Binary(arg(0), arg(1), out, buf, n,
                   [](double x, double y) { return Truthy(x) || Truthy(y) ? 1.0 : 0.0; });
            break;
        case NodeOp::Call: {
            Val argv[8];
            const int argc = static_cast<int>(nd.args.size());
            for (int j = 0; j < argc && j < 8; ++j) argv[j] = arg(static_cast<std::size_t>(j));
            FunctionImpl impl = FunctionImplAt(nd.fn);
            // Reset first, so that a call without an implementation leaves a missing scalar. An
            // implementation gets buf as storage for a series result.
            out = Val{};
            if (impl) impl(ctx, argv, argc, out, buf);
            break;
        }
    }
}

bool Evaluator::Run(const Program& prog, const SeriesData& data, const double* params,
                    int paramCount, DataSource* source) {
    // A program without outputs is refused before anything is touched, so the results of the
    // previous run remain.
    if (prog.outputs.empty()) return false;
    const std::size_t n = data.n;
    n_ = n;
    const std::size_t count = prog.nodes.size();
    vals_.assign(count, Val{});
    // Buffers are kept between runs to save allocations. The list grows before any pointer into a
    // buffer is handed out.
    if (bufs_.size() < count) bufs_.resize(count);
    // Lives for one run, so finance and quote data are fetched at most once per run and not
    // carried into the next.
    EvalCtx ctx;
    ctx.n = n;
    ctx.data = &data;
    ctx.source = source;

    lastBlockwise_ = blockwise_ && Plan(prog);
    if (!lastBlockwise_) {
        for (std::size_t k = 0; k < count; ++k) EvalNode(prog, k, ctx, params, paramCount);
    } else {
        std::size_t next = 0;  // into order_
        for (int ph = 0; ph < phases_; ++ph) {
            // Scalars all run in phase 0, since streams take their periods and weights from them.
            // Whole-series calls follow in program order, each phase's before its streams, because
            // those streams may read them.
            for (std::size_t k = 0; k < count; ++k)
                if ((kind_[k] == Kind::Scalar && ph == 0) || (kind_[k] == Kind::Whole && phase_[k] == ph))
                    EvalNode(prog, k, ctx, params, paramCount);
            const std::size_t first = next;
            while (next < order_.size() && phase_[static_cast<std::size_t>(order_[next])] == ph) {
                const auto k = static_cast<std::size_t>(order_[next++]);
                if (mat_[k]) {
                    // Sized before the first block is written: Dst and the window functions take
                    // pointers into it, and a later resize could move the values.
                    bufs_[k].resize(n);
                    vals_[k].p = bufs_[k].data();
                }
                InitStream(prog, k);
            }
            if (first == next) continue;
            int maxLag = 0;
            for (std::size_t j = first; j < next; ++j) maxLag = std::max(maxLag, lag_[static_cast<std::size_t>(order_[j])]);
            // Blocks rounded up, plus extra steps for the nodes that lag behind. With n = 1000 and
            // a lag of 1 there are 4 + 1 = 5 steps, the last of them computing 232 bars for the
            // lagging nodes alone.
            const std::size_t steps = (n + kBlock - 1) / kBlock + static_cast<std::size_t>(maxLag);
            for (std::size_t step = 0; step < steps; ++step) {
                for (std::size_t j = first; j < next; ++j) {
                    const auto k = static_cast<std::size_t>(order_[j]);
                    const auto lag = static_cast<std::size_t>(lag_[k]);
                    // Recursions wait for RecursiveStep, and inlined nodes are computed with the
                    // root of their group. Nodes that have not begun or have finished are passed
                    // over.
                    if (state_[k].op == kSRecursive || inlined_[k] || step < lag || (step - lag) * kBlock >= n)
                        continue;
                    const std::size_t start = (step - lag) * kBlock;
                    if (fusedOf_[k] >= 0) FusedNode(prog, k, start, std::min(kBlock, n - start));
                    else StreamNode(prog, k, start, std::min(kBlock, n - start));
                }
                // Comes after the other streams of the step, because a recursion may read a block
                // they have just written at the same lag.
                RecursiveStep(prog, first, next, step);
            }
        }
    }
    BuildOutputs(prog);
    return true;
}

// Gathers the series of each output and brings drawing arguments into the range the painters
// accept. Kind 0 is a plain line with a single series; the others carry up to six.
void Evaluator::BuildOutputs(const Program& prog) {
    const std::size_t n = n_;
    outs_.assign(prog.outputs.size(), Out{});
    // Series j of output k owns extra_[6 * k + j], so series 3 of output 2 uses entry 15.
    if (extra_.size() < 6 * prog.outputs.size()) extra_.resize(6 * prog.outputs.size());
    for (std::size_t k = 0; k < prog.outputs.size(); ++k) {
        const OutputDecl& od = prog.outputs[k];
        Out& o = outs_[k];
        o.kind = od.drawKind;
        if (od.drawKind == 0) {
            o.series[0] = vals_[static_cast<std::size_t>(od.node)];
            continue;
        }
        // For a text argument the series holds its text index as a scalar; other arguments take
        // the node's values.
        for (std::size_t j = 0; j < od.drawArgs.size() && j < 6; ++j) {
            if (od.drawTexts[j] >= 0 || prog.nodes[static_cast<std::size_t>(od.drawArgs[j])].op == NodeOp::Text)
                o.series[j].s = od.drawTexts[j];
            else
                o.series[j] = vals_[static_cast<std::size_t>(od.drawArgs[j])];
        }
        // Series j mapped through f into a buffer of this output (a scalar in place).
        auto remap = [&](std::size_t j, auto f) {
            Val& v = o.series[j];
            if (v.IsScalar()) {
                v.s = f(v.s);
                return;
            }
            // The mapped values go into a copy, because the node's own buffer may serve other
            // outputs too, and a data column belongs to the data.
            std::vector<double>& e = extra_[6 * k + j];
            e.resize(n);
            for (std::size_t i = 0; i < n; ++i) e[i] = f(v.p[i]);
            v.p = e.data();
        };
        // Values the painters take as positions, sizes, icons or colours are kept
        // inside what they can draw; missing values stay missing.
        auto clamp = [&](std::size_t j, double lo, double hi) {
            remap(j, [lo, hi](double x) { return IsNaN(x) ? x : std::clamp(x, lo, hi); });
        };
        constexpr double kColourMax = 0xFFFFFF;
        switch (od.drawKind) {
            case kDrawStickLine: clamp(3, -1, 100); break;  // width; below 0: the line's width
            case kDrawIcon: clamp(2, 0, 41); break;          // icons 1..41, 0 none
            case kDrawBand: clamp(1, 0, kColourMax), clamp(3, 0, kColourMax); break;
            case kDrawTextFix:
            case kDrawNumberFix: clamp(1, 0, 1), clamp(2, 0, 1); break;  // fractions of the pane
            case kDrawBackground: clamp(1, 0, kColourMax), clamp(2, 0, kColourMax); break;
            case kDrawRectRel:
                for (std::size_t j = 0; j < 4; ++j) clamp(j, 0, 1000);  // thousandths of the pane
                clamp(4, 0, kColourMax);
                break;
            default: break;
        }
        // The painters test conditions as "= 1": make them exactly 1 or 0.
        const bool hasCondition = od.drawKind != kDrawKLine && od.drawKind != kDrawBand &&
                                  od.drawKind != kDrawRectRel;
        // A missing condition becomes 0, so nothing is drawn on that bar. The three kinds left out
        // have an ordinary value as their first argument.
        if (hasCondition) remap(0, [](double x) { return Truthy(x) ? 1.0 : 0.0; });
    }
}

// Writes output k as six rows of n floats followed by its kind, so line must have room for 6 * n +
// 1 floats: 3001 for 500 bars. Run must have succeeded before, and k must be the index of one of
// its outputs.
void Evaluator::WriteLine(int k, float* line, bool boolean, bool blank) const {
    const Out& o = outs_[static_cast<std::size_t>(k)];
    const std::size_t n = n_;
    const float miss = MissingFloat();
    for (std::size_t s = 0; s < 6; ++s) {
        float* dst = line + s * n;
        const Val& v = o.series[s];
        // A plain line wanted as a condition is written as exactly 1 or 0, with missing bars as 0.
        if (boolean && s == 0 && o.kind == 0) {
            for (std::size_t i = 0; i < n; ++i) dst[i] = Truthy(v.At(i)) ? 1.0f : 0.0f;
        } else if (v.IsScalar()) {
            const float f = ToFloat(v.s);
            for (std::size_t i = 0; i < n; ++i) dst[i] = f;
        } else {
            const double* p = v.p;
            for (std::size_t i = 0; i < n; ++i) dst[i] = ToFloat(p[i]);
        }
        if (o.kind == 0 && s == 0) {
            // Plain lines carry only series 0.
            if (!blank) std::fill(line + n, line + 6 * n, miss);
            break;
        }
    }
    line[6 * n] = static_cast<float>(o.kind);
}

}  // namespace calc
