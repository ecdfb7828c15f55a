#pragma once
// Five small modal dialogs that callers fill through their public members and
// run with DoModal: a prompt with an optional check box, a prompt with a coloured
// message, a one-line text input, a path input with a browse button, and a
// message that closes itself after a countdown.
#include <string>

#include "controls/small_controls.h"
#include "platform/dialog.h"

class PromptDlg : public plat::Dialog {
public:
    static constexpr UINT kMessageId = 1726;
    static constexpr UINT kCheckId = 1412;
    explicit PromptDlg(plat::Window* parent = nullptr);

    BOOL check = TRUE;
    std::string message;
    std::string checkText;
    BOOL showCheck = TRUE;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class ColorPromptDlg : public plat::Dialog {
public:
    static constexpr UINT kMessageId = 1726;
    explicit ColorPromptDlg(plat::Window* parent = nullptr);

    std::string caption = "提示";
    std::string message;
    int colorMode = 0;  // 1 red, 2 green, other: the label's own colour

    ColorStatic& Label() { return label_; }

protected:
    BOOL OnInitDialog() override;

private:
    ColorStatic label_;
};

class TextInputDlg : public plat::Dialog {
public:
    static constexpr UINT kPromptId = 1035;
    static constexpr UINT kEditId = 1036;
    explicit TextInputDlg(plat::Window* parent = nullptr);

    std::string text;
    std::string prompt;
    std::string caption;

protected:
    TextInputDlg(plat::Window* parent, bool withBrowse);
    BOOL OnInitDialog() override;
    void OnOK() override;

    plat::Edit edit_;
};

class PathInputDlg : public TextInputDlg {
public:
    static constexpr UINT kBrowseId = 1603;
    explicit PathInputDlg(plat::Window* parent = nullptr);

    BOOL showBrowse = FALSE;
    std::string fileFilter;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
};

class TimedMessageDlg : public plat::Dialog {
public:
    static constexpr UINT kMessageId = 1726;
    static constexpr UINT kCountdownId = 1727;
    static constexpr UINT_PTR kTimerId = 2083;
    explicit TimedMessageDlg(plat::Window* parent = nullptr);

    std::string message;
    int seconds = 60;

    ColorStatic& MessageLabel() { return messageLabel_; }
    ColorStatic& CountdownLabel() { return countdownLabel_; }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;

private:
    ColorStatic countdownLabel_;
    ColorStatic messageLabel_;
};
