#pragma once
// A single-line edit for short names that also serve as file names: mode 4
// refuses the punctuation that does not belong in such a name.
#include <string>
#include <string_view>

#include "platform/ctl_basic.h"

class CFilterEdit : public plat::Edit {
public:
    CFilterEdit() = default;
    void SetFilterMode(int mode) { mode_ = mode; }
    int GetFilterMode() const { return mode_; }

    // The 30 characters mode 4 refuses.
    static constexpr std::string_view kForbidden = "~!@#$%^&*()_+|-=\\{}[]:\";'<>?,/";
    static bool IsForbidden(char32_t ch);
    // The text up to, not including, its first forbidden character.
    static std::string LeadingAllowed(std::string_view text);

protected:
    void OnChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags) override;
    bool OnReflectCommand(UINT code) override;

private:
    int mode_ = 0;
};
