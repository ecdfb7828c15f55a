#include "formula/formula_engine.h"

#include "formula/formula_calc.h"
#include "formula/formula_data_callback.h"
#include "formula/formula_host_callback.h"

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
    // The engine reads the terminal's data and asks for its services through these.
    if (loaded) g_pFormulaCalc->RegisterCallBackFunc(FormulaDataCallback, FormulaHostCallback, FormulaRemoteCallback);
    g_pFormulaCalcData = g_pFormulaCalc->NewCalc();
    return loaded;
}

void FormulaEngineExit() {
    if (g_pFormulaCalc && g_pFormulaCalcData) g_pFormulaCalc->DelCalc(g_pFormulaCalcData);
    g_pFormulaCalcData = nullptr;
    delete g_pFormulaCalc;
    g_pFormulaCalc = nullptr;
}
