#pragma once
// The grid column and alert files of the user folder: "colwidth.dat" (column
// widths and the four user-ordered column lists), "diycol.dat" (user-defined
// columns), "col_warn3.dat" (radar settings and alert instruments),
// "col_tjwarn.dat" (formula alerts), "col_warn2.dat" (alert options),
// "col_warn_self.dat" (the user's own alert list) and "user_fx.dat" (the K-line
// chart's block). The tables are in core/user_options.h.

// Start-up: every table to its built-in values, then each file that opens over
// them. A "colwidth.dat" whose first value is not 281 is ignored; a column list
// in it whose count lies outside 0..120, or whose first count codes include one
// outside 0..280, keeps its built-in order (its other slots are carried as the
// file has them). A short file leaves the rest of its block as it was.
void LoadColumnAndAlertFiles();

// The close: rewrites the seven files, each through a temporary file. A file
// that cannot be written is logged (GetDataHooks().log) and the others are still
// written; false when any failed.
bool SaveColumnAndAlertFiles();
