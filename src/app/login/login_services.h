#pragma once
// What the login gives the lower layers, registered once at start-up.

// Makes the user-data module (g_pUserComm) when there is none, and fills the
// hooks the login answers: the frame's account-mode reset, the user-data
// module's login level for the version check and the module queries, the
// extended host's user, password and login value, the web-page opener of the
// login reply, and the two host capabilities of the login data (day files, the
// enhanced quote service).
void InstallLoginServices();
// Deletes the user-data module (exit).
void ReleaseLoginServices();
