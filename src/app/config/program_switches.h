#pragma once
// The program-wide switches of "connect.cfg" that start-up reads, each by one
// reader: the early ones before the single-instance guard, the edition switches
// after the shared state is set up, and the chrome's settings of section
// [Interface] (keys of our own, listed in the README).
#include <string>

// Switches that only the application reads (the others are with their readers:
// core/user_options.h, core/core_hooks.h, core/data_hooks.h, core/hq_cache_store.h,
// core/market_categories.h and GetChromeSettings()).
extern int g_HasLog;             // [Other] HasLog: keep the program log
extern int g_OnlyOne;            // [Other] OnlyOne
extern int g_SaveEmbedTabSel;    // [Other] SaveEmbedTabSel: the close writes EmbedTabSel back
extern int g_EnableClassXP;      // [Other] EnableClassXP, 1
extern int g_ExtHostIdleLimit;   // ticks of the frame's extended-host check before an idle link is dropped
extern int g_HasAreas;           // [Version] HasAreas
extern int g_ReVerifySpan;       // [UserHost] ReVerifySpan, 1..100, default 80
extern int g_HasXMLFunc;         // [Other] HasXMLFunc

// Before the guard: HasLog, TerminalMode, WhichScreen ([Version]) and OnlyOne.
void LoadStartupSwitches(const std::string& connectCfg);

// The edition switches, in this order: [Other] EmbedTabSel, SaveEmbedTabSel,
// EnableClassXP, HasDS; [Version] HKVersion, OnlyHK (which forces HKVersion on),
// QHVersion, DZVersion, HasTL (a byte), HasVYNF11, HasBroadHQ, HasHYFLSel,
// UseSWHY; the extended-host idle limit (60); [Other] Personal,
// SupportStatusRoll (SupportSlowStatusRoll only when it is on), HasHomePage,
// HasTopHomePage; [Version] HasNote, HasAreas; [UserHost] ReVerifySpan;
// [Other] HasXMLFunc. Then the derived switches and LoadInterfaceSettings.
void LoadProgramSwitches(const std::string& connectCfg);

// [Interface]: InterfaceStyle, StyleSkinFile, WebOpenMode, ButtonTarget0..5,
// Button4Shown, Button5Shown, Buttons45NearSystem, Button4StartsRz,
// Button4ShowsSideBar, TradeSwitchA, TradeSwitchB, TradeProgram1..3,
// TradeBridgeEdition, StatusLogoLink. A button target read here is marked
// local (the caption bar may start it as a program); a target that this
// section does not give is left as it is and not local.
void LoadInterfaceSettings(const std::string& connectCfg);

// Every switch above back to its default (tests).
void ResetProgramSwitches();
