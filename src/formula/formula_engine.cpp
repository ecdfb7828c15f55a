#include "formula/formula_engine.h"

#include "core/globals.h"
#include "platform/paths.h"

calc::CMainCalcInterface* g_pFormulaCalc = nullptr;

int FormulaEngineInit(const std::string& formulaFolder) {
    FormulaEngineExit();
    g_pFormulaCalc = new calc::CMainCalcInterface();
    const std::string ini = plat::JoinPath(g_AppPath, "VurO.Ini");
    return g_pFormulaCalc->Init(g_AppPath.c_str(), g_HomePath.c_str(), ini.c_str(), formulaFolder.c_str()) ? 1 : 0;
}

void FormulaEngineExit() {
    delete g_pFormulaCalc;
    g_pFormulaCalc = nullptr;
}
