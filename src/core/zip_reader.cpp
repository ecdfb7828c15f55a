/*
 * Opens a ZIP archive by finding its end record, loads the central directory into memory and walks
 * it entry by entry. OpenCurrentFile compares an entry's local header with the central one and
 * sets up a Member, ReadCurrentFile streams its bytes out, and CloseCurrentFile compares the CRC.
 * File data is fetched through ReadAt, which checks the range and seeks each time, so nothing
 * relies on the file position left by an earlier read. An open member keeps its own position and
 * counters, apart from the current entry.
 */
#include "core/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/paths.h"

namespace {

constexpr std::size_t kReadBufferSize = 16384;
constexpr std::int64_t kEndSearchLimit = 65535;

// Copies instead of casting the pointer, because records start at any byte offset and may be
// misaligned. The caller must have sizeof(T) bytes at p; fields come out in the host's byte order,
// so this relies on a little-endian machine.
template <typename T>
T LoadRecord(const std::uint8_t* p) {
    T t;
    std::memcpy(&t, p, sizeof(T));
    return t;
}

std::uint32_t LoadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

ZipError::ZipError(int code, std::string path, bool fromZlib)
    : std::runtime_error((fromZlib ? "zlib error " : "zip error ") + std::to_string(code) +
                         (path.empty() ? std::string() : " in \"" + path + "\"")),
      code_(code),
      fromZlib_(fromZlib),
      path_(std::move(path)) {}

// Unpacks the bit fields: the time 0x6B2F gives hour 13, minute 25 and second field 15, which
// counts two-second steps, so 13:25:30.
std::int64_t DosDateTimeToMs(std::uint16_t dosDate, std::uint16_t dosTime) {
    plat::SystemTime t;
    t.wYear = WORD(1980 + (dosDate >> 9));
    t.wMonth = WORD((dosDate >> 5) & 15);
    t.wDay = WORD(dosDate & 31);
    t.wHour = WORD(dosTime >> 11);
    t.wMinute = WORD((dosTime >> 5) & 63);
    t.wSecond = WORD((dosTime & 31) * 2);
    // An all-zero date has month 0 and day 0 and ends here; the 0 returned makes
    // SetExtractedFileTime leave the file alone. Second fields 30 and 31 would mean 60 and 62 and
    // are refused as well.
    if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59) return 0;
    return plat::FromLocal(t) * 1000;
}

// ---- ZipReaderBase ------------------------------------------------------------------

ZipReaderBase::~ZipReaderBase() {
    // Frees blocks zlib has not given back. A reader being destroyed has already run DropMember,
    // whose inflateEnd takes its own blocks off this list through Free.
    for (void* b : blocks_) std::free(b);
}

void* ZipReaderBase::Alloc(void* opaque, unsigned count, unsigned size) {
    auto* self = static_cast<ZipReaderBase*>(opaque);
    void* p = std::calloc(count, size);
    if (p && self && self->trackBlocks_) self->blocks_.push_back(p);
    return p;
}

// The block leaves the list before it is freed, otherwise the destructor would free it a second
// time.
void ZipReaderBase::Free(void* opaque, void* block) {
    auto* self = static_cast<ZipReaderBase*>(opaque);
    if (self) {
        auto it = std::find(self->blocks_.begin(), self->blocks_.end(), block);
        if (it != self->blocks_.end()) self->blocks_.erase(it);
    }
    std::free(block);
}

void ZipReaderBase::ThrowError(int code) const { throw ZipError(code, path_); }
void ZipReaderBase::ThrowZlibError(int zlibCode) const { throw ZipError(zlibCode, path_, true); }

// ---- ZipReader --------------------------------------------------------------------

