#include "libs/calc/eval.h"

#include <cstring>

namespace calc {

namespace {

double FromFloat(float f) {
    if (IsMissingFloat(f) || !std::isfinite(f)) return kNaN;
    return static_cast<double>(f);
}

float ToFloat(double x) {
    if (std::isnan(x) || std::isinf(x) || x > 3.0e38 || x < -3.0e38) return MissingFloat();
    return static_cast<float>(x);
}

inline bool Truthy(double x) { return x > 0 || x < 0; }

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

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

void SeriesData::Assign(const CalcBarRecord* records, std::size_t count, int periodKind) {
    n = count;
    period = periodKind;
    bars.assign(records, records + count);
    ready_ = 0;
}

void SeriesData::Build(Column c) const {
    std::vector<double>& v = cols_[c];
    v.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CalcBarRecord& b = bars[i];  // fields read by value from the packed record
        switch (c) {
            case kOpen: v[i] = FromFloat(b.open); break;
            case kHigh: v[i] = FromFloat(b.high); break;
            case kLow: v[i] = FromFloat(b.low); break;
            case kClose: v[i] = FromFloat(b.close); break;
            case kVolume: v[i] = FromFloat(b.volume); break;
            case kAmount: v[i] = FromFloat(b.amount); break;
            case kAdvance: v[i] = static_cast<double>(static_cast<std::uint16_t>(b.advance)); break;
            case kDecline: v[i] = static_cast<double>(static_cast<std::uint16_t>(b.decline)); break;
            case kColumns: break;
        }
    }
    ready_ |= 1u << c;
}

void SeriesData::AssignColumns(std::vector<double> o, std::vector<double> h, std::vector<double> l,
                               std::vector<double> c, std::vector<double> v, std::vector<double> a) {
    n = c.size();
    bars.assign(n, CalcBarRecord{});
    cols_[kOpen] = std::move(o);
    cols_[kHigh] = std::move(h);
    cols_[kLow] = std::move(l);
    cols_[kClose] = std::move(c);
    cols_[kVolume] = std::move(v);
    cols_[kAmount] = std::move(a);
    for (int k = 0; k < kColumns; ++k)
        if (cols_[k].size() != n) cols_[k].assign(n, k >= kAdvance ? 0.0 : kNaN);
    ready_ = (1u << kColumns) - 1;
}

double EvalCtx::FinanceFloat(int offset) {
    if (!financeTried) {
        financeTried = true;
        financeOk = source && source->Finance(finance);
    }
    if (!financeOk) return kNaN;
    float f;
    std::memcpy(&f, finance + offset, 4);
    return std::isfinite(f) ? static_cast<double>(f) : kNaN;
}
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

bool Evaluator::Run(const Program& prog, const SeriesData& data, const double* params,
                    int paramCount, DataSource* source) {
    if (prog.outputs.empty()) return false;
    const std::size_t n = data.n;
    n_ = n;
    const std::size_t count = prog.nodes.size();
    vals_.assign(count, Val{});
    if (bufs_.size() < count) bufs_.resize(count);
    EvalCtx ctx;
    ctx.n = n;
    ctx.data = &data;
    ctx.source = source;

    for (std::size_t k = 0; k < count; ++k) {
        const Node& nd = prog.nodes[k];
        Val& out = vals_[k];
        std::vector<double>& buf = bufs_[k];
        auto arg = [&](std::size_t j) -> const Val& { return vals_[static_cast<std::size_t>(nd.args[j])]; };
        switch (nd.op) {
            case NodeOp::Const: out.s = nd.value; break;
            case NodeOp::Param:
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
                            return (static_cast<double>(b.year) - 1900) * 10000 + b.month * 100.0 + b.day;
                        });
                        break;
                    case DataId::Time:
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
                            if (b.year == 0) return kNaN;
                            long d = DaysFromCivil(static_cast<std::uint16_t>(b.year), b.month, b.day);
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
                out = Val{};
                if (impl) impl(ctx, argv, argc, out, buf);
                break;
            }
        }
    }

    outs_.assign(prog.outputs.size(), Out{});
    if (extra_.size() < prog.outputs.size()) extra_.resize(prog.outputs.size());
    for (std::size_t k = 0; k < prog.outputs.size(); ++k) {
        const OutputDecl& od = prog.outputs[k];
        Out& o = outs_[k];
        o.kind = od.drawKind;
        if (od.drawKind == 0) {
            o.series[0] = vals_[static_cast<std::size_t>(od.node)];
            continue;
        }
        for (std::size_t j = 0; j < od.drawArgs.size() && j < 6; ++j) {
            if (od.drawTexts[j] >= 0 || prog.nodes[static_cast<std::size_t>(od.drawArgs[j])].op == NodeOp::Text)
                o.series[j].s = od.drawTexts[j];
            else
                o.series[j] = vals_[static_cast<std::size_t>(od.drawArgs[j])];
        }
        // The painters test conditions as "= 1": make them exactly 1 or 0.
        const bool hasCondition = od.drawKind != kDrawKLine && od.drawKind != kDrawBand &&
                                  od.drawKind != kDrawRectRel;
        if (hasCondition) {
            Val& c = o.series[0];
            if (c.IsScalar()) {
                c.s = Truthy(c.s) ? 1.0 : 0.0;
            } else {
                std::vector<double>& e = extra_[k];
                e.resize(n);
                for (std::size_t i = 0; i < n; ++i) e[i] = Truthy(c.p[i]) ? 1.0 : 0.0;
                c.p = e.data();
            }
        }
    }
    return true;
}

void Evaluator::WriteLine(int k, float* line, bool boolean) const {
    const Out& o = outs_[static_cast<std::size_t>(k)];
    const std::size_t n = n_;
    const float miss = MissingFloat();
    for (std::size_t s = 0; s < 6; ++s) {
        float* dst = line + s * n;
        const Val& v = o.series[s];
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
            for (std::size_t t = 1; t < 6; ++t)
                for (std::size_t i = 0; i < n; ++i) line[t * n + i] = miss;
            break;
        }
    }
    line[6 * n] = static_cast<float>(o.kind);
}

}  // namespace calc
