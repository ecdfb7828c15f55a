#pragma once
// Reader of ZIP packages (one disk, members stored or deflated), over zlib.
//
// Archives come from hosts, so every size and offset is checked against the file
// before it is used, a member never yields more than its stated size, and the CRC-32
// of a completely read member is checked when it is closed. Failures are thrown as
// ZipError carrying the code and the archive's path; the unpacking routine catches
// them and ends that archive.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

inline constexpr int kZipErrFile = -101;      // the file cannot be opened or read
inline constexpr int kZipErrNoCurrent = -102;  // no archive open or no current entry
inline constexpr int kZipErrBadArchive = -103;
inline constexpr int kZipErrCrc = -105;

class ZipError : public std::runtime_error {
public:
    // fromZlib: `code` is a zlib result (Z_DATA_ERROR, ...), not one of ours.
    ZipError(int code, std::string path, bool fromZlib = false);
    int code() const { return code_; }
    bool fromZlib() const { return fromZlib_; }
    const std::string& path() const { return path_; }

private:
    int code_;
    bool fromZlib_;
    std::string path_;
};

#pragma pack(push, 1)
struct ZipEndRecord {
    std::uint32_t signature;  // 0x06054B50
    std::uint16_t diskNumber;
    std::uint16_t centralDisk;
    std::uint16_t entriesOnDisk;
    std::uint16_t totalEntries;
    std::uint32_t centralSize;
    std::uint32_t centralOffset;
    std::uint16_t commentLength;
};
struct ZipCentralHeader {
    std::uint32_t signature;  // 0x02014B50
    std::uint16_t versionMadeBy;
    std::uint16_t versionNeeded;
    std::uint16_t flags;
    std::uint16_t method;
    std::uint16_t dosTime;
    std::uint16_t dosDate;
    std::uint32_t crc32;
    std::uint32_t compressedSize;
    std::uint32_t uncompressedSize;
    std::uint16_t nameLength;
    std::uint16_t extraLength;
    std::uint16_t commentLength;
    std::uint16_t diskStart;
    std::uint16_t internalAttributes;
    std::uint32_t externalAttributes;
    std::uint32_t localHeaderOffset;
};
struct ZipLocalHeader {
    std::uint32_t signature;  // 0x04034B50
    std::uint16_t versionNeeded;
    std::uint16_t flags;
    std::uint16_t method;
    std::uint16_t dosTime;
    std::uint16_t dosDate;
    std::uint32_t crc32;
    std::uint32_t compressedSize;
    std::uint32_t uncompressedSize;
    std::uint16_t nameLength;
    std::uint16_t extraLength;
};
#pragma pack(pop)
static_assert(sizeof(ZipEndRecord) == 22);
static_assert(offsetof(ZipEndRecord, totalEntries) == 10);
static_assert(offsetof(ZipEndRecord, centralSize) == 12);
static_assert(offsetof(ZipEndRecord, centralOffset) == 16);
static_assert(offsetof(ZipEndRecord, commentLength) == 20);
static_assert(sizeof(ZipCentralHeader) == 46);
static_assert(offsetof(ZipCentralHeader, flags) == 8);
static_assert(offsetof(ZipCentralHeader, method) == 10);
static_assert(offsetof(ZipCentralHeader, dosTime) == 12);
static_assert(offsetof(ZipCentralHeader, crc32) == 16);
static_assert(offsetof(ZipCentralHeader, compressedSize) == 20);
static_assert(offsetof(ZipCentralHeader, uncompressedSize) == 24);
static_assert(offsetof(ZipCentralHeader, nameLength) == 28);
static_assert(offsetof(ZipCentralHeader, extraLength) == 30);
static_assert(offsetof(ZipCentralHeader, commentLength) == 32);
static_assert(offsetof(ZipCentralHeader, externalAttributes) == 38);
static_assert(offsetof(ZipCentralHeader, localHeaderOffset) == 42);
static_assert(sizeof(ZipLocalHeader) == 30);
static_assert(offsetof(ZipLocalHeader, flags) == 6);
static_assert(offsetof(ZipLocalHeader, method) == 8);
static_assert(offsetof(ZipLocalHeader, crc32) == 14);
static_assert(offsetof(ZipLocalHeader, compressedSize) == 18);
static_assert(offsetof(ZipLocalHeader, uncompressedSize) == 22);
static_assert(offsetof(ZipLocalHeader, nameLength) == 26);
static_assert(offsetof(ZipLocalHeader, extraLength) == 28);

