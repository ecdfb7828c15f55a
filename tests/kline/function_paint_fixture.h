#pragma once
// The pane painter with the installed painters, for formulas that draw with
// drawing functions or draw themselves, and for the special charts. A formula's
// output lines are filled by hand in the engine's layout (series k of bar b at
// k·n + b, the drawing code at 6·n). The pane image lands one pixel right of
// the plot, so a plot pixel (x, y) is the target's (x + 1, y).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "formula/formula_calc.h"
#include "formula/formula_engine.h"
#include "kline/painters/install_painters.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_entry_points.h"
#include "kline_paint_fixture.h"
#include "libs/calc/calc_records.h"
#include "platform/bitmap.h"
#include "platform/text.h"

namespace kpaint {

class FunctionPaintTest : public KLinePaintTest {
protected:
    void SetUp() override {
        KLinePaintTest::SetUp();
        if (HasFatalFailure()) return;
        ResetKLineEntryPoints();
        ClearRecordedKLineCalls();
        InstallKLinePainters();
    }
    void TearDown() override {
        ResetKLineEntryPoints();
        KLinePaintTest::TearDown();
    }

    // A chart of `bars` whose pane 1 holds formula FN with `outputs` outputs
    // (all of style 0 with no colour of their own) and `flags` added to its record.
    void FunctionChart(const std::vector<BarRecord>& bars, int outputs = 1, std::uint32_t flags = 0) {
        std::string code;
        for (int j = 0; j < outputs; ++j) code += "O" + std::to_string(j) + ":C;\n";
        std::string error;
        ASSERT_GE(
            g_pFormulaCalc->AddFormulaText("FORMULA FN\nTYPE 0\nNAME fn\nCODE\n" + code + "END\n", nullptr, &error), 0)
            << error;
        Chart(bars, {"FN"});
        inst = unit->panes[1].instances[0];
        ASSERT_NE(inst, nullptr);
        Info()->flags |= flags;
        for (int j = 0; j < inst->lineCount; ++j) ClearLine(j);
    }
    calc::tag_INDEXINFO* Info() const {
        return const_cast<calc::tag_INDEXINFO*>(g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, inst->indexNo));
    }
    int N() const { return unit->barCount; }
    // Every element of output j missing.
    void ClearLine(int j) {
        for (int e = 0; e <= 6 * N(); ++e) inst->lines[j][e] = Missing();
    }
    // Output j draws with `code`; series[k][b] fills series k (shorter rows leave the rest missing).
    void Function(int j, int code, const std::vector<std::vector<float>>& series) {
        ClearLine(j);
        for (std::size_t k = 0; k < series.size(); ++k)
            for (std::size_t b = 0; b < series[k].size() && static_cast<int>(b) < N(); ++b)
                inst->lines[j][k * N() + b] = series[k][b];
        inst->lines[j][6 * N()] = static_cast<float>(code);
    }
    // One element of output j.
    void Element(int j, int e, float v) { inst->lines[j][e] = v; }
    // A series of n values, `v` at the bars listed and `rest` elsewhere.
    std::vector<float> Series(std::initializer_list<std::pair<int, float>> values, float rest) const {
        std::vector<float> s(static_cast<std::size_t>(N()), rest);
        for (const auto& [b, v] : values) s[static_cast<std::size_t>(b)] = v;
        return s;
    }

    // The pane painted into a fresh image.
    void Paint(int pane = 1) {
        Layout();
        NewImage();
        unit->PaintPane(dc.get(), pane);
    }
    COLORREF Shown(int x, int y) const { return At(x + 1, y); }
    // The whole image, to compare a paint with another.
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> v;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) v.push_back(bmp.GetPixel(x, y));
        return v;
    }

    // "PriText.dat" of the given records (GBK), each padded with zeros to 251
    // bytes; a record of 251 bytes is written as it is.
    void WriteTexts(const std::vector<std::string>& records) {
        std::string bytes;
        for (const std::string& r : records) {
            std::string rec = r.size() == 251 ? r : plat::Utf8ToGbk(r);
            rec.resize(251, '\0');
            bytes += rec;
        }
        std::FILE* f = std::fopen((home.path() / "PriText.dat").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // A 4 x 4 picture of one colour at home-relative `rel`.
    void WritePicture(const std::string& rel, COLORREF c) {
        std::filesystem::create_directories((home.path() / rel).parent_path());
        plat::Bitmap b;
        ASSERT_TRUE(b.Create(4, 4));
        b.Fill(c);
        ASSERT_TRUE(b.SaveBmp((home.path() / rel).string()));
    }

    IndicatorInstance* inst = nullptr;
};

}  // namespace kpaint
