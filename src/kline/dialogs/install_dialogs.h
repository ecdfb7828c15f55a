#pragma once
// Puts the chart dialogs in place at start-up: the real data window for the
// K-line unit, and the fixed-date adjustment dialog for the analysis view's
// 33098.
void InstallKLineDialogs();
