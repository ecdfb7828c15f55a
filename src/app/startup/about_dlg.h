#pragma once
// "关于本系统": the product's heading, version and build, the risk text, the
// memory and disk lines, and the scrolling credits panel ("协作团队").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/dialog.h"

class HyperLinkStatic;

// What the about box reads of the application's settings.
struct AboutSettings {
    std::string title;          // [Other] TitleName
    int shareMode = 0;          // 1 网卡个人目录, 2 单独个人目录
    int terminalMode = 0;
    int showVersion = 0;        // [Other] ShowVersoin
    std::string versionText;    // g_VersionText
    int riskPost = 0;           // [Other] RiskPost: "risk.txt" is shown
    std::string aboutUrl;       // [Other] AboutURL: opened instead of the box
    int hiddenAbout = 0;        // the hidden-about mode: the credits open by themselves
};
// Set by the download dialog's key sequence; nothing else sets it.
extern int g_HiddenAboutMode;

inline constexpr const char* kCoreVersion = "5.81";
inline constexpr const char* kBuildDate = "Feb  6 2012";
inline constexpr const char* kBuildTime = "11:26:12";
inline constexpr const char* kMakerName = "穹岱汐软件";
inline constexpr const char* kMakerUrl = "https://www.qova.example/";

std::string AboutHeading(const AboutSettings& s);
std::string AboutVersionText();
// The memory and disk lines (strings 149, 163 and 164 of the program).
std::string AboutMemoryLine(std::uint64_t physicalBytes);
std::string AboutDiskLine(bool known, char drive, std::uint64_t freeBytes);

// The credits panel: ten lines in a cycle, each ending in its style marker.
class CreditsDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 430;
    static constexpr UINT kAreaId = 1342;
    static constexpr UINT kScrollTimer = 150;
    static constexpr int kLinePeriod = 12;
    static constexpr int kLineCount = 10;
    static const char* const kLines[kLineCount];

    CreditsDlg();
    int NextLine() const { return next_; }
    int Ticks() const { return ticks_; }
    int Offset() const { return offset_; }
    bool Stopped() const { return stopped_; }
    const std::string& CurrentLine() const { return line_; }
    // The scroll area as drawn so far.
    const plat::Bitmap& Area() const { return area_; }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnPaint() override;

private:
    void PaintLine();
    plat::Rect scroll_;
    int next_ = 0;
    int ticks_ = 1;
    std::string line_;
    bool lineStart_ = false;
    int offset_ = 0;
    bool paused_ = false;
    bool stopped_ = false;
    plat::Bitmap area_;
    plat::Bitmap picture_;
};

class AboutDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 103;
    static constexpr UINT kLinkId = 1241, kRiskId = 1242, kHeadingId = 1243, kVersionId = 1312, kIconId = 4830,
                          kCopyrightId = 4831, kCreditsId = 1602, kDiskId = 1048, kMemoryId = 1049;
    static constexpr UINT kLinkClicked = 0x1943;
    static constexpr UINT kHiddenTimer = 32;
    static constexpr UINT kHiddenDelayMs = 300000;

    explicit AboutDlg(AboutSettings settings, plat::Window* parent = nullptr);
    ~AboutDlg() override;
    CreditsDlg* Credits() const { return credits_.get(); }
    void ToggleCredits();

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    AboutSettings settings_;
    std::unique_ptr<HyperLinkStatic> link_;
    std::unique_ptr<CreditsDlg> credits_;
    bool riskShown_ = false;
};

// 关于本系统: the configured about address opens (web addresses only) and no
// box shows; otherwise the box runs.
void RunAbout(plat::Window* parent, const AboutSettings& settings);
