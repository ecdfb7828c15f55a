#pragma once
// What the intraday chart's mouse gestures ask of the drawn lines: starting a
// line, anchoring its points, the rubber line, moving a selected line, hit
// tests, the text tool's dialog, the point counts and adding a finished line
// to the store. The default does nothing and arms no tool: BeginUserLine
// refuses, no line is ever hit, the text dialog is cancelled. The drawn-line
// code installs the real operations at start-up; SetZstLineTools(nullptr)
// puts the default back.
#include <memory>
#include <string>

#include "platform/modal.h"
#include "platform/types.h"

class ZST_UNIT;
struct DrawLineRecord;

class ZstLineTools {
public:
    virtual ~ZstLineTools() = default;
    // Starts the line of the armed tool at a point (local); false refuses it
    // (outside the price area), after telling the user.
    virtual bool BeginUserLine(ZST_UNIT& unit, plat::Point at);
    // Anchor `anchor` of the line in store row `row` (-10 the line being placed).
    virtual void SetLineAnchor(ZST_UNIT& unit, int row, int anchor, plat::Point at);
    virtual void TrackNewLinePoint(ZST_UNIT& unit, int row, plat::Point at);
    virtual void DragSelectedLine(ZST_UNIT& unit, plat::Point at);
    // True when a drawn line lies under the point; fills the unit's hover state.
    virtual bool HitTestUserLines(ZST_UNIT& unit, plat::Point at);
    // The text tool's dialog (4133: the second kind); IDOK with the text and its colour.
    virtual INT_PTR TextToolDialog(ZST_UNIT& unit, int toolId, std::string* text, COLORREF* colour);
    // The text of a text tool goes into the record through the store's setter.
    virtual void SetLineText(DrawLineRecord& record, const std::string& text);
    virtual int GetLineToolPointCount(int toolId);
    virtual void Add(const DrawLineRecord& record);
};

ZstLineTools& GetZstLineTools();
void SetZstLineTools(std::unique_ptr<ZstLineTools> tools);
