#pragma once
// Services of the application that the lower layers reach through their hooks;
// start-up installs them once.

// The communication layer's self-closing message becomes the controls' TimedMessageDlg.
void InstallTimedMessageService();

// The core's program-wide holders (an empty classification manager, an empty
// event table, the day-statistics package, opened on first use) and the core services its hooks reach: base data, reference data,
// bar and day-statistics readers, extended-market tables and groups, the
// classification manager and the market categories.
void InstallCoreServices();
// Frees the holders InstallCoreServices created (exit).
void ReleaseCoreServices();

// Everything above, in start-up order, then the services of the blocks and the
// analysis-unit framework, and the layout page list as the page catalogue.
void InstallApplicationServices();
