#pragma once
// The formula-engine interface: the engine object that holds the formula tables,
// and the calculation objects that compute formulas over one instrument's bars.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "libs/calc/calc_records.h"

namespace calc {

// Data callback: kinds 0..11 bars (count −1 asks for the count), 102/104 quote,
// 103 share capital, 105 finance, 31 day statistics, 35/36/37 signals,
// 106..112 lists. Results: records written, a size, 0 not served, −1 unknown
// instrument.
using FormulaDataCallbackFn = long (*)(const char* code, short market, short kind, void* buffer,
                                       short count, tag_NTime from, tag_NTime to,
                                       unsigned char flag, unsigned long param);
using FormulaHostCallbackFn = long (*)(const char* code, short market, const char* text,
                                       long value, short function, short option,
                                       unsigned long param);
using FormulaRemoteCallbackFn = long (*)(int function, void* input, int inputLength, void* output,
                                         int& outputLength, long param);

// One calculation object serves one thread. Virtual operations in this order:
// SetData, LoadDataByTime, LoadData, Calculate, GetData, AllocLine, FreeLine.
class CCalcBase {
public:
    virtual ~CCalcBase() = default;

    // Takes engine bars; returns the number of bars taken.
    virtual int SetData(const char* code, short market, short period, const CalcBarRecord* bars,
                        short count, int adjust, unsigned long param) = 0;
    // Loads through the data callback; from/to apply to day-based periods.
    virtual int LoadDataByTime(const char* code, short market, short period, tag_NTime from,
                               tag_NTime to, int preciseAdjust, unsigned long param) = 0;
    // count −1: all; minute periods give the latest count bars. param goes to the
    // callback (100 merges bars by direction).
    virtual int LoadData(const char* code, short market, short period, short count, int flag,
                         unsigned long param) = 0;
    // Writes line k for k below the formula's output count when lines[k] is not null.
    // Uses the parameter set of the loaded period. 0 on success, −1 on failure.
    virtual short Calculate(int type, int number, float** lines) = 0;
    // The loaded bars (owned by the object); null when there are none.
    virtual const CalcBarRecord* GetData(int* count = nullptr) const = 0;
    // A line for up to `count` bars: room for 6·count + 1 floats.
    virtual float* AllocLine(short count) = 0;
    virtual void FreeLine(float* line) = 0;

    // Additions of our own, after the original operations.
    // Bounded form: reads at most lineSlots entries of lines; params (paramCount
    // values) replace the record's values for this call only, so that a worker
    // thread never reads or writes the shared records' values.
    virtual short CalculateEx(int type, int number, float** lines, int lineSlots,
                              const float* params, int paramCount) = 0;
    // Why the last Calculate failed (UTF-8), empty after success.
    virtual std::string LastError() const = 0;

    short Calculate(int type, int number, float** lines, int lineSlots, const float* params,
                    int paramCount) {
        return CalculateEx(type, number, lines, lineSlots, params, paramCount);
    }
};

// The formula editor and manager belong to the formula subsystem; it installs
// this hook. Without one, PopupDlg changes nothing and answers 0.
class CMainCalcInterface;
using FormulaDialogHook =
    std::function<int(CMainCalcInterface& engine, void* window, int type, int number, int set)>;

struct EngineState;

class CMainCalcInterface {
public:
    CMainCalcInterface();
    virtual ~CMainCalcInterface();
    CMainCalcInterface(const CMainCalcInterface&) = delete;
    CMainCalcInterface& operator=(const CMainCalcInterface&) = delete;

    // programDir, dataDir (the user folder): folders; iniPath: not read; text: the
    // folder of the shipped formula files when not empty, else programDir +
    // "formulas/". User formulas live in dataDir + "formulas/user.qfm", the text
    // table in dataDir + "PriText.dat". Non-zero on success (at least one formula).
    int Init(const char* programDir, const char* dataDir, const char* iniPath, const char* text);
    void RegisterCallBackFunc(FormulaDataCallbackFn data, FormulaHostCallbackFn host,
                              FormulaRemoteCallbackFn remote);

    CCalcBase* NewCalc();
    void DelCalc(CCalcBase*& calc);

    int GetIndexNum(int type) const;
    // Records of a type lie back to back and never move; null when absent.
    tag_INDEXINFO* GetIndexInfo(int type, int number);
    // By acronym (UTF-8, or the record's own GBK bytes); deleted records are skipped.
    tag_INDEXINFO* GetIndexInfo(int type, const char* name);
    tag_INDEXINFO* operator[](int type);
    int GetIndexNo(int type, const char* name) const;

    // Groups of the technical indicators; a record's group byte is the index.
    int GetTypeNum() const;
    const char* GetTypeName(int i) const;  // UTF-8; "" out of range
    // 44-byte category entries (types 0 and 1): the count for a null buffer.
    int GetTreeInfo(tag_TREEINFO* buffer, int type, int parent);

    // mode 0: import the formula file `path` (*type, *number receive the first
    // formula imported); mode 1: export formula (*type, *number) to `path`.
    // Non-zero on success.
    int AutoImportExport(int mode, const char* path, int* type, int* number);
    int AutoImportExport(int mode, const char* path, int type, int number) {
        return AutoImportExport(mode, path, &type, &number);
    }
    // Editor of a formula at a parameter set; type 5: the manager. Through the hook.
    int PopupDlg(void* window, int type, int number = -1, int set = 5);
    void SetDialogHook(FormulaDialogHook hook);

    // ---- Additions used by the formula subsystem and the tests -------------------
    // Text behind a handle of +2824 / +2832 (UTF-8; "" for 0 or unknown).
    std::string GetIndexText(std::uint32_t handle) const;
    std::string GetParamDescText(const tag_INDEXINFO* info) const;
    std::string GetUsageText(const tag_INDEXINFO* info) const;
    // The formula's horizontal reference lines (REFLINES), in file order; none for
    // a record that is not the engine's.
    std::vector<float> GetReferenceLines(const tag_INDEXINFO* info) const;
    // The seven fixed values of the value axis (AXIS) into out; false (out
    // untouched) when the formula declares none.
    bool GetFixedAxisValues(const tag_INDEXINFO* info, float (&out)[kFixedAxisValues]) const;
    // The formula's source (UTF-8) and, for records with 0x40, the compile error.
    std::string GetFormulaSource(int type, int number) const;
    std::string GetCompileError(int type, int number) const;
    // Adds or replaces user formulas from text in the formula-file format (UTF-8).
    // A formula of the same type and acronym that is a user formula is replaced in
    // place; otherwise a new record is appended. Returns the number of the first
    // formula, −1 with `error` set when the text holds none. Saves the user file.
    int AddFormulaText(const std::string& text, int* type = nullptr, std::string* error = nullptr);
    // Marks a formula deleted (0x20); its slot stays. Saves the user file.
    bool DeleteFormula(int type, int number);
    // Writes the parameter values edited in the records (every set) to
    // dataDir + "formulas/params.txt"; Init reads them back. The shipped files are
    // never written. False when there is no user folder or the file cannot be written.
    bool SaveParamValues();
    // Problems met while loading formula files, one text each ("file:line: ...").
    std::vector<std::string> LoadErrors() const;
    // The text-table number of a text (stable across runs), −1 when none can be given.
    int TextNumber(const std::string& utf8);

    EngineState& State() { return *state_; }

private:
    std::unique_ptr<EngineState> state_;
};

}  // namespace calc
