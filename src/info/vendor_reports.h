#pragma once
// Research reports and announcements of an information vendor: the HTTP
// download of a result page, the page built from its rows, and the search
// dialog "研报检索系统".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"

// Largest body accepted from the vendor.
inline constexpr std::size_t kMaxVendorDownload = 8u * 1024u * 1024u;

// HTTP GET of an "http://host[:port]/path" address into out; true on a 200
// answer whose body (Content-Length, chunked or up to the close) arrived whole
// within the size limit. Other schemes fail. error (may be null) tells why.
bool DownloadUrlToBuffer(const std::string& url, std::vector<std::uint8_t>* out, std::string* error = nullptr,
                         int timeoutMs = 10000);

// The page of the downloaded rows (GBK text, one row a line, fields separated
// by ','): kind 1 research reports, 0 announcements. Written to folder +
// "meta_qlix.htm"; every field is escaped and the page allows no scripts.
// True when written.
inline constexpr const char* kVendorPageFile = "meta_qlix.htm";
bool BuildQlixMetaPage(int kind, const std::uint8_t* data, std::size_t length, const std::string& folder);

class ReportSearchDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 876;
    static constexpr UINT kCodesId = 1001;
    explicit ReportSearchDlg(plat::Window* parent = nullptr);
    std::string codes;  // what was entered, on OK

protected:
    void OnOK() override;
};
