#pragma once
// "user.ini" of the user folder: read once at start-up into the option
// variables, written back once when the main frame closes. The loader also
// reads a few keys of other files of the user folder ("newmodem.ini",
// "usercomm.ini", "userareas.ini", "syscomm.ini") and of the program folder's
// "Connect.cfg"; the save writes "syscomm.ini" [Other] NLB and, with
// SaveEmbedTabSel, "Connect.cfg" [Other] EmbedTabSel.
//
// The variables are with their readers: core/user_options.h for most, and the
// ones declared earlier (core/globals.h, core_hooks.h, hq_cache_store.h,
// market_categories.h, stock_kinds.h, ui_utils.h, comm/login_session.h,
// comm/main_frame_replies.h, comm/comm_settings_dlg.h, comm/net_areas.h,
// controls/ui_options.h, GetChromeSettings(), GetSideBarSettings()).
#include <string>

// g_HomePath + "user.ini".
std::string UserIniPath();

// Start-up, after the program switches of "connect.cfg" are read. Without
// "user.ini" a copy of "user_def.ini" of the same folder takes its place. Absent
// keys take their defaults, out-of-range values are brought back; a [LevelUp]
// LastTime of 0 becomes today and is written at once.
void LoadUserOptions();

// The close: every option the loader read except those that their own pages
// write (the rates, the often-used indicators, HasBigToolBar, InsideOpenPage,
// CusWebPagShowColor, EXTERNINFO, ExternInvest, BigStatusBar, KQS_Use10,
// KQS_RelationGP, ShowHomePage, ShowTopHomePage, the [TL], [BigVol],
// [TokenShow] and [Trans] sections, LastTime, SAVEZH, ENCRYPTACCOUNT,
// CurAddedWT, CurArea). Each of its files is rewritten once; keys it does not
// write, comments and unknown lines stay as they are in the file at that moment.
// TipFilePos is written plus one and the variable advanced. A file that cannot
// be written is logged (GetDataHooks().log) and the others are still written;
// false when any failed.
bool SaveUserOptions();
