#pragma once
// The history-day dialog in the application: the K-line chart opens it, the
// main frame routes the replies of its request-id kind to it and closes it on
// a lost link. Called once at start-up, after the frame's view services.
void InstallHistoryDayServices();
