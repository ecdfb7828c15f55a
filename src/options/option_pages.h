#pragma once
// The option pages of 系统设置 but the colour page: each shows controls bound to
// keys of "user.ini", loads the option variables when it is first shown, checks
// what the user typed when it is left or confirmed, and on confirmation sets the
// variables and writes its keys into "user.ini" at once (one replacement of the
// file a page). Each page lists the keys it changed, for what the frame applies
// after the sheet.
//
//   COtherPage  (设置1)  chart display switches, the multi-period N
//   COther2Page (设置2)  quote grid and behaviour, the often-used indicators
//   COther3Page (设置3)  widths and heights of the analysis screens (layout options)
//   COther4Page (设置4)  network, data, exchange rates
//   CTabSetPage (界面)   bars and tabs
//   CShortCutPage (热键)  the boss key
//   CExternPage (外挂)   the outside information and investment programs
//   CMainPage   (首页)   the home pages
//   CTlPage     (套利)   the arbitrage lines ([TL], codes in [Other])
//   CDdesupPage (决策)   the decision periods ([DDESUP])
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace plat {
class ProfileWriteSession;
}

// g_HomePath + "user.ini".
std::string OptionIniPath();

// One control bound to one key.
struct OptionField {
    enum class Kind : std::uint8_t {
        kCheck,   // on writes `onValue` ("1" for a plain switch), off "0"
        kNumber,  // a decimal integer in lo..hi
        kText,    // at most maxBytes bytes (GBK)
        kChoice,  // a drop-down list; item i is the value lo + i
    };
    UINT id = 0;
    std::string label;
    Kind kind = Kind::kCheck;
    std::string section = "Other";
    std::string key;
    int* i32 = nullptr;  // exactly one of these is the variable
    std::uint16_t* u16 = nullptr;
    std::atomic<int>* a32 = nullptr;
    std::string* text = nullptr;
    int lo = 0, hi = 0;
    int onValue = 1;
    std::size_t maxBytes = 0;
    std::vector<std::string> choices;

    int Get() const;
    void Set(int v) const;
};

class COptionPage : public plat::PropertyPage {
public:
    COptionPage(std::string title, std::vector<OptionField> fields);

    const std::vector<OptionField>& Fields() const { return fields_; }
    // The keys whose value the last confirmation changed.
    const std::vector<std::string>& ChangedKeys() const { return changed_; }
    bool Changed(const std::string& key) const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;

    // A page with controls of its own adds them to the template, loads, checks
    // and writes them; Validate answers false after telling the user.
    virtual void AddExtraControls(plat::DialogTemplate& /*t*/, plat::DialogLayout& /*l*/) {}
    virtual void LoadExtra() {}
    virtual bool ValidateExtra() { return true; }
    virtual void ApplyExtra(plat::ProfileWriteSession& /*ini*/) {}
    void NoteChanged(const std::string& key) { changed_.push_back(key); }
    // Tells the user and puts the focus on the control.
    bool Refuse(UINT id, const std::string& text);
    void BuildTemplate();

private:
    bool Validate();
    std::vector<OptionField> fields_;
    std::vector<std::string> changed_;
    bool built_ = false;
};

class COtherPage : public COptionPage {
public:
    COtherPage();
};

class COther2Page : public COptionPage {
public:
    static constexpr UINT kOftenUseId = 1290;
    COther2Page();

protected:
    void AddExtraControls(plat::DialogTemplate& t, plat::DialogLayout& l) override;
    void LoadExtra() override;
    bool ValidateExtra() override;
    void ApplyExtra(plat::ProfileWriteSession& ini) override;

private:
    std::vector<std::string> names_;  // checked form of the edit
};

class COther3Page : public COptionPage {
public:
    COther3Page();
};

class COther4Page : public COptionPage {
public:
    static constexpr UINT kDollarId = 1390, kHongKongId = 1391;
    COther4Page();

protected:
    void AddExtraControls(plat::DialogTemplate& t, plat::DialogLayout& l) override;
    void LoadExtra() override;
    bool ValidateExtra() override;
    void ApplyExtra(plat::ProfileWriteSession& ini) override;

private:
    double dollar_ = 0, hongKong_ = 0;
};

class CTabSetPage : public COptionPage {
public:
    CTabSetPage();
};

class CShortCutPage : public COptionPage {
public:
    static constexpr UINT kBossId = 1500, kKeyId = 1501, kShiftId = 1502, kCtrlId = 1503, kAltId = 1504;
    static constexpr UINT kNoAskId = 1505;
    CShortCutPage();

protected:
    void AddExtraControls(plat::DialogTemplate& t, plat::DialogLayout& l) override;
    void LoadExtra() override;
    bool ValidateExtra() override;
    void ApplyExtra(plat::ProfileWriteSession& ini) override;
};

class CExternPage : public COptionPage {
public:
    CExternPage();
};

class CMainPage : public COptionPage {
public:
    CMainPage();
};

class CTlPage : public COptionPage {
public:
    // Row r (0..4): order, market, code and the previous-volume switch.
    static constexpr UINT kOrderId = 1800, kMarketId = 1810, kCodeId = 1820, kPreVolId = 1830;
    CTlPage();

protected:
    void AddExtraControls(plat::DialogTemplate& t, plat::DialogLayout& l) override;
    void LoadExtra() override;
    bool ValidateExtra() override;
    void ApplyExtra(plat::ProfileWriteSession& ini) override;
};

class CDdesupPage : public COptionPage {
public:
    CDdesupPage();

protected:
    bool ValidateExtra() override;
};

// Control ids of the pages' bound fields, by key (tests and the sheet's start).
UINT OptionFieldId(const COptionPage& page, const std::string& key);
