#pragma once
// Finds instruments in free text: whole runs of digits that are codes, and
// pieces of text that are names (blanks ignored). Filled once with every
// exchange instrument and, while the extended host is online, the Hong Kong ones.
#include <cstdint>
#include <map>
#include <vector>

#pragma pack(push, 1)
struct CodeFinderKey {
    std::uint8_t kind;      // 1 code, 2 name
    std::uint16_t length;
    char text[41];
};
struct CodeFinderHit {
    std::int16_t index;     // running index
    std::uint8_t zero;
    std::uint8_t reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(CodeFinderKey) == 44);
static_assert(sizeof(CodeFinderHit) == 5);

// Kind, then the text's bytes; the length takes no part.
struct CodeFinderKeyLess {
    bool operator()(const CodeFinderKey& a, const CodeFinderKey& b) const;
};

class CodeTextFinder {
public:
    CodeTextFinder() = default;
    virtual ~CodeTextFinder() = default;

    // Indexes are ignored; with names, the blank-free name is a key too. The
    // instrument added last wins a key.
    void AddInstrument(int runningIndex, int unused, int withNames);
    void ResetHits() { hits_.clear(); }
    // Flags: bit 0 codes, bit 1 names. Scans at `p` (text up to and including
    // `last`) and returns where the next scan starts.
    const char* ScanText(int flags, const char* p, const char* last);
    const std::vector<CodeFinderHit>& Hits() const { return hits_; }

private:
    void AddHit(const CodeFinderKey& key);

    std::vector<CodeFinderHit> hits_;
    std::map<CodeFinderKey, CodeFinderHit, CodeFinderKeyLess> keys_;
    std::vector<std::uint16_t> nameLengths_;
};

// Removes every blank in place.
void RemoveBlanks(char* text);

// The global finder, created and filled on first use; Reset drops it (the
// running indexes die with the store).
CodeTextFinder* GetCodeTextFinder();
void ResetCodeTextFinder();
extern CodeTextFinder* g_pCodeTextFinder;
