#pragma once
// The program's one formula engine. Start-up creates it after the instrument
// store; the charts, grids, screening and alerts read it through g_pFormulaCalc.
#include <string>

#include "libs/calc/calc_interface.h"

// Null before FormulaEngineInit and after FormulaEngineExit.
extern calc::CMainCalcInterface* g_pFormulaCalc;

// Creates the engine (and the UI thread's calculation object g_pFormulaCalcData,
// formula/formula_calc.h) over the program and user folders (g_AppPath, g_HomePath)
// and loads the formula files: those of `formulaFolder` when given, else the
// "formulas/" folder of the program. An engine that existed is replaced.
// Returns 1 when at least one formula was loaded, 0 otherwise (the engine is
// kept, empty, so that callers still find it).
int FormulaEngineInit(const std::string& formulaFolder = {});
// Deletes the calculation object and the engine (exit).
void FormulaEngineExit();
