/*
 * Unpacks a zip package into a folder, one member at a time. Each name is converted, normalised
 * and joined to the destination, and the announced size is checked before memory is taken for it;
 * the data is then read whole and written. A member that cannot be handled is noted in the report
 * and the loop goes on, whereas an archive error ends the run with 0 and leaves the members
 * already written in place.
 */
#include "options/unzip_package.h"

#include <strings.h>

#include <vector>

#include "core/zip_reader.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

bool SameNameIgnoringCase(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

void Note(std::vector<std::string>* list, std::string text) {
    if (list) list->push_back(std::move(text));
}

}  // namespace

// Containment is tested on the whole name first, then the parts are joined again: "a\.\b//c.txt"
// becomes "a/b/c.txt". A true result can still come with an empty out, so the caller tests for
// that too.
bool NormaliseMemberName(const std::string& name, std::string& out) {
    out.clear();
    if (!plat::IsContainedRelativePath(name)) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    return true;
}

int UnzipPackage(const std::string& packagePath, const std::string& destFolder, int* pagesWritten,
                 int* newHostListWritten, UnzipReport* report) {
    if (pagesWritten) *pagesWritten = 0;
    if (newHostListWritten) *newHostListWritten = 0;
    auto* refused = report ? &report->refused : nullptr;
    auto* failed = report ? &report->failed : nullptr;
    bool all = true;
    std::uint64_t total = 0;
    try {
        ZipReader zip(packagePath);
        // An archive without entries counts as success; the do loop below needs a current entry.
        if (zip.EntryCount() == 0) return 1;
        do {
            const ZipEntryInfo info = *zip.CurrentInfo();
            // Without the UTF-8 flag a name is GBK, as the Windows tools write it:
            // checked and written as UTF-8, the name a later lookup finds.
            const std::string stored = zip.CurrentFileName();
            const std::string raw = (info.flags & kZipFlagUtf8Name) ? stored : plat::GbkToUtf8(stored);
            std::string rel;
            std::string path;
            if (!NormaliseMemberName(raw, rel) || rel.empty() || !plat::JoinContained(destFolder, rel, path)) {
                Note(refused, raw);
                all = false;
                // In a do loop, continue goes on to the GoToNextFile condition, so the member is
                // passed over and not tried again.
                continue;
            }
            // Taken from raw because normalising drops the trailing separator. back() is valid
            // here, since a non-empty rel means raw is not empty.
            bool isFolder = raw.back() == '/' || raw.back() == '\\';
            if (isFolder) {
                if (!plat::CreateFolders(path)) {
                    Note(failed, raw);
                    all = false;
                }
                continue;
            }
            // Sizes come from the package: bound what one package may take.
            if (info.uncompressedSize > kUnzipMaxMemberSize || total + info.uncompressedSize > kUnzipMaxTotalSize) {
                Note(failed, raw);
                all = false;
                continue;
            }
            std::string bytes(info.uncompressedSize, '\0');
            bool complete = false;
            try {
                zip.OpenCurrentFile();
                std::size_t got = 0;
                while (got < bytes.size()) {
                    int n = zip.ReadCurrentFile(bytes.data() + got, bytes.size() - got);
                    if (n <= 0) break;
                    got += std::size_t(n);
                }
                complete = got == bytes.size();
                zip.CloseCurrentFile();
            } catch (const ZipError& e) {
                // A bad member (CRC, zlib) spoils only itself.
                if (e.code() != kZipErrCrc && !e.fromZlib()) throw;
                // complete may already be true if CloseCurrentFile was the call that threw.
                complete = false;
            }
            std::string folder = plat::FolderOf(path);
            if (!complete || (!folder.empty() && !plat::CreateFolders(folder)) ||
                !plat::WriteFileReplace(path, bytes)) {
                Note(failed, raw);
                all = false;
                continue;
            }
            // Only written members count: with 500 MB written, a 20 MB member is over the limit
            // but a later 10 MB one still fits.
            total += bytes.size();
            zip.SetExtractedFileTime(path);
            if (report) ++report->written;
            // rel is the full relative name, so "sub/pages.zip" does not set the flag.
            if (pagesWritten && SameNameIgnoringCase(rel, "pages.zip")) *pagesWritten = 1;
            if (newHostListWritten && SameNameIgnoringCase(rel, "newhost.lst")) *newHostListWritten = 1;
        } while (zip.GoToNextFile());
    } catch (const ZipError& e) {
        if (report) report->error = e.what();
        return 0;
    }
    return all ? 1 : 0;
}
