#pragma once
// The upgrade notice of the login ("tmp\needautoup.dat"), the new-version
// dialog and the reminder of the check after login, and the product catalogue
// ("Products.xml", "Packages.xml", "VynLocals.dat") with its version comparison.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"

struct HWND__;
using HWND = HWND__*;

// ---- The upgrade notice ----
#pragma pack(push, 1)
struct AutoUpNotice {
    std::uint8_t mode;        // 0 none, 1 a newer version, 2 or more the installed one is too old
    float version;            // the new version
    char address[119];        // the package's address (offset 123 forced 0)
    std::uint8_t reserved;
    char text[2047];          // the notice (offset 2171 forced 0), GBK
    std::uint8_t webAddress;  // the address is a web address
};
#pragma pack(pop)
static_assert(sizeof(AutoUpNotice) == 2173);
static_assert(offsetof(AutoUpNotice, version) == 1);
static_assert(offsetof(AutoUpNotice, address) == 5);
static_assert(offsetof(AutoUpNotice, reserved) == 124);
static_assert(offsetof(AutoUpNotice, text) == 125);
static_assert(offsetof(AutoUpNotice, webAddress) == 2172);

inline constexpr const char* kAutoUpNoticeFile = "tmp/needautoup.dat";
inline constexpr UINT kCmdAutoUpgrade = 33296;  // 自动升级

// Zeroes *out, reads the 2173 bytes of the user folder's file (a short file
// leaves the rest zero) and forces the zeros at 123 and 2171. 1 when the file opened.
int ReadAutoUpNotice(AutoUpNotice* out);
// Registers the one writer of the notice file with the login's decoder: the
// 2173 bytes go to a temporary file that replaces the old one.
void InstallAutoUpNoticeWriter();
// The notice as the login's decoder left it (g_AutoUpNotice).
AutoUpNotice CurrentAutoUpNotice();

// "发现了新版本" (7016).
class NewVersionDlg : public plat::Dialog {
public:
    static constexpr UINT kTextId = 1474, kTitleId = 7015, kNoHintId = 7014, kUpgradeId = 4420;
    NewVersionDlg(plat::Window* parent, const AutoUpNotice& notice, int today);
    bool Forced() const { return forced_; }
    const std::string& Title() const { return title_; }
    // The frame to send the upgrade command to and close (null: the parent).
    HWND frame = nullptr;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    plat::Brush* OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) override;

private:
    void StoreNoHint();
    AutoUpNotice notice_;
    int today_;
    bool forced_ = false;
    std::string title_;
};

// The reminder while automatic upgrades are off (642): one check box.
class UpgradeReminderDlg : public plat::Dialog {
public:
    static constexpr UINT kCheckId = 10051;
    explicit UpgradeReminderDlg(plat::Window* parent);
    int checked = 0;

protected:
    void OnOK() override;
    void OnCancel() override;
};

// Shows the new-version dialog when the notice asks for it (the one-week pause
// of "一星期内不要提醒我" counts whole days from its date's midnight to now).
// 1 when the dialog was shown.
int CheckAutoUpgrade(plat::Window* frame, const AutoUpNotice& notice, int today);
// [LevelUp] LastTime = date, in the option and in "user.ini" at once.
void WriteLevelUpLastTime(int date);
// A forced upgrade closes the program without the exit question (set by the frame).
extern std::function<void()> g_UpgradeQuietClose;

// ---- The product catalogue ----
#pragma pack(push, 1)
struct ProductRecord {
    std::int32_t id;
    char name[48];   // GBK
    char url[298];
    float newVer, leastVer, frameVer, tradeVer, z7jjVer;
    std::uint8_t aboveLeast;  // the installed copy is above LeastVer
};
struct PackageRecord {
    std::int32_t id;
    char name[48];
    std::uint16_t zero;
};
struct InstalledProduct {
    std::int32_t id;
    float version;
};
#pragma pack(pop)
static_assert(sizeof(ProductRecord) == 371);
static_assert(offsetof(ProductRecord, newVer) == 350);
static_assert(sizeof(PackageRecord) == 54);

struct ProductCatalogue {
    std::vector<ProductRecord> products;
    std::vector<PackageRecord> packages;
    std::vector<InstalledProduct> installed;
    std::vector<ProductRecord> upgrades;
    int mustUpgrade = 0;
};
extern ProductCatalogue g_ProductCatalogue;

// Reads the catalogue: "Products.xml" and "Packages.xml" of the user folder, "VynLocals.dat"
// of the program folder. Missing files leave their lists empty; the first of two
// entries with one ID stays.
void LoadProductInfo(ProductCatalogue& catalogue, const std::string& homeFolder, const std::string& programFolder);
// The versions the comparison uses.
struct RunningVersions {
    float program = 5.81f;
    float trading = 0;  // the trading module's; 0 without one
    float kernel = 0;   // the report engine's; 0 without one
};
// Fills the upgrade list and the must-upgrade flag for the user's products.
void CompareProducts(ProductCatalogue& catalogue, const std::vector<std::int32_t>& userProducts,
                     const RunningVersions& versions);
// The upgrade text (always empty: no product upgrade is offered here) and
// whether it must be made.
std::string GetProductUpgradeInfo(const ProductCatalogue& catalogue, int* forced);
// The user's products. Empty: the list's source is not built.
std::vector<std::int32_t> UserProductList();
