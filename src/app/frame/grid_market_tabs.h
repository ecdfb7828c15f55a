#pragma once
// The special tabs that the application places around the grid's tab file:
// the market-group tabs of "dsmarket.dat" (with "港板块" first in the Hong Kong
// edition) and the "决策信号" category tab.

// Appends the Hong Kong tab and one tab per extended-market group to g_GridTabs.
void AddExtMarketTabs();
// Appends the "决策信号" category tab (command 32877, category 32).
void AddSignalTab();
// Registers both as the grid's tab hooks.
void InstallGridSpecialTabs();
