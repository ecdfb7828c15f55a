#include "formula/formula_engine.h"

#include "formula/formula_calc.h"

#include "core/globals.h"
#include "platform/paths.h"

calc::CMainCalcInterface* g_pFormulaCalc = nullptr;
calc::CCalcBase* g_pFormulaCalcData = nullptr;

int FormulaEngineInit(const std::string& formulaFolder) {
    FormulaEngineExit();
    g_pFormulaCalc = new calc::CMainCalcInterface();
    const std::string ini = plat::JoinPath(g_AppPath, "VurO.Ini");
    const int loaded =
        g_pFormulaCalc->Init(g_AppPath.c_str(), g_HomePath.c_str(), ini.c_str(), formulaFolder.c_str()) ? 1 : 0;
    g_pFormulaCalcData = g_pFormulaCalc->NewCalc();
    return loaded;
}

void FormulaEngineExit() {
    if (g_pFormulaCalc && g_pFormulaCalcData) g_pFormulaCalc->DelCalc(g_pFormulaCalcData);
    g_pFormulaCalcData = nullptr;
    delete g_pFormulaCalc;
    g_pFormulaCalc = nullptr;
}
