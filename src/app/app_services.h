#pragma once
// Services of the application that the lower layers reach through their hooks;
// start-up installs them once.

// The communication layer's self-closing message becomes the controls' TimedMessageDlg.
void InstallTimedMessageService();

// Everything above, in start-up order.
void InstallApplicationServices();