inline constexpr std::uint32_t kZipEndSignature = 0x06054B50;
inline constexpr std::uint32_t kZipCentralSignature = 0x02014B50;
inline constexpr std::uint32_t kZipLocalSignature = 0x04034B50;
inline constexpr std::uint16_t kZipFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kZipFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kZipFlagUtf8Name = 0x0800;  // else the name is in the writer's code page

// The current entry's central-header fields, and its DOS time as epoch ms (local time).
struct ZipEntryInfo {
    std::uint16_t versionMadeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;
    std::uint16_t commentLength = 0;
    std::uint16_t diskStart = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;
    std::int64_t timeMs = 0;
};

// DOS date and time (local) as epoch ms; 0 for an impossible date.
std::int64_t DosDateTimeToMs(std::uint16_t dosDate, std::uint16_t dosTime);

// The blocks handed out to zlib, and the error routines.
class ZipReaderBase {
public:
    ZipReaderBase() = default;
    virtual ~ZipReaderBase();
    ZipReaderBase(const ZipReaderBase&) = delete;
    ZipReaderBase& operator=(const ZipReaderBase&) = delete;

    // zlib's zalloc/zfree; `opaque` is the reader.
    static void* Alloc(void* opaque, unsigned count, unsigned size);
    static void Free(void* opaque, void* block);

protected:
    [[noreturn]] void ThrowError(int code) const;
    [[noreturn]] void ThrowZlibError(int zlibCode) const;

    std::vector<void*> blocks_;
    bool trackBlocks_ = true;
    std::string path_;  // of the open archive; empty when none
};

class ZipReader : public ZipReaderBase {
public:
    // Opens the archive and makes its first entry current. Throws ZipError.
    explicit ZipReader(const std::string& path);
    ~ZipReader() override;

    void Close();
    std::uint32_t EntryCount() const { return entryCount_; }
    std::int64_t BytesBeforeArchive() const { return bytesBefore_; }

    void GoToFirstFile();
    // 1 and the next entry current, else 0.
    int GoToNextFile();

    // Fills what is asked; the name, extra field and comment are cut to their buffers
    // (the name NUL-terminated when it fits). 0, or kZipErrNoCurrent.
    int GetCurrentFileInfo(ZipEntryInfo* info, char* name, std::size_t nameSize, void* extra,
                           std::size_t extraSize, char* comment, std::size_t commentSize) const;
    // The current entry's name as stored; "" without a current entry.
    std::string CurrentFileName() const;
    const ZipEntryInfo* CurrentInfo() const { return entryValid_ ? &entry_ : nullptr; }

    void OpenCurrentFile();
    // Bytes delivered (never more than the member's size still unread).
    int ReadCurrentFile(void* buffer, std::size_t length);
    // Throws kZipErrCrc when the member was read completely and its CRC-32 differs.
    void CloseCurrentFile();
    // Sets the extracted file's modification time to the current entry's time.
    bool SetExtractedFileTime(const std::string& extractedPath) const;

private:
    struct Member;
    void ReadAt(std::int64_t offset, void* out, std::size_t n);
    void LoadCurrentHeader();
    void DropMember();

    std::FILE* file_ = nullptr;
    std::int64_t fileSize_ = 0;
    std::uint32_t entryCount_ = 0;
    std::uint32_t centralSize_ = 0;
    std::uint32_t centralOffset_ = 0;
    std::uint16_t commentLength_ = 0;
    std::int64_t bytesBefore_ = 0;
    std::vector<std::uint8_t> central_;  // the whole central directory
    std::uint32_t entryIndex_ = 0;
    std::size_t entryPos_ = 0;  // of the current central header in central_
    bool entryValid_ = false;
    ZipEntryInfo entry_;
    std::unique_ptr<Member> member_;
};
