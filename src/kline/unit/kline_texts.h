#pragma once
// What the chart's title, axis and cursor-text painters share, and the colour
// rule of the title's second row that the data window uses too.
#include <cstdint>
#include <string>

#include "controls/color_table.h"
#include "core/bar_records.h"
#include "platform/types.h"

// Scheme words of the chart texts.
inline constexpr int kWordBackground = 0, kWordAxis = 1, kWordAxisText = 2, kWordUp = 3, kWordDownBar = 4,
                     kWordLevel = 5, kWordDown = 6, kWordText = 9, kWordHighlight = 10, kWordFirstOutput = 12,
                     kWordVolume = 18;
inline constexpr int kGridUpWord = 26, kGridDownWord = 27, kGridLevelWord = 28;

// Two texts compared as numbers: greater than the reference by more than 0.0001
// the grid up colour, smaller the grid down colour, else (or with an empty
// reference) the grid level colour.
COLORREF CompareColour(const char* text, const char* reference);

// The weekday character of a YYYYMMDD date ("日" for Sunday .. "六"), UTF-8.
const char* WeekdayChar(int date);

// The year of minute bar `bar` of `count`: the data date's year, one less for
// every turn of the year between it and the newest bar.
int MinuteBarYear(const BarRecord* bars, int count, int bar, int dataDate);

// The label of a linear value-axis tick: v / divisor rounded with a divisor,
// else by the size of v and the price decimals.
std::string LinearTickLabel(double v, int divisor, int decimals);
// The box naming a divisor ("X10", "X10万", "X1000万" ...).
std::string UnitLabelText(int divisor);
