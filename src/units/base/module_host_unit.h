#pragma once
// Units whose content a module draws in a window of its own: the basic-data
// pages, the hot-sector report, the script component, the information topics,
// the client-analysis windows and every unit of a plug-in module. The unit owns
// a child window of the host view, keeps it over its rectangle and talks to the
// module through an adapter; the plain adapter forwards to the plug-in's entry
// points, the built-in modules derive from it.
#include <cstdint>
#include <memory>
#include <string>

#include "units/base/unit_base.h"

struct HWND__;
using HWND = HWND__*;
struct TEModuleEntry;
class ComponentHostWnd;

class UnitModuleAdapter {
public:
    // Looks the module up by name in g_TEModuleRegistry; instanceId is the unit
    // number + 101 in the custom-layout view, + 1 elsewhere.
    UnitModuleAdapter(const UnitCreateInfo& info, const std::string& moduleName);
    virtual ~UnitModuleAdapter();
    UnitModuleAdapter(const UnitModuleAdapter&) = delete;
    UnitModuleAdapter& operator=(const UnitModuleAdapter&) = delete;

    // Each forwarding operation passes instanceId last and, without a module, does
    // nothing and answers 0.
    virtual int Exit();                      // TE_ExitModule
    virtual int Show(HWND parent);           // TE_ShowModule: 1 when the module shows its window
    virtual int Arrange(int width, int height);  // TE_ArrangeWnd
    virtual void OnReply(UINT wParam, int lParam);
    virtual int SetStock(InstrumentRecord* record);  // TE_SetCurrentGPCode(market, record)
    virtual int ProcMsg(UINT message, UINT wParam, int lParam);  // TE_ProcMsg
    virtual void SetText(std::string text);
    virtual void SetParams(int a, int b);
    virtual std::string GetText();
    virtual int GetNumber();
    // UM_UNIT_GROUP_MESSAGE to the host view; its answer, 0 without a host window.
    virtual int SendGroupMessage(UINT message, UINT wParam, int lParam);

    const UnitCreateInfo& CreateInfo() const { return info_; }
    TEModuleEntry* ModuleEntry() const { return moduleEntry_; }
    int InstanceId() const { return instanceId_; }

protected:
    UnitCreateInfo info_;
    TEModuleEntry* moduleEntry_ = nullptr;
    int instanceId_ = 0;
};

class ModuleHostUnit : public UnitBase {
public:
    static constexpr int kMinWidth = 120, kMinHeight = 100;

    // moduleName: "" for the built-in types, the registered name for plug-in units.
    ModuleHostUnit(const UnitCreateInfo* info, const std::string& moduleName);
    // Ends the module, then destroys its window.
    ~ModuleHostUnit() override;

    int ProcessMsg(UINT message, UINT wParam, int lParam) override;

    // The layout files' texts of the script (PyName) and topic (Topic) units.
    void SetModuleText(std::string text);
    void SetModuleParams(int a, int b);
    std::string GetModuleText();
    int GetModuleNumber();

    ComponentHostWnd* HostWindow() const { return hostWnd_.get(); }
    UnitModuleAdapter* Adapter() const { return adapter_.get(); }
    TEModuleEntry* ModuleEntry() const { return moduleEntry_; }
    const std::string& ModuleName() const { return moduleName_; }
    int ModuleShown() const { return moduleShown_; }
    int TooSmall() const { return tooSmall_; }

private:
    bool InSettingMode() const;
    void Arrange();
    void Paint();

    std::unique_ptr<ComponentHostWnd> hostWnd_;
    std::string moduleName_;
    std::unique_ptr<UnitModuleAdapter> adapter_;
    TEModuleEntry* moduleEntry_ = nullptr;
    int moduleShown_ = 0;
    int tooSmall_ = 0;
};

// The placeholder text of a module unit in layout-setting mode.
extern const char* const kModuleSettingModeText;
