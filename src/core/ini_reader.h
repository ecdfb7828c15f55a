#pragma once
// Ini readers. IniCacheReader loads a whole file once into upper-cased maps and
// answers look-ups from them (one look-up per instrument when the store loads the
// marks); without caching it asks the profile functions each time. IniAccessor
// remembers a file and a default section and calls the profile functions.
//
// The cached form differs from the profile functions on purpose: a repeated
// section or key replaces the earlier one (the profile functions take the first),
// and values are not unquoted.
#include <memory>
#include <string>
#include <unordered_map>

class IniCacheReader {
public:
    explicit IniCacheReader(int caching);
    virtual ~IniCacheReader();
    IniCacheReader(const IniCacheReader&) = delete;
    IniCacheReader& operator=(const IniCacheReader&) = delete;

    // 1 loaded, 0 not (at once when not caching). Replaces any earlier content; a
    // missing, unreadable or oversized file leaves nothing loaded.
    int Load(const std::string& path);
    int ReadInt(const std::string& section, const std::string& key, int def, const std::string& path) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def,
                           const std::string& path) const;
    // Caching: sets the value in the maps (written by Save or the destructor);
    // otherwise writes the profile file at `path` directly. 1 done, 0 not.
    int WriteString(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& path);
    // The decimal number at the start of the text, ignoring a "//" comment after
    // the first character; 0 when there is none.
    static int ParseIntValue(const std::string& text);
    // Rewrites the whole file from the maps (upper-cased names, no comments).
    int Save();
    void Clear();

    bool IsLoaded() const { return sections_ != nullptr; }
    bool IsDirty() const { return dirty_; }

private:
    using KeyMap = std::unordered_map<std::string, std::string>;
    using SectionMap = std::unordered_map<std::string, std::unique_ptr<KeyMap>>;

    const std::string* Find(const std::string& section, const std::string& key, bool allowEmpty) const;

    std::unique_ptr<SectionMap> sections_;
    bool caching_;
    std::string path_;
    bool dirty_ = false;
};

class IniAccessor {
public:
    IniAccessor() = default;
    virtual ~IniAccessor() = default;

    void SetFileName(const std::string& name) { file_ = name; }
    void SetSection(const std::string& section) { section_ = section; }
    const std::string& FileName() const { return file_; }

    // A null section means the default section.
    int ReadInt(const char* key, int def, const char* section = nullptr) const;
    bool WriteInt(int value, const char* key, const char* section = nullptr) const;
    // Values longer than 999 GBK bytes are cut (the profile buffer of 1000).
    void ReadString(std::string& out, const char* key, const char* def = nullptr, const char* section = nullptr) const;

private:
    std::string file_;
    std::string section_;
};