struct ZipReader::Member {
    // Holds compressed input for a deflated member, or the plain bytes of a stored one. The
    // stream's next_in points into it, so unread input must not be overwritten.
    std::uint8_t buffer[kReadBufferSize];
    z_stream stream{};
    // Set only once inflateInit2 has succeeded, so that DropMember ends no stream that was never
    // started.
    bool streamInit = false;
    std::int64_t nextPos = 0;        // next compressed byte in the file
    std::uint32_t compressedLeft = 0;
    std::uint32_t uncompressedLeft = 0;
    std::uint32_t crc = 0;
    std::uint32_t expectedCrc = 0;
    std::uint16_t method = 0;
    std::size_t bufferPos = 0;  // unread bytes of a stored member: [bufferPos, bufferEnd)
    std::size_t bufferEnd = 0;
};

ZipReader::ZipReader(const std::string& path) {
    file_ = plat::OpenFile(path, "rb");
    if (!file_) throw ZipError(kZipErrFile, path);
    path_ = path;
    if (std::fseek(file_, 0, SEEK_END) != 0 || (fileSize_ = ::ftello(file_)) < 0) {
        Close();
        // Close() has cleared path_, so the error is built from the argument.
        throw ZipError(kZipErrFile, path);
    }
    // A constructor that throws does not run its own destructor, so the handler below has to close
    // the file before passing the error on.
    try {
        // The end record starts within the last 65535 bytes; take the last candidate whose
        // comment fits in the file.
        std::int64_t back = std::min(fileSize_, kEndSearchLimit);
        std::vector<std::uint8_t> tail(static_cast<std::size_t>(back));
        ReadAt(fileSize_ - back, tail.data(), tail.size());
        std::int64_t found = -1;
        ZipEndRecord end{};
        // Starts at the last position where a whole 22-byte record fits. A file shorter than that
        // makes i negative at once, and the search ends as a bad archive.
        for (std::int64_t i = back - std::int64_t(sizeof(ZipEndRecord)); i >= 0; --i) {
            if (LoadU32(&tail[std::size_t(i)]) != kZipEndSignature) continue;
            end = LoadRecord<ZipEndRecord>(&tail[std::size_t(i)]);
            std::int64_t pos = fileSize_ - back + i;
            if (pos + std::int64_t(sizeof(end)) + end.commentLength <= fileSize_) {
                found = pos;
                break;
            }
        }
        if (found < 0) ThrowError(kZipErrBadArchive);
        if (end.entriesOnDisk != end.totalEntries || end.diskNumber != 0 || end.centralDisk != 0)
            ThrowError(kZipErrBadArchive);
        // Where the directory would end if the archive began at byte 0. With offset 1000, size 200
        // and the end record found at 1700, dirEnd is 1200 and bytesBefore_ becomes 500: that much
        // data precedes the archive, and the directory is read at 1500. Every stored offset needs
        // this shift.
        std::int64_t dirEnd = std::int64_t(end.centralOffset) + end.centralSize;
        if (found < dirEnd) ThrowError(kZipErrBadArchive);
        // Each entry needs at least a fixed header.
        if (std::uint64_t(end.totalEntries) * sizeof(ZipCentralHeader) > end.centralSize)
            ThrowError(kZipErrBadArchive);
        entryCount_ = end.totalEntries;
        centralSize_ = end.centralSize;
        centralOffset_ = end.centralOffset;
        commentLength_ = end.commentLength;
        bytesBefore_ = found - dirEnd;
        // The checks above keep the directory in front of the end record, so this allocation
        // cannot exceed the file's size, whatever the record claims.
        central_.resize(centralSize_);
        ReadAt(centralOffset_ + bytesBefore_, central_.data(), central_.size());
        GoToFirstFile();
    } catch (...) {
        Close();
        throw;
    }
}

ZipReader::~ZipReader() {
    DropMember();
    if (file_) std::fclose(file_);
}

// Leaves the reader without file, member or current entry; a repeated call finds nothing to
// release. EntryCount() and BytesBeforeArchive() keep their last values.
void ZipReader::Close() {
    DropMember();
    if (file_) std::fclose(file_);
    file_ = nullptr;
    path_.clear();
    entryValid_ = false;
}

