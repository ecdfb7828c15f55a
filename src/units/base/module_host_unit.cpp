/*
 * Places a module's window over a unit's rectangle in the host view and passes unit messages on to
 * it. The unit first creates a host window, then shows the module in it through an adapter; the
 * destructor ends the module before that window goes. The plain adapter calls the module's entry
 * points with its instance id and answers 0 for one that is absent. Whether the module reported
 * itself shown, whether the rectangle is too small and whether the layout is being set together
 * decide who paints.
 */
#include "units/base/module_host_unit.h"

#include <cstring>

#include "comm/login_session.h"
#include "comm/refresh_jobs.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/ui_utils.h"
#include "modules/component_host_wnd.h"
#include "modules/te_modules.h"
#include "platform/text.h"
#include "platform/window.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_host.h"
#include "units/base/unit_messages.h"

const char* const kModuleSettingModeText = "退出设置版面后,将显示内容";

namespace {
constexpr int kPlaceholderFont = 12;
constexpr int kTextWord = 9;  // main text colour
constexpr int kRefreshSeconds = 600;
}  // namespace

// ---- Adapter -----------------------------------------------------------------------

UnitModuleAdapter::UnitModuleAdapter(const UnitCreateInfo& info, const std::string& moduleName)
    : info_(info),
      moduleEntry_(g_TEModuleRegistry.FindModule(moduleName)),
      instanceId_(OffsetIdForMode(info.unitNo, info.inLayoutView)) {}

UnitModuleAdapter::~UnitModuleAdapter() = default;

int UnitModuleAdapter::Exit() {
    return moduleEntry_ && moduleEntry_->TE_ExitModule ? moduleEntry_->TE_ExitModule(instanceId_) : 0;
}

int UnitModuleAdapter::Show(HWND parent) {
    if (!moduleEntry_ || !moduleEntry_->TE_ShowModule)
        return 0;
    char buffer[260] = {};  // the module may write into it; nothing here reads it
    return moduleEntry_->TE_ShowModule(parent, buffer, instanceId_);
}

int UnitModuleAdapter::Arrange(int width, int height) {
    return moduleEntry_ && moduleEntry_->TE_ArrangeWnd ? moduleEntry_->TE_ArrangeWnd(width, height, instanceId_) : 0;
}

void UnitModuleAdapter::OnReply(UINT, int) {}

int UnitModuleAdapter::SetStock(InstrumentRecord* record) {
    // The record is dereferenced for its market, so a null one must stop here.
    if (!moduleEntry_ || !moduleEntry_->TE_SetCurrentGPCode || !record)
        return 0;
    return moduleEntry_->TE_SetCurrentGPCode(record->market, record, instanceId_);
}

int UnitModuleAdapter::ProcMsg(UINT message, UINT wParam, int lParam) {
    return moduleEntry_ && moduleEntry_->TE_ProcMsg ? moduleEntry_->TE_ProcMsg(message, wParam, lParam, instanceId_)
                                                    : 0;
}

// The plain adapter forwards none of these: texts and numbers are dropped, and the getters answer
// empty and 0 unless a derived adapter overrides them.
void UnitModuleAdapter::SetText(std::string) {}
void UnitModuleAdapter::SetParams(int, int) {}
std::string UnitModuleAdapter::GetText() { return {}; }
int UnitModuleAdapter::GetNumber() { return 0; }

int UnitModuleAdapter::SendGroupMessage(UINT message, UINT wParam, int lParam) {
    plat::Window* host = info_.ownerView;
    if (!host || !host->IsWindow())
        return 0;
    // The record lives in this stack frame. That works because SendMessage returns only after the
    // receiver has handled the message; posting it would leave a dangling pointer.
    UnitGroupMessage record{};
    // Window handles have 32 significant bits even in 64-bit Windows, so the narrowing loses
    // nothing.
    record.hostWindow = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(host->hwnd()));
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    return static_cast<int>(host->SendMessage(UM_UNIT_GROUP_MESSAGE, reinterpret_cast<WPARAM>(&record),
                                              static_cast<LPARAM>(info_.unitNo)));
}

// ---- Unit ----------------------------------------------------------------------------

