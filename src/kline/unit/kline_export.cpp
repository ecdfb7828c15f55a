// What the K-line unit hands out: its bars and indicator values as a text file,
// a formula sent to the RZ module, and its formula instances refreshed after the
// engine's formulas changed; the remembered signal sets applied once.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/bar_files.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "formula/formula_calc.h"
#include "kline/unit/fxt_unit.h"
#include "modules/rz_record.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// Writes a unit's bars and indicator values to a tab-separated text file, hands one formula to the
// RZ module as a file, and brings formula instances back in step with the engine. The export walks
// the list from Instances() twice, once for the header and once per bar, and both walks must emit
// the same columns. Sending a formula turns its acronym into a file name, has the engine write the
// file, and only then sends a record holding the path. Refreshing copies name, line count and
// flags into an instance before its lines are allocated and calculated again.
constexpr UINT kExclamation = 0x30;

// Decides how the export reads BarRecord::date: as a decimal calendar date for these periods, as
// packed day and minute for the rest.
bool IsDayPeriod(int period) {
    return period == 4 || period == 5 || period == 6 || period == 9 || period == 10 || period == 11;
}

// The file is a text-mode stream: every line feed is written as CR LF.
class TextStream {
public:
    // The stream is borrowed: nothing here closes it, so the caller must call fclose itself.
    explicit TextStream(std::FILE* f) : f_(f) {}
    void Put(const char* text) {
        for (const char* c = text; *c; ++c) {
            if (*c == '\n') std::fputc('\r', f_);
            std::fputc(*c, f_);
        }
    }
    template <typename... A>
    void Print(const char* format, A... args) {
        // One formatted piece holds at most 255 bytes; snprintf cuts off anything longer and still
        // terminates it.
        char buf[256];
        std::snprintf(buf, sizeof buf, format, args...);
        Put(buf);
    }

private:
    std::FILE* f_;
};

// Converting comes before padding, as printf widths count bytes: a two-character heading is 4
// bytes in GBK, so %8s adds 4 spaces.
std::string Gbk(const char* utf8) { return plat::Utf8ToGbk(utf8); }

}  // namespace

// Finds the formula by type and indexNo; when the engine or the formula is missing, it returns
// with the instance unchanged.
void FXT_UNIT::RefreshFromEngine(IndicatorInstance* inst) {
    if (!inst || !g_pFormulaCalc || inst->type >= calc::kTypeCount) return;
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(inst->type, static_cast<int>(inst->indexNo));
    if (!info) return;
    // The whole field is copied whether or not the acronym ends inside it, so the last byte is
    // forced to zero.
    std::memcpy(inst->name, info->acronym, sizeof inst->name);
    inst->name[kIndicatorNameBytes - 1] = '\0';
    inst->lineCount = static_cast<std::uint8_t>(std::min<int>(info->lineCount, kInstanceLines));
    // Derived again as a new instance would be: an edit may also take bits away.
    inst->flags = InstanceFlagsOf(*info);
    // Both calls get the new line count through the instance, so they must follow the assignments
    // above, and the buffers must be in place before the calculation.
    AllocIndicatorLines(inst, barCount);
    CalcIndicator(inst);
}

void FXT_UNIT::RefreshFromEngine() {
    for (IndicatorInstance* inst : Instances())
        if (inst != mainKLine && inst->type < calc::kTypeCount) RefreshFromEngine(inst);
    // Set even if no instance was refreshed.
    rangesDirty = 1;
}

// An uncompiled colour set stops the whole function, trading set included, while an uncompiled
// trading set skips only its own step.
void FXT_UNIT::ApplyExpertIndications() {
    if (!colorKLineInfo && !tradingSystemInfo) return;
    if (colorKLineInfo && (colorKLineInfo->state & calc::kStateNotCompiled)) return;
    // Both pointers are read before the first ApplySignalSet, so the trading step uses the set
    // remembered on entry even if that call changes the members.
    const calc::tag_INDEXINFO* color = colorKLineInfo;
    const calc::tag_INDEXINFO* trading = tradingSystemInfo;
    if (color) ApplySignalSet(kInstColorK, color->number, true);
    if (trading && !(trading->state & calc::kStateNotCompiled)) {
        // The colour flag is put back after the trading set is applied, so it stays as the colour
        // step left it.
        const std::uint32_t keep = colorKLineActive;
        ApplySignalSet(kInstTrading, trading->number, true);
        colorKLineActive = keep;
    }
}

