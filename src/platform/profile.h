#pragma once
// Profile (ini) files with the Windows profile-function semantics, on GBK files.
// Names and values are UTF-8 here and GBK in the file.
//
// - "[section]" lines open sections, "key=value" lines hold values; lines are
//   trimmed (blanks and tabs), lines starting with ';' are comments. Anything else
//   (lines without '=', keys before the first section) is kept but never matches.
// - Names given to these functions are trimmed the same way.
// - Section and key names match ASCII-case-insensitively; the first match in file
//   order wins (a section that appears twice is searched in order).
// - A value read has one pair of surrounding quotes ("..." or '...') removed.
// - File names resolve case-insensitively ('\\' or '/' separators): an existing
//   variant of the name is the file, a new file keeps the given spelling.
// - A missing or unreadable file reads as empty: every read gives its default.
// - Writes change only the lines they concern; every other byte of the file
//   (comments, unknown lines, line ends) survives. The new content goes to a
//   temporary file in the same folder that is renamed over the old one; a missing
//   file is created by the first write (its folder must exist).
// - Reads are served from a cache that our own writes keep current and that is
//   reloaded when another writer changes the file's size, time or identity.
//
// All functions are thread-safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// Longest profile file we read (bigger files read as empty and refuse writes).
inline constexpr std::size_t kMaxProfileFileBytes = 64u << 20;

// The value, or `def` when the file, section or key is missing. The result's GBK
// form fits in bufBytes-1 bytes: longer values are cut on a character boundary
// (bufBytes 0 gives ""). Like the Windows function, trailing blanks of `def` are
// dropped and an empty `key` reads as the default.
std::string GetProfileString(const std::string& file, std::string_view section, std::string_view key,
                             std::string_view def, std::size_t bufBytes = 4096);

// The value uncut, or nullopt when the key is missing (to tell "key=" from no key).
std::optional<std::string> FindProfileString(const std::string& file, std::string_view section,
                                             std::string_view key);

// The decimal number at the start of the value (after blanks, with an optional
// sign; 0 when there are no digits, clamped to the int range), or `def` when the key
// is missing or its value is empty.
int GetProfileInt(const std::string& file, std::string_view section, std::string_view key, int def);

// Sets key=value (value in UTF-8, written as GBK), adding the section and key when
// missing; a null value deletes the key. False when the file cannot be written, the
// file is too big, or a name or the value would break the line structure (line
// ends in any of them, '=' or a leading '[' or ';' in the key, ']' in the
// section, empty section or key). Deleting from a missing file succeeds without
// creating it.
bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        const char* valueOrNull);
inline bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                               const std::string& value) {
    return WriteProfileString(file, section, key, value.c_str());
}

// Removes every section of that name with all its lines.
bool DeleteProfileSection(const std::string& file, std::string_view section);

// The key=value pairs of the section in file order (values as GetProfileString
// gives them, uncut). Duplicate keys are all listed, as Windows does.
std::vector<std::pair<std::string, std::string>> GetProfileSection(const std::string& file,
                                                                   std::string_view section);

// The section names in file order, each name once (first spelling).
std::vector<std::string> GetProfileSectionNames(const std::string& file);

// Binary values as the Windows struct functions store them: two upper-case hex
// digits per byte, then two for the checksum (sum of the bytes mod 256).
// GetProfileStruct fills `data` only when the value has exactly the right length,
// valid hex and a matching checksum; otherwise `data` is left alone and the result
// is false. A null `data` in WriteProfileStruct deletes the key.
bool GetProfileStruct(const std::string& file, std::string_view section, std::string_view key, void* data,
                      std::size_t size);
bool WriteProfileStruct(const std::string& file, std::string_view section, std::string_view key,
                        const void* data, std::size_t size);

// Profile text held in memory (a file that is not on disk as it is read, such
// as a deciphered one), read with the rules of the functions above.
class ProfileText {
public:
    ProfileText();  // empty: every read gives its default
    explicit ProfileText(std::string_view gbkBytes);

    std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                          std::size_t bufBytes = 4096) const;
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    int GetInt(std::string_view section, std::string_view key, int def) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> impl_;
};

// Drops every cached file (tests and benchmarks that want cold reads).
void ClearProfileCache();

// Number of times this process replaced a profile file (each write that changed a
// file renames one temporary file over it). Tests and benchmarks count rewrites.
std::uint64_t ProfileReplaceCount();

// A batch of writes to one file that reaches the disk in one replacement. The
// writes are checked as they are queued (the same rules as WriteProfileString:
// a refused one returns false and is not queued) and applied in order by
// Commit, to the file's content at that moment: keys that the batch does not
// touch, comments and unknown lines survive as with single writes, also when
// another writer changed them since the session began. Nothing is written
// before Commit; a session destroyed without it writes nothing.
class ProfileWriteSession {
public:
    explicit ProfileWriteSession(std::string file);
    ProfileWriteSession(const ProfileWriteSession&) = delete;
    ProfileWriteSession& operator=(const ProfileWriteSession&) = delete;

    const std::string& file() const { return file_; }

    // As WriteProfileString: a null value deletes the key.
    bool WriteString(std::string_view section, std::string_view key, const char* valueOrNull);
    bool WriteString(std::string_view section, std::string_view key, const std::string& value) {
        return WriteString(section, key, value.c_str());
    }
    // Decimal text.
    bool WriteInt(std::string_view section, std::string_view key, long long value);
    // As WriteProfileStruct.
    bool WriteStruct(std::string_view section, std::string_view key, const void* data, std::size_t size);
    // As DeleteProfileSection.
    bool DeleteSection(std::string_view section);

    // Writes queued and not yet committed.
    std::size_t Pending() const { return ops_.size(); }
    // Applies the queued writes and replaces the file once (not at all when the
    // content stays the same; a batch of deletions leaves a missing file missing).
    // The queue is emptied either way. False, with the reason, when the file
    // cannot be read or written.
    bool Commit(std::string* error = nullptr);

private:
    struct Op {
        enum Kind { kSet, kDeleteKey, kDeleteSection } kind;
        std::string section, key, gbkValue;
    };
    std::string file_;
    std::vector<Op> ops_;
};

}  // namespace plat
