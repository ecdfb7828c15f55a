#pragma once
// "系统状态": a two-column list of the program's run-time state (start, folder,
// identification, host links, network setting, local day data), read once when
// it opens.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"

// What the list reads of the application that lies above this folder.
struct SystemStatusFacts {
    std::string title;          // [Other] TitleName
    int startDate = 0;          // YYYYMMDD of the program's start
    std::string startTime;      // "hh:mm:ss"
    int mainConnectDate = 0;    // the main host's last connect
    std::string mainConnectTime;
    std::string mainHostName;   // the chosen main host's name
    bool hideHostAddress = false;
    int extConnectDate = 0;     // the extended host's last connect
    std::string extConnectTime;
};
// The application's facts: the source the frame installs; without one, the title only.
void SetSystemStatusFactsSource(std::function<SystemStatusFacts()> source);
SystemStatusFacts CurrentSystemStatusFacts();

// The rows as shown: image, caption, value.
struct StatusRow {
    int image;
    std::string caption;
    std::string value;
};
std::vector<StatusRow> BuildSystemStatusRows(const SystemStatusFacts& facts);

class SystemStatusDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 387;
    static constexpr UINT kListId = 1026;
    explicit SystemStatusDlg(plat::Window* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
};

// Registers the dialog as the frame chrome's system-state window.
void InstallSystemStatusDlg();
