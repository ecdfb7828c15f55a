#include "controls/filter_edit.h"

bool CFilterEdit::IsForbidden(char32_t ch) {
    return ch >= 0x20 && ch <= 0x7E && kForbidden.find(static_cast<char>(ch)) != std::string_view::npos;
}

std::string CFilterEdit::LeadingAllowed(std::string_view text) {
    // UTF-8 continuation and lead bytes are all >= 0x80, so a byte scan never
    // mistakes part of a Chinese character for punctuation.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsForbidden(static_cast<unsigned char>(text[i]))) return std::string(text.substr(0, i));
    return std::string(text);
}

void CFilterEdit::OnChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags) {
    if (mode_ == 4 && IsForbidden(ch)) return;
    plat::Edit::OnChar(ch, utf8, repeat, flags);
}

bool CFilterEdit::OnReflectCommand(UINT code) {
    if (code != EN_UPDATE || mode_ != 4) return false;
    const std::string text = GetWindowText();
    const std::string kept = LeadingAllowed(text);
    if (kept != text) {
        DWORD start = 0, end = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kept.c_str()));
        SendMessage(EM_SETSEL, start, static_cast<LPARAM>(end));
        // Ctrl+Z must not bring the refused text back.
        SendMessage(EM_EMPTYUNDOBUFFER);
    }
    return false;  // the parent still hears of the change
}
