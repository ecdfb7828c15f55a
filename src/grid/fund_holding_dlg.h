#pragma once
// "基金持股": mode 0 the latest top-ten holdings of one fund, mode 1 the funds
// whose latest top ten hold one instrument; a list and a pie of the shares. It
// reads the store's fund tables (hq_cache jjhold.dat, jjbase.dat).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"

class CPieChartCtrl;

#pragma pack(push, 1)
// One fund holding the instrument (mode 1).
struct FundHolderRow {
    char fundName[20];   // GBK, NUL-terminated
    float quantity;      // this period
    float companyShare;  // percent of the company's shares
    float fundShare;     // percent of the fund's net assets; kShareNotAvailable when unknown
    float previous;      // quantity of the previous period
};
#pragma pack(pop)
static_assert(sizeof(FundHolderRow) == 36);
inline constexpr float kShareNotAvailable = 7654321.0f;

// Record layouts of the two fund files.
inline constexpr int kFundBaseSize = 138, kFundHoldingSize = 199, kFundHoldingEntrySize = 19;
inline constexpr int kFundHoldingEntries = 10;

class FundHoldingDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 798;
    static constexpr UINT kListId = 1398, kPieId = 1934;

    FundHoldingDlg(plat::Window* parent, int mode, std::string code, std::string caption);
    ~FundHoldingDlg() override;
    int mode;
    std::string code;
    std::string caption;
    // The fund's net asset total (mode 0); 0 takes it from the fund's base record.
    float netAssets = 0;

    // What the dialog shows, once initialised.
    const std::vector<FundHolderRow>& Rows() const { return rows_; }
    const std::vector<std::string>& PieceKeys() const { return keys_; }  // UTF-8
    CPieChartCtrl* Pie() const { return pie_.get(); }
    int SortColumn() const { return sortColumn_; }
    bool Ascending() const { return ascending_; }
    // A click on a column heading.
    void SortBy(int column);

protected:
    BOOL OnInitDialog() override;

private:
    void Fill(const std::string& code);
    void FillFund(const std::string& code);
    void FillHolders(const std::string& code);
    void Selected(int item);

    std::vector<FundHolderRow> rows_;
    std::vector<std::string> keys_;
    std::unique_ptr<CPieChartCtrl> pie_;
    int sortColumn_ = 0;
    bool ascending_ = true;
};
