#pragma once
// What the analysis views call on their units besides unit messages: the
// scheme refresh of the chart, grid and related-quote units, the drawing tools
// and the settings of the K-line chart, the overlays and the data flag of the
// intraday chart, and the tooltip controls the views relay mouse messages to.
// A unit class implements the operations that apply to it; the defaults answer
// "nothing". Views reach it with ViewOpsOf(unit).
#include <string>

#include "platform/types.h"

namespace plat {
class Window;
}
struct InstrumentRecord;
class UnitBase;

class ViewUnitOps {
public:
    virtual ~ViewUnitOps() = default;

    // Re-lays out and re-colours the unit's own controls after a scheme change.
    virtual void RefreshScheme() {}

    // ---- Drawing tools (K-line and intraday charts): command ids 4105..4151 ----
    virtual void DrawingCommand(UINT /*id*/) {}
    virtual UINT CurrentDrawingTool() const { return 0; }

    // ---- K-line chart ----
    virtual int KLinePeriod() const { return 4; }       // period code (0 5分钟 .. 4 日线 .. 11 年线)
    virtual int KLineChartStyle() const { return 0; }   // 0 regular, 1 rise-fall periods, 2 point and figure
    virtual void SetKLineChartStyle(int /*style*/) {}
    virtual int KLineWindowCount() const { return 3; }  // indicator windows
    virtual int KLineAxisKind() const { return 0; }     // main-axis kind 0..5
    // An indicator of formula kind 2 or 3 (an expert indication) is shown.
    virtual bool ShowsExpertIndication() const { return false; }
    // A request of the chart is under way (its bars are not all in).
    virtual bool KLineBusy() const { return false; }
    // The display option of command 33263, and its toggle.
    virtual bool KLineDisplayOption() const { return false; }
    virtual void ToggleKLineDisplayOption() {}
    // Puts an indicator (by name) into an indicator pane of the chart.
    virtual void SetPaneIndicator(const std::string& /*name*/, int /*pane*/) {}

    // ---- Exports (K-line chart, tick list): kind 0 text, 1 spreadsheet ----
    // Writes the unit's data to the file; true when it was written.
    virtual bool ExportData(const std::string& /*path*/, int /*kind*/) { return false; }

    // ---- Intraday chart ----
    // The instruments it shows beside its own.
    virtual int OverlayCount() const { return 0; }
    virtual const InstrumentRecord* OverlayAt(int /*i*/) const { return nullptr; }
    // Set once the unit has its data for the instrument.
    virtual bool DataLoaded() const { return false; }
    // The view is about to show its context menu over the chart: the chart
    // drops the state its own menu would use.
    virtual void BeforeContextMenu() {}

    // ---- Tooltips: the unit's own tooltip controls (null past the last) ----
    virtual plat::Window* UnitTooltip(int /*i*/) { return nullptr; }
};

// The operations of a unit, null when its class has none.
ViewUnitOps* ViewOpsOf(UnitBase* unit);
