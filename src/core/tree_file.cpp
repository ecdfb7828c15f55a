#include "core/tree_file.h"

#include <algorithm>
#include <cstring>

#include "core/data_hooks.h"
#include "platform/paths.h"

namespace {

bool HasData(std::uint32_t type) { return type != 0 && type != 64; }

bool TypeInClass(std::uint32_t type, int cls) {
    switch (cls) {
    case 0: return type <= 63;
    case 64: return type >= 64 && type <= 127;
    case 256: return type <= 127;
    default: return static_cast<std::int64_t>(type) == cls;
    }
}

bool NameEquals(const char (&field)[64], const std::string& name) {
    const std::size_t n = strnlen(field, sizeof(field));
    return n == name.size() && std::memcmp(field, name.data(), n) == 0;
}

}  // namespace

RegistryFile::RegistryFile(const char* expectedHeader) : expected_(expectedHeader ? expectedHeader : "") { Reset(); }

RegistryFile::~RegistryFile() = default;

void RegistryFile::Reset() {
    std::memset(&header_, 0, sizeof(header_));
    nodes_.assign(kMaxNodes, RegistryNode{});
    nodes_[0].prev = nodes_[0].next = nodes_[0].parent = nodes_[0].firstChild = -1;
    data_.assign(kMaxNodes, {});
    status_ = kNotLoaded;
}

void RegistryFile::MakeEmpty() {
    Reset();
    std::memcpy(header_.text, expected_.data(), std::min<std::size_t>(expected_.size(), sizeof(header_.text) - 1));
    AddNode("Root", 0, nullptr, 0, -1, 0);
    status_ = 0;
}

int RegistryFile::Load(const char* path, int create) {
    std::string image;
    if (create || !path || !plat::ReadWholeFile(path, image)) {
        MakeEmpty();
        return 0;
    }
    Reset();
    const std::uint64_t size = image.size();
    auto refuse = [&](const char* why) {
        DataLog(std::string("tree file ") + path + ": " + why);
        Reset();
        return -1;
    };
    if (size < sizeof(RegistryHeader))
        return refuse("too short");
    std::memcpy(&header_, image.data(), sizeof(header_));
    const std::size_t textLen = strnlen(header_.text, sizeof(header_.text));
    if (textLen == sizeof(header_.text) || expected_ != std::string(header_.text, textLen))
        return refuse("header text");
    const std::uint64_t count = header_.recordCount;
    if (count < 1 || count > kMaxNodes || header_.nodesInUse > count ||
        static_cast<std::uint64_t>(header_.nodeTableOffset) + 100 * count > size)
        return refuse("node table");
    std::memcpy(nodes_.data(), image.data() + header_.nodeTableOffset, 100 * count);
    for (std::uint64_t i = 0; i < count; ++i)
        if (strnlen(nodes_[i].name, sizeof(nodes_[i].name)) == sizeof(nodes_[i].name))
            return refuse("node name");
    // Walk through first-child and next-sibling links; every node once, links in range.
    std::vector<bool> seen(count, false);
    std::vector<int> pending{0};
    bool dataOutside = false;
    auto linkOk = [&](std::int32_t l) { return l == -1 || (l >= 0 && static_cast<std::uint64_t>(l) < count); };
    while (!pending.empty()) {
        const int n = pending.back();
        pending.pop_back();
        if (seen[static_cast<std::size_t>(n)])
            return refuse("link cycle");
        seen[static_cast<std::size_t>(n)] = true;
        RegistryNode& node = nodes_[static_cast<std::size_t>(n)];
        if (!linkOk(node.next) || !linkOk(node.firstChild))
            return refuse("link out of range");
        node.dataRef = 0;
        if (HasData(node.type)) {
            const std::uint64_t end = static_cast<std::uint64_t>(header_.dataOffset) + node.offset + node.size;
            if (end <= size) {
                data_[static_cast<std::size_t>(n)].assign(
                    image.begin() + static_cast<std::ptrdiff_t>(end - node.size),
                    image.begin() + static_cast<std::ptrdiff_t>(end));
            } else {
                dataOutside = true;  // the walk goes on; the other values still load
            }
        }
        if (node.next != -1)
            pending.push_back(node.next);
        if (node.firstChild != -1)
            pending.push_back(node.firstChild);
        if (static_cast<int>(pending.size()) > kMaxPending)
            return refuse("tree too deep");
    }
    if (dataOutside) {
        DataLog(std::string("tree file ") + path + ": value data outside the file");
        status_ = kNotLoaded;
        return -1;
    }
    status_ = 0;
    return 0;
}