void ZipReader::ReadAt(std::int64_t offset, void* out, std::size_t n) {
    if (!file_) ThrowError(kZipErrNoCurrent);
    // Compares n with what remains after offset instead of adding the two, so a huge value cannot
    // overflow past the check.
    if (offset < 0 || offset > fileSize_ || std::int64_t(n) > fileSize_ - offset) ThrowError(kZipErrBadArchive);
    if (n == 0) return;
    if (::fseeko(file_, offset, SEEK_SET) != 0 || std::fread(out, 1, n, file_) != n) ThrowError(kZipErrFile);
}

void ZipReader::LoadCurrentHeader() {
    // Cleared first and set again only at the end, so a header that fails a check leaves no
    // current entry.
    entryValid_ = false;
    if (entryPos_ + sizeof(ZipCentralHeader) > central_.size()) ThrowError(kZipErrBadArchive);
    auto h = LoadRecord<ZipCentralHeader>(&central_[entryPos_]);
    if (h.signature != kZipCentralSignature) ThrowError(kZipErrBadArchive);
    std::size_t total = sizeof(h) + std::size_t(h.nameLength) + h.extraLength + h.commentLength;
    // Name, extra field and comment must lie inside central_ too; GetCurrentFileInfo and
    // CurrentFileName index them without checking again.
    if (total > central_.size() - entryPos_) ThrowError(kZipErrBadArchive);
    entry_.versionMadeBy = h.versionMadeBy;
    entry_.versionNeeded = h.versionNeeded;
    entry_.flags = h.flags;
    entry_.method = h.method;
    entry_.dosTime = h.dosTime;
    entry_.dosDate = h.dosDate;
    entry_.crc32 = h.crc32;
    entry_.compressedSize = h.compressedSize;
    entry_.uncompressedSize = h.uncompressedSize;
    entry_.nameLength = h.nameLength;
    entry_.extraLength = h.extraLength;
    entry_.commentLength = h.commentLength;
    entry_.diskStart = h.diskStart;
    entry_.internalAttributes = h.internalAttributes;
    entry_.externalAttributes = h.externalAttributes;
    entry_.localHeaderOffset = h.localHeaderOffset;
    entry_.timeMs = DosDateTimeToMs(h.dosDate, h.dosTime);
    entryValid_ = true;
}

// An archive without entries is no error: it simply has no current entry afterwards.
void ZipReader::GoToFirstFile() {
    if (!file_) ThrowError(kZipErrNoCurrent);
    entryIndex_ = 0;
    entryPos_ = 0;
    entryValid_ = false;
    if (entryCount_ > 0) LoadCurrentHeader();
}

// At the last entry this returns 0 and that entry stays current. A damaged next header throws
// instead, and then no entry is current.
int ZipReader::GoToNextFile() {
    if (!file_ || !entryValid_ || entryIndex_ + 1 >= entryCount_) return 0;
    // Uses the lengths of the entry being left, so it must run before LoadCurrentHeader replaces
    // them. A 9-byte name and a 28-byte extra field move the position by 46 + 9 + 28 = 83.
    entryPos_ += sizeof(ZipCentralHeader) + std::size_t(entry_.nameLength) + entry_.extraLength + entry_.commentLength;
    ++entryIndex_;
    LoadCurrentHeader();
    return 1;
}

int ZipReader::GetCurrentFileInfo(ZipEntryInfo* info, char* name, std::size_t nameSize, void* extra,
                                  std::size_t extraSize, char* comment, std::size_t commentSize) const {
    if (!file_ || !entryValid_) return kZipErrNoCurrent;
    if (info) *info = entry_;
    const std::uint8_t* p = &central_[entryPos_ + sizeof(ZipCentralHeader)];
    auto copyText = [](char* out, std::size_t size, const std::uint8_t* src, std::size_t len) {
        if (!out || size == 0) return;
        std::size_t n = std::min(size, len);
        std::memcpy(out, src, n);
        // A 12-byte name in a 12-byte buffer gets no terminator, so callers must go by nameLength.
        if (n < size) out[n] = '\0';
    };
    copyText(name, nameSize, p, entry_.nameLength);
    p += entry_.nameLength;
    if (extra && extraSize) std::memcpy(extra, p, std::min<std::size_t>(extraSize, entry_.extraLength));
    p += entry_.extraLength;
    copyText(comment, commentSize, p, entry_.commentLength);
    return 0;
}

