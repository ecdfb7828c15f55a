#pragma once
// The bridge to the RZ module: files and instruments handed to it as exchange
// records. The module runs only in the editions that load it (the RZ side tree,
// g_SideTreeOpen); until one does, nothing is handed over.
#include <string>

inline constexpr int kRzRecordLayoutFile = 4;  // a layout page file

// Hands the file to the RZ module as an exchange record of `kind`; 1 when the
// module took it, 0 while the module is off.
int SendToRZModule(int kind, const std::string& path);
