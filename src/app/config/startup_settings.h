#pragma once
// The installation's configuration read at start-up besides the user's
// options: the trading-session times of "VurO.Ini", the basic-data (F10)
// sources, the host's notice texts of "hq_cache\neednote.dat" and the two
// web-page menus of "connect.cfg".

// "VurO.Ini" [TIME] of the program folder into g_SessionTimesSZ and
// g_SessionTimesSH (core/session_clock.h): SZQSK/SHQSK, SZQSS/SHQSS,
// SZHSK/SHHSK, SZHSS/SHHSS, SZYSK/SHYSK, SZYSS/SHYSS are entries 0 to 5, each
// defaulting to the table's current value; entries 6 and 7 become entry 5. A
// value outside 0..1440 keeps the table's value (and is logged). Then the F10
// sources (one in use, "基本资料1".."基本资料3", the data folder's "szf10/" and
// "shf10/"), LoadUserOptions() and LoadShortcuts(). Returns 1.
int LoadStartupSettings();

// Empties the six notice texts (core/user_options.h).
void ClearNeedNoteTexts();
// Reads them from the user folder's "hq_cache\neednote.dat" ([F10] ADSTR1,
// ADSTR2; [URL] FreePopURL, HKJyTimeURL, HKCenterURL, CompanyWebURL), up to 254
// bytes each, as the host wrote them.
void LoadNeedNoteTexts();

// "Connect.cfg" [Other] into the caption's web-page lists (GetChromeSettings()):
// MainWebTitle (default "券商网", 97 bytes), WebPageNum (below 1: none, at most
// 40), WebPageStr%02d (47 bytes) and WebPageURL%02d (297 bytes) from 01. An empty
// title has no entries and the second list is then not read; the second list
// (MainWebTitle2, WebPageNum2, WebPageStr2%02d, WebPageURL2%02d) is read only
// when the first has entries.
void LoadWebPageLists();
