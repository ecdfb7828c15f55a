/*
 * Fetches a vendor's result page over a plain socket, turns downloaded rows into a local HTML
 * table, and asks the user for security codes. The download splits the address, sends one GET,
 * reads until the connection closes, and only then parses the header and unpacks the body. The
 * page builder takes raw bytes and does not download anything itself, so the caller passes the
 * buffer from one to the other. Helpers report failure by returning false, and the size limit is
 * checked while reading and again on the body.
 */
#include "info/vendor_reports.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/paths.h"
#include "platform/socket.h"
#include "platform/text.h"

namespace {

std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative char values, which bytes of 0x80
    // and above can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Fail(std::string* error, const std::string& why) {
    // A null error only drops the reason; the result is false either way.
    if (error) *error = why;
    return false;
}

// "http://host[:port]/path" into its parts.
bool SplitHttpUrl(const std::string& url, std::string* host, std::uint16_t* port, std::string* path) {
    const std::string scheme = "http://";
    if (Lower(url.substr(0, scheme.size())) != scheme) return false;
    const std::string rest = url.substr(scheme.size());
    // Without a slash, find gives npos, so the whole rest becomes the authority and the path
    // becomes "/".
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    *path = slash == std::string::npos ? "/" : rest.substr(slash);
    // User information before an '@' is not supported, so such an address is refused.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    for (char c : *path)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;  // no header can be smuggled in
    *port = 80;
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = authority.substr(colon + 1);
        // At most five digits keeps strtol far from overflow; the range check below then rejects
        // values such as 70000.
        if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return false;
        const long p = std::strtol(digits.c_str(), nullptr, 10);
        if (p < 1 || p > 65535) return false;
        *port = static_cast<std::uint16_t>(p);
        authority.resize(colon);
    }
    // Only letters, digits, dots and hyphens pass, so a bracketed IPv6 address fails here or at
    // the port.
    for (char c : authority)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    *host = authority;
    return !host->empty();
}

// The body of a chunked answer; false when it is malformed or too long.
bool Dechunk(std::string_view in, std::vector<std::uint8_t>* out) {
    out->clear();
    std::size_t at = 0;
    // Each round reads one size line and its data. For "5\r\nhello\r\n0\r\n\r\n" the size is 5,
    // the data starts at offset 3, the next size line at 10, and its 0 ends the body.
    for (;;) {
        const std::size_t eol = in.find("\r\n", at);
        if (eol == std::string_view::npos) return false;
        const std::string size(in.substr(at, eol - at));
        char* end = nullptr;
        // Sizes are hexadecimal, so "1a" means 26. Parsing stops at the first other character,
        // which skips a chunk extension after ';'.
        const unsigned long n = std::strtoul(size.c_str(), &end, 16);
        if (end == size.c_str()) return false;
        at = eol + 2;
        if (n == 0) return true;
        // n is tested alone first so that the sum with out->size() cannot wrap around.
        if (n > kMaxVendorDownload || out->size() + n > kMaxVendorDownload || in.size() - at < n) return false;
        out->insert(out->end(), in.begin() + static_cast<std::ptrdiff_t>(at),
                    in.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (in.substr(at, 2) != "\r\n") return false;
        at += 2;
    }
}

std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

bool DownloadUrlToBuffer(const std::string& url, std::vector<std::uint8_t>* out, std::string* error, int timeoutMs) {
    // A failed call leaves out empty, except that after "bad chunks" it may hold the chunks
    // decoded so far.
    out->clear();
    std::string host, path;
    std::uint16_t port = 0;
    if (!SplitHttpUrl(url, &host, &port, &path)) return Fail(error, "not an http address");
    plat::Socket s;
    if (!s.Connect(host, port, static_cast<DWORD>(timeoutMs))) return Fail(error, "connect failed");
    // "Connection: close" is needed because the loop below treats the end of the connection as the
    // end of the answer.
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
    if (!s.SendAll(request.data(), request.size(), static_cast<DWORD>(timeoutMs))) return Fail(error, "send failed");
    std::string answer;
    char buf[16384];
    for (;;) {
        // The timeout applies to each wait, not to the download as a whole.
        if (!s.WaitReadable(static_cast<DWORD>(timeoutMs))) return Fail(error, "timed out");
        const plat::SockResult r = s.Receive(buf, sizeof buf);
        if (r.status == plat::SockStatus::kClosed || (r.ok() && r.bytes == 0)) break;
        if (!r.ok()) return Fail(error, "receive failed");
        answer.append(buf, r.bytes);
        // The extra 64 KB leaves room for the header and the chunk size lines around a body of the
        // largest size.
        if (answer.size() > kMaxVendorDownload + 65536) return Fail(error, "answer too long");
    }
    const std::size_t headEnd = answer.find("\r\n\r\n");
    if (headEnd == std::string::npos) return Fail(error, "no header");
    // Lower-casing the header lets the searches below match any spelling of the field names. The
    // body is taken from the untouched answer.
    const std::string head = Lower(answer.substr(0, headEnd));
    const std::string_view body = std::string_view(answer).substr(headEnd + 4);
    if (head.compare(0, 9, "http/1.1 ") != 0 && head.compare(0, 9, "http/1.0 ") != 0)
        return Fail(error, "not an http answer");
    // The status starts at offset 9, right after "http/1.1 ". Redirects are not followed, so a 301
    // fails as "status 301".
    if (head.compare(9, 3, "200") != 0) return Fail(error, "status " + head.substr(9, 3));
    if (head.find("\r\ntransfer-encoding: chunked") != std::string::npos) {
        if (!Dechunk(body, out)) return Fail(error, "bad chunks");
        return true;
    }
    // The leading line break ties the match to the start of a header line; the 17 skipped below is
    // the length of this search text.
    const std::size_t cl = head.find("\r\ncontent-length:");
    if (cl != std::string::npos) {
        const unsigned long n = std::strtoul(head.c_str() + cl + 17, nullptr, 10);
        if (n > kMaxVendorDownload) return Fail(error, "too long");
        if (body.size() < n) return Fail(error, "cut short");
        // Bytes beyond the announced length are dropped.
        out->assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n));
        return true;
    }
    if (body.size() > kMaxVendorDownload) return Fail(error, "too long");
    out->assign(body.begin(), body.end());
    return true;
}