int RegistryFile::FindChild(const char* name, int parent, int typeClass) {
    if (!name || !NodeValid(parent))
        return -1;
    const std::string want(name);
    int c = nodes_[static_cast<std::size_t>(parent)].firstChild;
    // A sibling chain never visits more nodes than there are.
    for (int steps = 0; NodeValid(c) && steps < NodesInUse(); ++steps) {
        const RegistryNode& n = nodes_[static_cast<std::size_t>(c)];
        if (NameEquals(n.name, want) && TypeInClass(n.type, typeClass))
            return c;
        c = n.next;
    }
    return -1;
}

int RegistryFile::FindNode(const char* path) {
    if (!path || !*path)
        return -1;
    std::vector<std::string> parts;
    std::string cur;
    const std::size_t len = strnlen(path, 4096);
    for (std::size_t i = 0; i <= len; ++i) {
        if (i == len || path[i] == '\\') {
            if (!cur.empty()) {
                if (cur.size() >= kNameSize || parts.size() >= kMaxPathParts)
                    return -1;
                parts.push_back(cur);
            }
            cur.clear();
        } else {
            cur += path[i];
        }
    }
    if (parts.empty())
        return -1;
    const bool key = path[len - 1] == '\\';
    int node = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        node = FindChild(parts[i].c_str(), node, last && !key ? 64 : 0);
        if (node < 0)
            return -1;
    }
    return node;
}

int RegistryFile::GetValue(const char* path, void* buffer, int size) {
    if (status_ != 0 || !buffer)
        return -1;
    const int n = FindNode(path);
    if (n < 0)
        return -1;
    const RegistryNode& node = nodes_[static_cast<std::size_t>(n)];
    if (!HasData(node.type))
        return -1;
    const std::vector<std::uint8_t>& d = data_[static_cast<std::size_t>(n)];
    const int have = static_cast<int>(d.size());
    const int copy = std::min(size, have);
    if (copy > 0)
        std::memcpy(buffer, d.data(), static_cast<std::size_t>(copy));
    if ((node.type == 3 || node.type == 67) && size >= 1)
        static_cast<char*>(buffer)[std::min(have, size - 1)] = '\0';
    return 0;
}

int RegistryFile::AddNode(const char* name, int type, const void* data, int size, int parent, int /*flag*/) {
    const int slot = static_cast<int>(header_.nodesInUse);
    if (slot >= kMaxNodes)
        return -1;
    RegistryNode& n = nodes_[static_cast<std::size_t>(slot)];
    n = RegistryNode{};
    n.prev = n.next = n.firstChild = -1;
    n.parent = parent;
    n.type = static_cast<std::uint32_t>(type);
    if (name)
        std::memcpy(n.name, name, std::min<std::size_t>(strnlen(name, kNameSize - 1), kNameSize - 1));
    n.inUse = 1;
    if (data && size > 0) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        data_[static_cast<std::size_t>(slot)].assign(p, p + size);
        n.size = static_cast<std::uint32_t>(size);
    }
    header_.nodesInUse = static_cast<std::uint32_t>(slot + 1);
    if (header_.recordCount < header_.nodesInUse)
        header_.recordCount = header_.nodesInUse;
    if (parent >= 0 && parent < slot) {
        RegistryNode& p = nodes_[static_cast<std::size_t>(parent)];
        n.next = p.firstChild;
        if (p.firstChild >= 0)
            nodes_[static_cast<std::size_t>(p.firstChild)].prev = slot;
        p.firstChild = slot;
    }
    return slot;
}