std::string ZipReader::CurrentFileName() const {
    if (!file_ || !entryValid_) return {};
    const auto* p = reinterpret_cast<const char*>(&central_[entryPos_ + sizeof(ZipCentralHeader)]);
    return std::string(p, entry_.nameLength);
}

void ZipReader::DropMember() {
    // inflateEnd has to come before the reset, since the stream lives inside the Member.
    if (member_ && member_->streamInit) inflateEnd(&member_->stream);
    member_.reset();
}

void ZipReader::OpenCurrentFile() {
    if (!file_ || !entryValid_) ThrowError(kZipErrNoCurrent);
    // Only one member is open at a time; an earlier one is discarded here without its CRC being
    // compared.
    DropMember();
    std::int64_t localPos = std::int64_t(entry_.localHeaderOffset) + bytesBefore_;
    std::uint8_t raw[sizeof(ZipLocalHeader)];
    ReadAt(localPos, raw, sizeof(raw));
    auto h = LoadRecord<ZipLocalHeader>(raw);
    if (h.signature != kZipLocalSignature) ThrowError(kZipErrBadArchive);
    // Both headers must name the same method, and only 0 (stored) and 8 (deflated) can be read.
    if (h.method != entry_.method || (h.method != 0 && h.method != 8)) ThrowError(kZipErrBadArchive);
    // With the data descriptor flag the local header may carry zeros for CRC and sizes, as they
    // follow the data, so the central values are used alone.
    if (!(entry_.flags & kZipFlagDataDescriptor) &&
        (h.crc32 != entry_.crc32 || h.compressedSize != entry_.compressedSize ||
         h.uncompressedSize != entry_.uncompressedSize))
        ThrowError(kZipErrBadArchive);
    if (h.nameLength != entry_.nameLength) ThrowError(kZipErrBadArchive);
    // We cannot decrypt, and a stored member holds exactly its bytes.
    if ((entry_.flags & kZipFlagEncrypted) || (h.flags & kZipFlagEncrypted)) ThrowError(kZipErrBadArchive);
    if (entry_.method == 0 && entry_.compressedSize != entry_.uncompressedSize) ThrowError(kZipErrBadArchive);
    // Takes the extra length from the local header, because it may differ from the central one.
    std::int64_t dataPos = localPos + std::int64_t(sizeof(h)) + h.nameLength + h.extraLength;
    // The data must lie inside the file, before the central directory.
    std::int64_t dirPos = std::int64_t(centralOffset_) + bytesBefore_;
    // The first test keeps dirPos - dataPos from being negative in the second.
    if (dataPos > dirPos || std::int64_t(entry_.compressedSize) > dirPos - dataPos) ThrowError(kZipErrBadArchive);

    // Built aside and handed to member_ last, so a failed inflateInit2 leaves no half-prepared
    // member open.
    auto m = std::make_unique<Member>();
    m->nextPos = dataPos;
    m->compressedLeft = entry_.compressedSize;
    m->uncompressedLeft = entry_.uncompressedSize;
    m->expectedCrc = entry_.crc32;
    m->crc = std::uint32_t(crc32(0L, Z_NULL, 0));
    m->method = entry_.method;
    if (m->method == 8) {
        m->stream.zalloc = &ZipReaderBase::Alloc;
        m->stream.zfree = &ZipReaderBase::Free;
        // Cast to the base first, because Alloc and Free turn the void pointer back into exactly
        // that type.
        m->stream.opaque = static_cast<ZipReaderBase*>(this);
        // Negative window bits select raw deflate data, without the zlib header and checksum that
        // ZIP members do not have.
        int rc = inflateInit2(&m->stream, -MAX_WBITS);
        if (rc != Z_OK) ThrowZlibError(rc);
        m->streamInit = true;
    }
    member_ = std::move(m);
}

