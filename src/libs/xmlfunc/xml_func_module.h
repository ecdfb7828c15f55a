#pragma once
// The XML-function module: an optional library that gives formulas functions
// over XML data files. Our stand-in: no such module ships with this build, so
// loading fails unless test mode makes it present; every call is recorded and
// the callbacks it is given are kept.
#include <string>
#include <vector>

#include "libs/calc/calc_interface.h"

// Loads the module; false when it is not there.
bool XMLFUNC_Load();
// Its initialisation: program folder, home folder and "connect.cfg" path. 1.
int XMLFUNC_Init(const char* appPath, const char* homePath, const char* configPath);
// Hands it the data and host callbacks.
void XMLFUNC_RegisterCallBack(calc::FormulaDataCallbackFn data, calc::FormulaHostCallbackFn host);
void XMLFUNC_Unload();

namespace xmlfunc {
// Test mode: whether XMLFUNC_Load finds the module.
void SetPresent(bool on);
// The calls made ("XMLFUNC_Load()", "XMLFUNC_Init(app,home,cfg)" ...).
std::vector<std::string> Calls();
calc::FormulaDataCallbackFn DataCallback();
calc::FormulaHostCallbackFn HostCallback();
// Absent, unloaded, nothing recorded.
void Reset();
}  // namespace xmlfunc
