#pragma once
// The unit of a type whose class is not registered yet: it paints its
// background with the type's menu text and records what it is told (messages
// and set-up calls), so that hosts and tests see what a real unit would get.
// A test or a host may answer messages in its place through `answer`. It also
// answers the view operations of the chart units from settable fields and
// records the calls, so that views can be driven before the charts exist.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "units/base/unit_base.h"
#include "units/base/unit_factory.h"
#include "units/base/view_unit_ops.h"

class PlaceholderUnit : public UnitBase, public ViewUnitOps {
public:
    struct Received {
        UINT message;
        UINT wParam;
        int lParam;
        friend bool operator==(const Received&, const Received&) = default;
    };

    PlaceholderUnit(const UnitCreateInfo* info, int unitType);

    // Records the message; `answer` may answer it; else 15 paints and answers 1,
    // 5086 answers 1, everything else goes to the base.
    int ProcessMsg(UINT message, UINT wParam, int lParam) override;
    void CancelDrawing() override { ++cancelDrawingCalls; }

    int UnitType() const { return unitType_; }
    // The messages received with that number, in order.
    std::vector<Received> ReceivedOf(UINT message) const;

    std::vector<Received> received;
    std::vector<UnitSetupCall> setupCalls;
    int cancelDrawingCalls = 0;
    std::function<std::optional<int>(UINT message, UINT wParam, int lParam)> answer;

    // ---- View operations: what they answer, and what they were told ----
    void RefreshScheme() override { ++schemeRefreshes; }
    void DrawingCommand(UINT id) override { drawingCommands.push_back(id); }
    UINT CurrentDrawingTool() const override { return drawingTool; }
    int KLinePeriod() const override { return periodCode; }
    int KLineChartStyle() const override { return chartStyle; }
    void SetKLineChartStyle(int style) override { chartStyle = style; }
    int KLineWindowCount() const override { return windowCount; }
    int KLineAxisKind() const override { return axisKind; }
    bool ShowsExpertIndication() const override { return expertShown; }
    bool KLineBusy() const override { return busy; }
    bool KLineDisplayOption() const override { return displayOption; }
    void ToggleKLineDisplayOption() override { displayOption = !displayOption; }
    void SetPaneIndicator(const std::string& name, int pane) override { paneIndicators.emplace_back(name, pane); }
    // Writes exportText to the file when exportWrites is set.
    bool ExportData(const std::string& path, int kind) override;
    void BeforeContextMenu() override { ++contextMenuNotices; }
    int OverlayCount() const override { return static_cast<int>(overlays.size()); }
    const InstrumentRecord* OverlayAt(int i) const override;
    bool DataLoaded() const override { return dataLoaded; }
    plat::Window* UnitTooltip(int i) override;

    int schemeRefreshes = 0;
    std::vector<UINT> drawingCommands;
    UINT drawingTool = 0;
    int periodCode = 4;
    int chartStyle = 0;
    int windowCount = 3;
    int axisKind = 0;
    bool expertShown = false;
    bool busy = false;
    bool displayOption = false;
    std::vector<std::pair<std::string, int>> paneIndicators;
    bool exportWrites = true;
    std::string exportText = "exported\n";
    std::vector<std::pair<std::string, int>> exports;
    int contextMenuNotices = 0;
    std::vector<const InstrumentRecord*> overlays;
    bool dataLoaded = false;
    std::vector<plat::Window*> tooltips;

private:
    void Paint();
    int unitType_;
};

// The class entry that builds placeholders of a type (the table's default).
UnitClass PlaceholderUnitClass(int unitType);