ModuleHostUnit::ModuleHostUnit(const UnitCreateInfo* info, const std::string& moduleName)
    : UnitBase(info), moduleName_(plat::Utf8CutToGbkBytes(moduleName, kModuleNameChars)) {
    // The lookup and the adapter both get the name as cut to kModuleNameChars GBK bytes, not the
    // one passed in.
    moduleEntry_ = g_TEModuleRegistry.FindModule(moduleName_);
    adapter_ = CreateUnitAdapter(info ? *info : UnitCreateInfo{}, moduleName_);
    auto wnd = std::make_unique<ComponentHostWnd>();
    if (!wnd->CreateHost(ownerView))
        return;  // no window: the module is not shown, the unit still answers
    // The member is set only once the window exists, so a null hostWnd_ means that creation
    // failed.
    hostWnd_ = std::move(wnd);
    // A refresh level of 1 asks for the plain quote refresh only; 2 or more also asks for the
    // extended one, provided the host speaks the newer protocol.
    if (moduleEntry_ && moduleEntry_->refresh > 0) {
        RefreshMarketQuotes(kRefreshSeconds, 0);
        if (moduleEntry_->refresh > 1 && g_HostNewProtocol)
            RefreshMarketQuotesEx(kRefreshSeconds);
    }
    // The answer is kept, not just the fact of the call: with 0 the unit goes on painting itself
    // and passes no instruments to the module.
    if (adapter_)
        moduleShown_ = adapter_->Show(hostWnd_->hwnd());
}

ModuleHostUnit::~ModuleHostUnit() {
    // The module ends while its parent window still exists. This also runs when no host window
    // could be created, so Exit can reach a module that was never shown.
    if (adapter_)
        adapter_->Exit();
    moduleShown_ = 0;
    adapter_.reset();
    // Windows destroys child windows together with their parent, so the host window may already be
    // gone when the unit is deleted.
    if (hostWnd_ && hostWnd_->IsWindow())
        hostWnd_->DestroyWindow();
    hostWnd_.reset();
}

bool ModuleHostUnit::InSettingMode() const {
    // A unit without a layout host counts as not being in setting mode.
    const LayoutUnitHost* host = LayoutHostOf(*this);
    return host && host->InLayoutSettingMode();
}

void ModuleHostUnit::Arrange() {
    if (!hostWnd_ || !hostWnd_->IsWindow())
        return;
    const int w = unitRect.Width(), h = unitRect.Height();
    // Either side is enough: 119 x 300 is too small, 120 x 100 is not.
    tooSmall_ = w < kMinWidth || h < kMinHeight;
    // A window of 0 x 0 covers nothing, so what the unit paints itself becomes visible.
    if (tooSmall_ || InSettingMode())
        hostWnd_->SetWindowPos(nullptr, unitRect.left, unitRect.top, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER);
    else
        hostWnd_->SetWindowPos(nullptr, unitRect.left, unitRect.top, w, h, SWP_SHOWWINDOW | SWP_NOZORDER);
    // The module is told the unit's full size even when its host window was shrunk to nothing.
    if (adapter_)
        adapter_->Arrange(w, h);
}

void ModuleHostUnit::Paint() {
    UnitCanvas canvas(*this);
    plat::Dc* dc = canvas.Dc();
    // The text belongs to setting mode alone; a unit that is merely too small gets none.
    if (!dc || !InSettingMode())
        return;
    plat::Font* old = g_DrawHelper.SelectFont(dc, kPlaceholderFont);
    g_DrawHelper.DrawTextStr(dc, localRect, SchemeColor(kTextWord), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                             kModuleSettingModeText);
    g_DrawHelper.RestoreFont(dc, old);
}

int ModuleHostUnit::ProcessMsg(UINT message, UINT wParam, int lParam) {
    switch (message) {
    case UNIT_REPLY:
        if (adapter_)
            adapter_->OnReply(wParam, lParam);
        return 1;
    case UNIT_SET_RECT:
        // The base goes first because Arrange reads unitRect.
        UnitBase::ProcessMsg(message, wParam, lParam);
        Arrange();
        return 1;
    case UNIT_SET_STOCK:
        // The base goes first here too, since stockRecord is read right after it.
        UnitBase::ProcessMsg(message, wParam, lParam);
        if (moduleShown_ && adapter_ && stockRecord)
            adapter_->SetStock(stockRecord);
        return 1;
    case UNIT_PAINT:
        if (moduleShown_ && !InSettingMode() && !tooSmall_)
            return UnitBase::ProcessMsg(message, wParam, lParam);  // the module's window covers the unit
        Paint();
        return 1;
    default:
        // The module sees the message as well, but its answer is dropped and the base's answer is
        // returned.
        if (adapter_)
            adapter_->ProcMsg(message, wParam, lParam);
        return UnitBase::ProcessMsg(message, wParam, lParam);
    }
}

void ModuleHostUnit::SetModuleText(std::string text) {
    if (adapter_)
        adapter_->SetText(std::move(text));
}
void ModuleHostUnit::SetModuleParams(int a, int b) {
    if (adapter_)
        adapter_->SetParams(a, b);
}
std::string ModuleHostUnit::GetModuleText() { return adapter_ ? adapter_->GetText() : std::string(); }
int ModuleHostUnit::GetModuleNumber() { return adapter_ ? adapter_->GetNumber() : 0; }
