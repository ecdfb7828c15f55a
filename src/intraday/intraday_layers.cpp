#include "intraday/intraday_layers.h"

// "Intraday chart 3" fills the layers and the indicator pane. Until then they
// keep nothing and draw nothing, and every value maps to the area's bottom.

int IntradayLayer::SetData(const void*, int) { return 0; }
int IntradayLayer::Draw(plat::Dc*, int) { return 0; }
void IntradayLayer::SetArea(int, int, int, int) {}
void IntradayLayer::SetClipRect(const plat::Rect&) {}
void IntradayLayer::SetWindow(int, int, int) {}
void IntradayLayer::SetRange(double, double, int) {}
int IntradayLayer::ValueToY(double, int) const { return top_ + height_; }

int IntradayIndicatorPane::SetIndicator(const std::string&) { return 0; }
int IntradayIndicatorPane::LoadData(const std::uint8_t*, int, const InstrumentRecord*) { return 0; }
int IntradayIndicatorPane::Calc() { return 0; }
int IntradayIndicatorPane::GetValueRange(double*, double*, int) { return 0; }
int IntradayIndicatorPane::LocateCursor(int) { return 0; }
std::string IntradayIndicatorPane::GetTitle() { return {}; }
std::string IntradayIndicatorPane::GetAcronym() const { return {}; }
