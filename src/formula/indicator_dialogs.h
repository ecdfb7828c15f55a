#pragma once
// The small indicator dialogs the charts open: choosing an indicator by its
// acronym, editing the parameter values of one, and reading its usage text.
// Each reads the program's formula engine (g_pFormulaCalc).
#include <string>

#include "platform/dialog.h"

// 选择指标: the acronym typed (or kept) in the name field. After OK `chosen`
// is the indicator's number, -1 when the engine knows no such indicator, and
// `specialDrawing` is set for a formula drawn by a chart kind of its own
// (table, candles, bars, close line, PUCU, SAR).
class CIndicatorSelectDlg : public plat::Dialog {
public:
    static constexpr UINT kNameId = 1001;
    explicit CIndicatorSelectDlg(int type = 0, plat::Window* parent = nullptr);
    // type, reserved, the indicator shown first, 1 for the main pane (0 lower pane).
    void SetOptions(int type, int reserved, const std::string& current, int mainPane);

    int chosen = -1;
    int specialDrawing = 0;
    int mainPane = 0;
    std::string current;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int type_ = 0;
};

// 调整指标参数: one field per parameter of the indicator, showing the value of
// the parameter set given; OK writes the values that lie within each
// parameter's range and saves them (a value out of range keeps the old one).
class CIndicatorParamDlg : public plat::Dialog {
public:
    static constexpr UINT kFirstValueId = 1101;  // parameter k: 1101 + k
    explicit CIndicatorParamDlg(int type = 0, plat::Window* parent = nullptr);
    void SetIndicator(int type, int number, int set, plat::Window* owner);
    int Number() const { return number_; }
    int ParamCount() const { return count_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int type_ = 0, number_ = -1, set_ = 0, count_ = 0;
};

// 指标用法注释: the usage text of an indicator, read only.
class CIndicatorUsageDlg : public plat::Dialog {
public:
    static constexpr UINT kTextId = 1201;
    explicit CIndicatorUsageDlg(int type = 0, plat::Window* parent = nullptr);
    void SetIndicator(int type, const std::string& name);
    // The text shown: the usage text, or a line saying there is none.
    std::string Text() const;

protected:
    BOOL OnInitDialog() override;

private:
    int type_ = 0;
    std::string name_;
};