// Delivers the next bytes of the open member, and 0 once it is exhausted. Fewer bytes than asked
// for can also mean that the data ended before the stated size.
int ZipReader::ReadCurrentFile(void* buffer, std::size_t length) {
    if (!member_) ThrowError(kZipErrNoCurrent);
    if (!buffer || length == 0) return 0;
    Member& m = *member_;
    std::size_t want = std::min<std::size_t>(length, m.uncompressedLeft);
    // One call never delivers more than an int can count.
    want = std::min<std::size_t>(want, 0x40000000);
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    // Fetches the next compressed piece, never beyond the member's stated compressed size; 0 means
    // there is no more.
    auto refill = [&]() -> std::size_t {
        std::size_t n = std::min<std::size_t>(kReadBufferSize, m.compressedLeft);
        if (n == 0) return 0;
        ReadAt(m.nextPos, m.buffer, n);
        m.nextPos += std::int64_t(n);
        m.compressedLeft -= std::uint32_t(n);
        return n;
    };
    while (done < want) {
        if (m.method == 0) {
            if (m.bufferPos == m.bufferEnd) {
                m.bufferPos = 0;
                m.bufferEnd = refill();
                if (m.bufferEnd == 0) break;
            }
            std::size_t n = std::min(m.bufferEnd - m.bufferPos, want - done);
            std::memcpy(out + done, m.buffer + m.bufferPos, n);
            m.bufferPos += n;
            done += n;
            continue;
        }
        // Refills only when zlib has used up the buffer. With no input left inflate is still
        // called, as it may hold output that did not fit before.
        if (m.stream.avail_in == 0) {
            std::size_t n = refill();
            m.stream.next_in = m.buffer;
            m.stream.avail_in = uInt(n);
        }
        m.stream.next_out = out + done;
        m.stream.avail_out = uInt(want - done);
        uInt before = m.stream.avail_out;
        uInt inBefore = m.stream.avail_in;
        int rc = inflate(&m.stream, Z_SYNC_FLUSH);
        std::size_t produced = before - m.stream.avail_out;
        done += produced;
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR only says that no progress was possible; the check below then ends the loop.
        if (rc != Z_OK && rc != Z_BUF_ERROR) ThrowZlibError(rc);
        // No progress: the input ended before the stated size, so the member comes out short.
        if (produced == 0 && inBefore == m.stream.avail_in) break;
    }
    // Carries the CRC from call to call over the bytes delivered, so a member may be read in
    // pieces of any size.
    m.crc = std::uint32_t(crc32(m.crc, out, uInt(done)));
    m.uncompressedLeft -= std::uint32_t(done);
    return int(done);
}

void ZipReader::CloseCurrentFile() {
    if (!member_) return;
    // The CRC covers the whole member, so a partly read one is closed without comparison. An empty
    // member counts as complete without any read.
    bool complete = member_->uncompressedLeft == 0;
    bool crcBad = complete && member_->crc != member_->expectedCrc;
    DropMember();
    // Thrown after DropMember, so the member is closed even when its CRC is wrong.
    if (crcBad) ThrowError(kZipErrCrc);
}

// Uses the current entry, not the open member, so call it before GoToNextFile. Returns false
// without touching the file when the entry has no usable time.
bool ZipReader::SetExtractedFileTime(const std::string& extractedPath) const {
    if (!entryValid_ || entry_.timeMs == 0) return false;
    return plat::SetFileMTimeMs(extractedPath, entry_.timeMs);
}
