#pragma once
// Date-time picker (window class "SysDateTimePick32"), drawn by us: the value in
// fields (year, month, day, hour, minute, second) after a format, a range, an
// optional "no date" check box (DTS_SHOWNONE) and a drop-down or spin button.
// The keyboard edits the focused field: Left/Right move between fields, Up/Down
// step the field (wrapping inside it), Home/End take its first and last value,
// digits type it (the field moves on when it is full). Every change by the user
// that changes the value sends DTN_DATETIMECHANGE; values are kept in the range.
// The drop-down button sends DTN_DROPDOWN and DTN_CLOSEUP; no month calendar opens.
#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"
#include "platform/notify.h"

inline constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
inline constexpr DWORD DTS_UPDOWN = 0x0001;
inline constexpr DWORD DTS_SHOWNONE = 0x0002;
inline constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
inline constexpr DWORD DTS_TIMEFORMAT = 0x0009;
inline constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0x000C;
inline constexpr DWORD DTS_APPCANPARSE = 0x0010;
inline constexpr DWORD DTS_RIGHTALIGN = 0x0020;

inline constexpr DWORD GDTR_MIN = 0x0001;
inline constexpr DWORD GDTR_MAX = 0x0002;

inline constexpr UINT DTM_FIRST = 0x1000;
inline constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;  // lParam plat::SystemTime*, answers GDT_*
inline constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;  // wParam GDT_*, lParam plat::SystemTime*
inline constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;       // lParam plat::SystemTime[2], answers GDTR_*
inline constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;       // wParam GDTR_*, lParam plat::SystemTime[2]
inline constexpr UINT DTM_SETFORMAT = DTM_FIRST + 5;      // lParam const char* (null: the style's)

namespace plat {

class DateTimePicker : public Control {
    PLAT_DECLARE_DYNCREATE(DateTimePicker)
public:
    DateTimePicker();
    ~DateTimePicker() override;

    static void RegisterClass();
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id, DWORD exStyle = 0);

    // GDT_VALID with the value, or GDT_NONE while "no date" is chosen.
    DWORD GetTime(SystemTime& out) const;
    // Sets the value (kept in the range) without a notice; null or GDT_NONE clears
    // it with DTS_SHOWNONE. False for an invalid date.
    bool SetTime(const SystemTime* t);
    bool SetTimeNone();
    // Flags GDTR_MIN/GDTR_MAX say which ends are set.
    DWORD GetRange(SystemTime* minMax) const;
    bool SetRange(const SystemTime* min, const SystemTime* max);
    // Format pictures: yyyy yy M MM d dd H HH h hh m mm s ss tt and 'quoted' text.
    bool SetFormat(std::string_view format);
    std::string GetDisplayText() const;
    int GetFocusedField() const { return field_; }  // index among the editable fields

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void TakeOverState(Window& old) override;
    LRESULT DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    int OnCreate(CreateParams& cp) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(Dc& dc) override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags) override;
    void OnSetFocus(Window* old) override;
    void OnKillFocus(Window* next) override;

private:
    enum class Kind { Literal, Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second, AmPm };
    struct Part {
        Kind kind = Kind::Literal;
        int width = 1;  // 2 for padded pictures
        std::string text;  // literal text
    };
    std::vector<int> Editable() const;  // part indexes of the fields
    std::string PartText(const Part& p) const;
    int FieldValue(Kind k) const;
    void FieldRange(Kind k, int& lo, int& hi) const;
    // Sets a field; the day is cut to the month and the value kept in the range.
    // Notifies when the user changed the value.
    void SetField(Kind k, int v, bool byUser);
    void CommitTyping();
    void Changed(bool byUser, const SystemTime& before, bool noneBefore);
    void UpdateText();
    Rect ButtonRect() const;
    Rect CheckRect() const;
    std::vector<Rect> PartRects() const;

    std::vector<Part> parts_;
    std::string format_;
    SystemTime t_;
    SystemTime min_, max_;
    DWORD rangeFlags_ = 0;
    bool none_ = false;
    int field_ = 0;
    int typed_ = -1;  // value being typed into the field, -1 when none
    int typedDigits_ = 0;
    bool hasFocus_ = false;
};

}  // namespace plat
