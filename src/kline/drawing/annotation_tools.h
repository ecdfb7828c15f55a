#pragma once
// Painters and hit tests of the annotations: the up and down marks (icons) and
// the text boxes. The chart does not paint these in XOR mode.
#include <string>
#include <vector>

#include "kline/drawing/line_tools.h"

// 4122 涨标记, 4123 跌标记: icon 475 or 476 (480 or 481 when selected) below or
// above anchor 1.
void PaintMark(const LinePaintJob& j);
int HitMark(const LineHitJob& j);

// The lines a text box shows: the text split at each '\n' (a line's trailing
// '\r' dropped); a trailing '\n' adds no line.
std::vector<std::string> SplitTextLines(const std::string& text);
// The text font's height: -(fontSize + 6) within -56..-7, else -14.
int TextBoxFontHeight(int fontSize);

// 4118 文字注释, 4133 定点文字注释: the text at anchor 1, composed off screen and
// copied in, cut at the pane's right and bottom. Stores the box size for the hit
// test, and the scheme's text colour into textColour when the text has none.
void PaintTextBox(const LinePaintJob& j);
int HitTextBox(const LineHitJob& j);
