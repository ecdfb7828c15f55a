#pragma once
// The small dialogs of the communication windows: the host editor, the traffic
// statistics and the list chooser. Plain platform buttons and statics: the
// skinned controls live in a layer above this one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"

// Host kinds of this dialog (not the host-list kinds).
enum HostEditKind : int {
    kEditQuoteHost = 1,
    kEditInfoHost = 2,
    kEditExtHost = 3,
    kEditTradeCentre = 5,
};

// The default port of an added host of that kind.
int HostEditDefaultPort(int kind);

class HostEditDlg : public plat::Dialog {
public:
    static constexpr UINT kAddressId = 1469;
    static constexpr UINT kNameId = 1468;
    static constexpr UINT kPortId = 7003;
    static constexpr UINT kNameLabelId = 2221;
    static constexpr UINT kAddressLabelId = 1470;
    static constexpr UINT kPortLabelId = 1471;

    explicit HostEditDlg(plat::Window* parent = nullptr);

    std::string name;
    std::uint32_t port = 0;
    std::string address;
    int addFlag = 0;
    int listKind = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CTrafficStatDlg : public plat::Dialog {
public:
    static constexpr UINT kStartId = 32923;
    static constexpr UINT kResetId = 32924;
    static constexpr UINT kStartTextId = 32925;
    static constexpr UINT kEndTextId = 32926;
    static constexpr UINT kReceivedId = 32927;
    static constexpr UINT kSentId = 32928;

    explicit CTrafficStatDlg(plat::Window* parent = nullptr);

    void OnStartPause();
    void OnReset();
    void UpdateTexts();

    std::string receivedText = "0", sentText = "0", startText = "-:-:-", endText = "-:-:-";
    int running = 0;
    int fresh = 1;
    std::int64_t startTime = 0, endTime = 0;
    std::uint64_t savedReceived = 0, savedSent = 0;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
};

// "%9ld字节 (%.1fkbps)" of a byte count over whole seconds.
std::string TrafficRateText(std::uint64_t bytes, std::int64_t seconds);

class ListChooserDlg : public plat::Dialog {
public:
    static constexpr UINT kListId = 1398;
    static constexpr UINT kPromptId = 1726;
    static constexpr std::size_t kItemBytes = 255;
    static constexpr std::size_t kItemMax = 250;

    explicit ListChooserDlg(plat::Window* parent = nullptr);

    void AddItem(const std::string& text);
    const std::vector<std::string>& Items() const { return items_; }

    std::string prompt = "提示:";
    int selected = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<std::string> items_;  // each at most kItemMax bytes (GBK)
};
