#include "libs/xmlfunc/xml_func_module.h"

#include <mutex>

namespace {

struct State {
    std::mutex lock;
    bool present = false;
    bool loaded = false;
    std::vector<std::string> calls;
    calc::FormulaDataCallbackFn data = nullptr;
    calc::FormulaHostCallbackFn host = nullptr;
};

State& S() {
    static State s;
    return s;
}

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

bool XMLFUNC_Load() {
    std::lock_guard<std::mutex> g(S().lock);
    S().calls.push_back("XMLFUNC_Load()");
    S().loaded = S().present;
    return S().loaded;
}

int XMLFUNC_Init(const char* appPath, const char* homePath, const char* configPath) {
    std::lock_guard<std::mutex> g(S().lock);
    S().calls.push_back("XMLFUNC_Init(" + Text(appPath) + "," + Text(homePath) + "," + Text(configPath) + ")");
    return S().loaded ? 1 : 0;
}

void XMLFUNC_RegisterCallBack(calc::FormulaDataCallbackFn data, calc::FormulaHostCallbackFn host) {
    std::lock_guard<std::mutex> g(S().lock);
    S().calls.push_back(std::string("XMLFUNC_RegisterCallBack(") + (data ? "data" : "0") + "," + (host ? "host" : "0") +
                        ")");
    if (!S().loaded) return;
    S().data = data;
    S().host = host;
}

void XMLFUNC_Unload() {
    std::lock_guard<std::mutex> g(S().lock);
    S().loaded = false;
    S().data = nullptr;
    S().host = nullptr;
}

namespace xmlfunc {

void SetPresent(bool on) {
    std::lock_guard<std::mutex> g(S().lock);
    S().present = on;
}

std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().calls;
}

calc::FormulaDataCallbackFn DataCallback() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().data;
}

calc::FormulaHostCallbackFn HostCallback() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().host;
}

void Reset() {
    std::lock_guard<std::mutex> g(S().lock);
    S().present = false;
    S().loaded = false;
    S().calls.clear();
    S().data = nullptr;
    S().host = nullptr;
}

}  // namespace xmlfunc