BOOL FXT_UNIT::ExportToText(const std::string& path) {
    std::FILE* f = plat::OpenFile(path, "wb");
    if (!f) {
        const std::string text = std::string("文件创建错误!\n") + std::strerror(errno);
        ShowMessage(ownerView ? ownerView->hwnd() : nullptr, text.c_str(), kExclamation);
        return FALSE;
    }
    TextStream out(f);
    // The record fields may be full without a terminator, hence the strnlen bound.
    const std::string name = stockRecord ? std::string(stockRecord->name, strnlen(stockRecord->name, sizeof stockRecord->name)) : "";
    const std::string code = stockRecord ? std::string(stockRecord->code, strnlen(stockRecord->code, sizeof stockRecord->code)) : "";
    out.Print("                  %s (%s)\n", name.c_str(), code.c_str());
    // Put adds a CR before the LF, so this goes out as CR CR LF; the data rows end in a plain CR
    // LF.
    out.Put("\r\n");
    // The header: the six fixed names, then every later instance's columns.
    out.Print("%10s\t%8s\t%8s\t%8s\t%8s\t%15s\t", Gbk("时间").c_str(), Gbk("开盘").c_str(), Gbk("最高").c_str(),
              Gbk("最低").c_str(), Gbk("收盘").c_str(), Gbk("成交量").c_str());
    const std::vector<IndicatorInstance*> chain = Instances();
    static const char* const kBarColumns[] = {"开盘", "最高", "最低", "收盘", "成交量"};
    // Starts at 1 because the fixed names cover the first instance, while the data rows below walk
    // the chain from 0. The main K-line must therefore be first in the chain.
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const IndicatorInstance* inst = chain[i];
        if (inst->type == kInstKLine) {
            const InstrumentRecord* r = InstanceRecord(inst);
            const std::string oc = r ? std::string(r->code, strnlen(r->code, sizeof r->code)) : std::string();
            for (const char* column : kBarColumns) out.Print("%5s.%-6s\t", oc.c_str(), Gbk(column).c_str());
        } else if (inst->type == kInstIndicator) {
            const calc::tag_INDEXINFO* info = g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(kInstIndicator, inst->name) : nullptr;
            // Counts by the instance's lineCount, as the data rows do; a line the formula cannot
            // name still gets its column, with an empty name after the dot.
            for (int j = 0; j < inst->lineCount; ++j) {
                const std::string line = info && j < info->lineCount ? std::string(info->lines[j].name, strnlen(info->lines[j].name, sizeof info->lines[j].name)) : std::string();
                out.Print("%5s.%-6s\t", inst->name, line.c_str());
            }
        }
    }
    out.Put("\r\n");
    const BarRecord* bars = MainBars();
    for (int b = 0; bars && b < barCount; ++b) {
        const std::uint32_t date = bars[b].date;
        if (IsDayPeriod(period)) {
            // For example 20240315 gives 2024/03/15.
            out.Print(" %04d/%02d/%02d\t", static_cast<int>(date / 10000), static_cast<int>(date / 100 % 100),
                      static_cast<int>(date % 100));
        } else {
            // The low 16 bits hold the day and the high 16 the minute of the day: 570 prints as
            // 09:30. The year is not written.
            const int day = MinuteDayToDate(static_cast<std::uint16_t>(date & 0xFFFF));
            const int minute = static_cast<int>(date >> 16);
            out.Print(" %02d/%02d-%02d:%02d\t", day / 100 % 100, day % 100, minute / 60, minute % 60);
        }
        for (const IndicatorInstance* inst : chain) {
            if (inst->type == kInstKLine) {
                if (static_cast<std::size_t>(b) >= inst->bars.size()) continue;
                // Bars are matched by index, not by date.
                const BarRecord& k = inst->bars[static_cast<std::size_t>(b)];
                out.Print("%8.3f\t%8.3f\t%8.3f\t%8.3f\t%15u\t", k.open, k.high, k.low, k.close, k.volume);
            } else if (inst->type == kInstIndicator) {
                for (int j = 0; j < inst->lineCount; ++j) {
                    const float* line = inst->lines[j];
                    // A line without a buffer, a bar past the calculated ones and a missing value
                    // all become a blank cell of the same width, which keeps later columns in
                    // place.
                    const bool have = line && b < inst->calcBarCount && !calc::IsMissingFloat(line[b]);
                    if (have)
                        out.Print("%11.3f\t", static_cast<double>(line[b]));
                    else
                        out.Print("%11s\t", " ");
                }
            }
        }
        out.Put("\n");
    }
    std::fclose(f);
    return TRUE;
}

// Replaces path separators, colons and control characters by underscores, so "A/B:C" becomes
// "A_B_C". An empty result means the name cannot be used. The cast keeps GBK bytes of 0x80 and
// above from counting as negative and so as control characters.
std::string FormulaSendName(const char* acronym) {
    std::string name(acronym ? acronym : "");
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return plat::IsPlainChildName(name) ? name : std::string();
}

BOOL FXT_UNIT::SendFormula(const calc::tag_INDEXINFO* info) {
    if (!info || !g_pFormulaCalc) return FALSE;
    // One byte longer than the field and zeroed, so the name is terminated even when the field is
    // full.
    char acronym[sizeof info->acronym + 1] = {};
    std::memcpy(acronym, info->acronym, sizeof info->acronym);
    // The name comes from a user's formula: it must stay one file in tmp/.
    const std::string name = FormulaSendName(acronym);
    if (name.empty()) return FALSE;
    const std::string folder = g_HomePath + "tmp/";
    ::mkdir(folder.c_str(), 0755);
    const std::string path = folder + name + ".tni";
    // Strictly shorter than the record's field, which leaves a zero byte after the path in the
    // zeroed record. Checked before the export, so a path that is too long leaves no file behind.
    if (path.size() >= sizeof(RZExchangeRecord{}.path)) return FALSE;
    if (!g_pFormulaCalc->AutoImportExport(1, path.c_str(), info->type, info->number)) return FALSE;
    RZExchangeRecord record{};
    record.kind = kRzRecordFormula;
    std::memcpy(record.path, path.data(), path.size());
    record.textLength = 0;
    SendRZRecord(record);
    return TRUE;
}