// Any kind other than 1 gives the announcements page. Empty input still writes a page with the
// heading row alone.
bool BuildQlixMetaPage(int kind, const std::uint8_t* data, std::size_t length, const std::string& folder) {
    const std::string text = plat::GbkToUtf8(std::string_view(reinterpret_cast<const char*>(data), length));
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
        "<title>";
    page += kind == 1 ? "研究报告" : "公司公告";
    page += "</title></head><body>\n<table border=\"1\" cellspacing=\"0\">\n<tr>";
    page += kind == 1 ? "<th>日期</th><th>代码</th><th>标题</th><th>机构</th>" : "<th>日期</th><th>代码</th><th>标题</th>";
    page += "</tr>\n";
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t eol = text.find('\n', at);
        // A last line without a newline still counts; at then passes the end and stops the loop.
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(at, eol - at);
        at = eol + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        page += "<tr>";
        std::size_t f = 0;
        // A row gets as many cells as it has fields, whatever the heading says: "a,,b" gives three
        // cells with the middle one empty.
        for (;;) {
            const std::size_t comma = line.find(',', f);
            page += "<td>" + Escape(line.substr(f, comma == std::string::npos ? std::string::npos : comma - f)) + "</td>";
            if (comma == std::string::npos) break;
            f = comma + 1;
        }
        page += "</tr>\n";
    }
    page += "</table></body></html>\n";
    return plat::WriteFileReplace(plat::JoinPath(folder, kVendorPageFile), page);
}

namespace {
plat::DialogTemplate SearchTemplate() {
    plat::DialogTemplate t;
    t.caption = "研报检索系统";
    t.size = plat::Size{340, 110};
    t.AddStatic(0, "证券代码(多个以逗号分隔):", plat::Rect{12, 14, 328, 32});
    t.AddEdit(ReportSearchDlg::kCodesId, plat::Rect{12, 36, 328, 58});
    t.AddOkCancel();
    return t;
}
}  // namespace

ReportSearchDlg::ReportSearchDlg(plat::Window* parent) : plat::Dialog(SearchTemplate(), parent) {}

void ReportSearchDlg::OnOK() {
    // Copied first, so codes is already filled when the base class handles OK.
    codes = GetItemText(kCodesId);
    plat::Dialog::OnOK();
}
