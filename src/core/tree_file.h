#pragma once
// Registry-format tree files ("Registry ver:1.0 (1999-9-28)"): the system block
// files "hq_cache\block_gn.dat", "block_fg.dat", "block_zs.dat". Loaded whole; values
// are looked up by backslash-separated paths. The host delivers these files, so
// every count, link, offset and size is checked and a bad file is refused
// (status 0xFFFF).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct RegistryHeader {
    char text[64];
    std::uint32_t nodeTableOffset;
    std::uint32_t dataOffset;
    std::uint32_t recordCount;
    std::uint32_t unused76;
    std::uint32_t nodesInUse;
};
struct RegistryNode {
    char name[64];
    std::uint32_t type;     // bit 6: value; low bits: 0 no data, 3 text
    std::uint32_t dataRef;  // unused in the file
    std::uint32_t size;
    std::uint32_t offset;   // relative to the value-data area
    std::int32_t prev;
    std::int32_t next;
    std::int32_t parent;
    std::int32_t firstChild;
    std::uint16_t inUse;
    std::uint16_t pad98;
};
#pragma pack(pop)
static_assert(sizeof(RegistryHeader) == 84);
static_assert(offsetof(RegistryHeader, nodeTableOffset) == 64);
static_assert(offsetof(RegistryHeader, dataOffset) == 68);
static_assert(offsetof(RegistryHeader, recordCount) == 72);
static_assert(offsetof(RegistryHeader, nodesInUse) == 80);
static_assert(sizeof(RegistryNode) == 100);
static_assert(offsetof(RegistryNode, type) == 64);
static_assert(offsetof(RegistryNode, size) == 72);
static_assert(offsetof(RegistryNode, offset) == 76);
static_assert(offsetof(RegistryNode, prev) == 80);
static_assert(offsetof(RegistryNode, next) == 84);
static_assert(offsetof(RegistryNode, parent) == 88);
static_assert(offsetof(RegistryNode, firstChild) == 92);
static_assert(offsetof(RegistryNode, inUse) == 96);

inline constexpr const char* kBlockFileHeader = "Registry ver:1.0 (1999-9-28)";

class RegistryFile {
public:
    static constexpr int kMaxNodes = 4096;
    static constexpr int kMaxPathParts = 6;
    static constexpr int kNameSize = 64;
    static constexpr int kMaxPending = 32;
    static constexpr std::uint16_t kNotLoaded = 0xFFFF;

    explicit RegistryFile(const char* expectedHeader);
    virtual ~RegistryFile();

    int Load(const char* path, int create);
    int GetValue(const char* path, void* buffer, int size);
    int FindNode(const char* path);
    int FindChild(const char* name, int parent, int typeClass);
    int AddNode(const char* name, int type, const void* data, int size, int parent, int flag);

    std::uint16_t Status() const { return status_; }
    int NodesInUse() const { return static_cast<int>(header_.nodesInUse); }

private:
    void Reset();
    void MakeEmpty();
    bool NodeValid(int n) const { return n >= 0 && n < static_cast<int>(header_.nodesInUse); }

    RegistryHeader header_{};
    std::vector<RegistryNode> nodes_;
    std::vector<std::vector<std::uint8_t>> data_;
    std::uint16_t status_ = kNotLoaded;
    std::string expected_;
};
