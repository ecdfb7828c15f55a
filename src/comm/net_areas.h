#pragma once
// Network areas ("areas.dat"): the user says in which area the computer sits, and
// host lists are shown and probed only with the hosts that serve that area.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"

struct NetArea {
    std::uint16_t number = 0;  // 0 = the built-in area
    std::string shortName;     // at most 20 bytes (GBK)
    std::string description;   // at most 200 bytes (GBK)
};

struct NetLink {
    std::string keyword, url, text1, text2;
};

class NetAreaTable {
public:
    virtual ~NetAreaTable() = default;

    // Empties both lists; with readFlag reads "areas.dat" of the program folder
    // (the built-in area first, only when the file opens). Always 1.
    int Load(bool readFlag);
    // Same on a given file (tests, other folders).
    int LoadFile(bool readFlag, const std::string& path);

    int GetAreaCount() const { return static_cast<int>(areas_.size()); }
    const NetArea* GetArea(int index) const;
    const NetArea* FindAreaByNumber(int number) const;
    // Index of the area with that number, 0 when none has it.
    int IndexOfArea(int number) const;

    // Nothing adds links: every lookup finds nothing.
    int GetLinkCount() const { return static_cast<int>(links_.size()); }
    const NetLink* GetLink(int index) const;
    const NetLink* FindLinkByUrl(std::string_view url) const;
    const NetLink* FindLink(std::string_view url, std::string_view t1, std::string_view t2) const;
    // The test seam: no file of this system carries links.
    void AddLinkForTest(NetLink link) { links_.push_back(std::move(link)); }

    // True when the area is below 1, the table is empty, the number is not below
    // the number of area records, or the host's list is empty; otherwise whether
    // the comma-separated list names the area.
    bool HostInArea(int area, std::string_view hostAreas) const;
    // True when the branch id is below 1 or the list is empty; otherwise whether
    // "%04d," of the id occurs in the list with a comma appended.
    bool HostInArea4(int branchId, std::string_view hostBranches) const;

private:
    std::vector<NetArea> areas_;
    std::vector<NetLink> links_;
};

extern NetAreaTable* g_pNetAreaTable;
// Current area, negative while none is chosen ("userareas.ini" [Other] CurArea).
extern int g_CurArea;
// The user's branch id from the account; 0 means none.
extern std::uint16_t g_UserBranchId;

// Area and branch test with the current globals; true without a table.
bool HostInCurrentArea(std::string_view hostAreas);
bool HostInCurrentBranch(std::string_view hostBranches);

// "选择网络区域": seven radio buttons, one per area record.
class ChooseNetAreaDlg : public plat::Dialog {
public:
    static constexpr UINT kFirstRadio = 1373;
    static constexpr UINT kLastRadio = 1379;
    static constexpr UINT kPromptId = 1372;
    explicit ChooseNetAreaDlg(plat::Window* parent = nullptr);

    int selected = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
