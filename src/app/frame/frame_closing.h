#pragma once
// The main frame's close: the steps CMainFrame::OnClose runs once the user (or
// the program) has decided to close, and the walk that closes the views.

// Closes the frame of every registered view, the last registered first. The
// registry is frozen for the walk (the views leaving do not change it under
// the walk), then emptied.
void CloseViewFrames();

// The close's text offering the day data.
extern const char* const kCloseDownloadText;
// Whether the close offers the day data at adjusted minute-of-day t: after
// 15:45, or after 9:45 while the code tables are stale, and only when the local
// day files end before the market data's date.
bool CloseOffersDownload(int minuteOfDay, bool codeTablesStale, int lastDayFileDate, int dataDate);
