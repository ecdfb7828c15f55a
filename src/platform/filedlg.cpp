/*
 * Runs the modal choosers for files, folders and colours and turns their answers into checked
 * results. Each chooser takes one of two routes: when modal::IsScripted() is true, a ModalRequest
 * goes through RunModal and its end callback judges the answer; otherwise the Qt application is
 * made sure of and a Qt dialog is shown. Both routes fill the same locals or members, so the steps
 * after them apply to either. For files, every chosen path passes through Complete before it is
 * stored, and the overwrite question comes last, on the completed path. The getters of FileDialog
 * read what the latest DoModal left behind.
 */
#include "platform/filedlg.h"

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/qt_internal.h"

namespace plat {
namespace {

// Keeps empty pieces, so n separators always give n + 1 pieces: "a;;b" gives "a", "", "b", and an
// empty input gives one empty piece. Callers drop or stop at the empty ones themselves.
std::vector<std::string> SplitOn(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t p = s.find(sep, start);
        out.emplace_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

// Greedy match with one point of return: the latest '*' and the place in the name where its run
// ends. On a mismatch that star swallows one more character and matching resumes behind it. "*ab"
// on "aab" first pairs 'a' with 'a', fails on 'b', goes back with mark = 1 and then succeeds. Only
// ASCII letters are folded; other bytes must be equal.
bool WildMatch(std::string_view pat, std::string_view s) {
    std::size_t p = 0, i = 0, star = std::string_view::npos, mark = 0;
    auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    while (i < s.size()) {
        if (p < pat.size() && (pat[p] == '?' || low(pat[p]) == low(s[i]))) {
            ++p;
            ++i;
        } else if (p < pat.size() && pat[p] == '*') {
            star = p++;
            mark = i;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    // The name is used up here, so the pattern matches only if nothing but stars was left of it.
    return p == pat.size();
}

// True for anything stat can reach, folders included; a failure of any kind counts as absent.
bool Exists(const std::string& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0;
}

std::string BaseName(const std::string& p) {
    auto s = p.find_last_of('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

// Builds the Qt form of the list: patterns parted by spaces inside brackets, filters parted by
// ";;", as in "Text (*.txt *.csv);;All (*.*)".
QString QtFilter(const std::vector<FileFilter>& fs) {
    QStringList parts;
    for (const auto& f : fs) {
        std::string pats;
        for (const auto& p : f.patterns) pats += (pats.empty() ? "" : " ") + p;
        parts << QString::fromStdString(f.label + " (" + pats + ")");
    }
    return parts.join(QStringLiteral(";;"));
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
    std::vector<FileFilter> out;
    auto parts = SplitOn(filter, '|');
    // Steps over label and pattern pairs. "Text|*.txt;*.csv||" splits into four pieces: the first
    // two make a filter, and the empty third ends the loop.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;  // the closing "||"
        FileFilter f;
        f.label = parts[i];
        for (auto& p : SplitOn(parts[i + 1], ';'))
            if (!p.empty()) f.patterns.push_back(p);
        out.push_back(std::move(f));
    }
    return out;
}

// A filter without patterns matches nothing.
bool MatchesFilter(std::string_view fileName, const FileFilter& f) {
    for (const auto& p : f.patterns)
        if (WildMatch(p, fileName)) return true;
    return false;
}

FileDialog::FileDialog(bool open, std::string_view defExt, std::string_view fileName, DWORD flags,
                       std::string_view filter, Window* parent)
    : open_(open),
      defExt_(defExt),
      fileName_(fileName),
      flags_(flags),
      filters_(ParseFileFilter(filter)),
      parent_(parent) {
    // Complete puts in the dot itself, so ".txt" is stored as "txt" to avoid a doubled one.
    if (!defExt_.empty() && defExt_[0] == '.') defExt_.erase(0, 1);
}

// With initial folder "/data" and extension "txt", "report" becomes "/data/report.txt". A path
// that holds any slash is not joined to the folder.
std::string FileDialog::Complete(const std::string& p) const {
    std::string full = p;
    if (full.find('/') == std::string::npos && !initialDir_.empty()) {
        full = initialDir_;
        if (full.back() != '/') full += '/';
        full += p;
    }
    // The dot is looked for in the name alone, so one in a folder, as in "/v1.2/report", does not
    // keep the extension from being added.
    std::string name = BaseName(full);
    if (!defExt_.empty() && !name.empty() && name.find('.') == std::string::npos) full += "." + defExt_;
    return full;
}

INT_PTR FileDialog::DoModal() {
    path_.clear();
    paths_.clear();
    const std::string caption = !title_.empty() ? title_ : open_ ? "打开" : "另存为";
    INT_PTR result = IDCANCEL;
    if (modal::IsScripted()) {
        ModalRequest rq;
        rq.kind = open_ ? ModalKind::FileOpen : ModalKind::FileSave;
        rq.caption = caption;
        rq.text = fileName_;
        rq.style = flags_;
        rq.defaultAnswer = IDCANCEL;
        // Answering true accepts the answer and false refuses it. The callback holds references to
        // locals of DoModal, so it must not be used after this call returns.
        rq.end = [&](const ModalAnswer& a) {
            if (a.result != IDOK) {
                result = IDCANCEL;
                return true;
            }
            if (a.paths.empty()) return false;
            // Gathered in a local first, so that a refusal halfway through the list leaves paths_
            // and path_ untouched.
            std::vector<std::string> chosen;
            for (const auto& p : a.paths) {
                std::string c = Complete(p);
                // Tested on the completed path, the one the caller will get, and not on the text
                // as typed.
                if (open_ && (flags_ & OFN_FILEMUSTEXIST) && !Exists(c)) return false;
                chosen.push_back(c);
            }
            if (chosen.size() > 1 && !(flags_ & OFN_ALLOWMULTISELECT)) return false;
            paths_ = chosen;
            path_ = chosen.front();
            result = IDOK;
            return true;
        };
        RunModal(rq);
    } else {
        internal::EnsureQtApp();
        const QString dir = QString::fromStdString(initialDir_.empty() ? std::string() : initialDir_ + "/" + fileName_);
        QString selected;
        const QString filt = QtFilter(filters_);
        if (open_ && (flags_ & OFN_ALLOWMULTISELECT)) {
            const QStringList l = QFileDialog::getOpenFileNames(nullptr, QString::fromStdString(caption), dir, filt, &selected);
            for (const auto& s : l) paths_.push_back(Complete(s.toStdString()));
        } else if (open_) {
            QString s = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(caption), dir, filt, &selected);
            if (!s.isEmpty()) paths_.push_back(Complete(s.toStdString()));
        } else {
            // Qt's own overwrite question is switched off because the one below serves both
            // routes; otherwise the user could be asked twice. It also has to wait until Complete
            // has settled the final name.
            QString s = QFileDialog::getSaveFileName(nullptr, QString::fromStdString(caption), dir, filt, &selected,
                                                     QFileDialog::DontConfirmOverwrite);
            if (!s.isEmpty()) paths_.push_back(Complete(s.toStdString()));
        }
        if (!paths_.empty()) {
            path_ = paths_.front();
            result = IDOK;
        }
    }
    if (result == IDOK && !open_ && (flags_ & OFN_OVERWRITEPROMPT) && Exists(path_)) {
        const std::string q = BaseName(path_) + " 已存在。\n要替换它吗?";
        // Anything but Yes turns the choice into a cancel, and the second button, No, is the
        // default.
        if (MessageBox(parent_, q, caption, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) result = IDCANCEL;
    }
    // A declined overwrite has already filled the paths, so they are emptied here; after any
    // cancel the getters answer empty strings.
    if (result != IDOK) {
        path_.clear();
        paths_.clear();
    }
    return result;
}

std::string FileDialog::GetFileName() const { return BaseName(path_); }

// Cuts at the last dot: "a.tar.gz" has the title "a.tar" and the extension "gz".
std::string FileDialog::GetFileTitle() const {
    std::string n = GetFileName();
    auto d = n.find_last_of('.');
    return d == std::string::npos ? n : n.substr(0, d);
}

std::string FileDialog::GetFileExt() const {
    std::string n = GetFileName();
    auto d = n.find_last_of('.');
    return d == std::string::npos ? std::string() : n.substr(d + 1);
}

std::string FileDialog::GetFolderPath() const {
    auto s = path_.find_last_of('/');
    return s == std::string::npos ? std::string() : path_.substr(0, s);
}

INT_PTR ChooseFolder(Window* parent, std::string_view title, std::string* path, std::string_view initial) {
    (void)parent;
    std::string chosen;
    INT_PTR result = IDCANCEL;
    if (modal::IsScripted()) {
        ModalRequest rq;
        rq.kind = ModalKind::Folder;
        rq.caption = std::string(title);
        rq.text = std::string(initial);
        rq.end = [&](const ModalAnswer& a) {
            if (a.result != IDOK) return true;
            // An OK must carry exactly one non-empty path, or it is refused.
            if (a.paths.size() != 1 || a.paths[0].empty()) return false;
            chosen = a.paths[0];
            result = IDOK;
            return true;
        };
        RunModal(rq);
    } else {
        internal::EnsureQtApp();
        // The views need not end in a null byte, so their lengths are passed along.
        QString d = QFileDialog::getExistingDirectory(nullptr, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                                                      QString::fromUtf8(initial.data(), static_cast<qsizetype>(initial.size())));
        if (!d.isEmpty()) {
            chosen = d.toStdString();
            result = IDOK;
        }
    }
    while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
    // Trailing slashes are gone by now: "/a/b//" has become "/a/b", while "/" stays, since the
    // loop keeps the last character. On cancel *path is left as it was.
    if (result == IDOK && path) *path = chosen;
    return result;
}

INT_PTR ChooseColor(Window* parent, COLORREF* color) {
    (void)parent;
    INT_PTR result = IDCANCEL;
    COLORREF c = color ? *color : 0;
    if (modal::IsScripted()) {
        ModalRequest rq;
        rq.kind = ModalKind::Color;
        rq.caption = "颜色";
        rq.end = [&](const ModalAnswer& a) {
            if (a.result != IDOK) return true;
            if (!a.hasColor) return false;
            // Keeps the three colour bytes and drops the top one.
            c = a.color & 0xFFFFFF;
            result = IDOK;
            return true;
        };
        RunModal(rq);
    } else {
        internal::EnsureQtApp();
        QColor q = QColorDialog::getColor(internal::ToQColor(c));
        // Qt reports a cancelled dialog as an invalid colour.
        if (q.isValid()) {
            c = RGB(static_cast<unsigned>(q.red()), static_cast<unsigned>(q.green()), static_cast<unsigned>(q.blue()));
            result = IDOK;
        }
    }
    if (result == IDOK && color) *color = c;
    return result;
}

}  // namespace plat
