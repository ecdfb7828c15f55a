/*
 * Gives the line operations their inert defaults and holds the one installed object, created on
 * first use, that GetZstLineTools hands out.
 */
#include "intraday/zst_line_tools.h"

#include "kline/drawing/draw_line_record.h"
#include "platform/modal.h"

bool ZstLineTools::BeginUserLine(ZST_UNIT&, plat::Point) { return false; }
void ZstLineTools::SetLineAnchor(ZST_UNIT&, int, int, plat::Point) {}
void ZstLineTools::TrackNewLinePoint(ZST_UNIT&, int, plat::Point) {}
void ZstLineTools::DragSelectedLine(ZST_UNIT&, plat::Point) {}
bool ZstLineTools::HitTestUserLines(ZST_UNIT&, plat::Point) { return false; }
INT_PTR ZstLineTools::TextToolDialog(ZST_UNIT&, int, std::string*, COLORREF*) { return IDCANCEL; }
void ZstLineTools::SetLineText(DrawLineRecord&, const std::string&) {}
// The leading :: reaches the free function; without it the method would call itself.
int ZstLineTools::GetLineToolPointCount(int toolId) { return ::GetLineToolPointCount(toolId); }
void ZstLineTools::Add(const DrawLineRecord&) {}

namespace {
std::unique_ptr<ZstLineTools>& Installed() {
    static std::unique_ptr<ZstLineTools> tools = std::make_unique<ZstLineTools>();
    return tools;
}
}  // namespace

ZstLineTools& GetZstLineTools() { return *Installed(); }

void SetZstLineTools(std::unique_ptr<ZstLineTools> tools) {
    // The previous object is destroyed here, so a reference obtained earlier must not be used
    // afterwards.
    Installed() = tools ? std::move(tools) : std::make_unique<ZstLineTools>();
}
