// Resource modules: the compiled-in program resources and resource-pack files.
#include "platform/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "platform/bitmap.h"

namespace plat {

namespace fs = std::filesystem;

ResId::ResId(const char* n) : ResId(std::string_view(n ? n : "")) {}

// A '#' followed only by ASCII digits becomes a number: "#123" gives id 123 and an empty name, and
// "#007" gives 7. "#" alone and "#12a" stay names, while "#0" ends up as the null id.
ResId::ResId(std::string_view n) {
    if (n.size() > 1 && n[0] == '#' && std::all_of(n.begin() + 1, n.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        id = static_cast<unsigned>(std::stoul(std::string(n.substr(1))));
        return;
    }
    name = std::string(n);
}

std::string ResId::ToString() const { return IsNamed() ? name : "#" + std::to_string(id); }

namespace {

// The text both resource maps are searched by: bitmap 101 gives "2:#101" and a bitmap named "logo"
// gives "2:LOGO". Only a to z are folded, so other bytes of a UTF-8 name must match exactly.
// Inserts, lookups and erasures must all build their key here, or an entry would be stored but not
// found.
std::string Key(WORD type, const ResId& id) {
    std::string k = std::to_string(type) + ":";
    if (!id.IsNamed()) return k + "#" + std::to_string(id.id);
    for (char c : id.name) k += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return k;
}

// Type 0 stands in for the resource type, since placeholder sizes are held in a map of their own
// and depend on the name alone. The same text also seeds the pattern in PlaceholderBitmap.
std::string PlaceholderKey(const ResId& id) { return Key(0, id); }

struct Item {
    std::vector<std::uint8_t> bytes;
    std::uint32_t extra = 0;
};

struct Module {
    std::string path;
    int refs = 0;
    std::map<std::string, Item> items;
};

// State shared by the functions below and guarded by mu. The mutex is not recursive, so a function
// holding it must not call another one that locks; helpers such as FindItem take the registry as
// an argument and leave locking to the caller.
struct Registry {
    std::mutex mu;
    std::map<std::string, Item> program;
    std::map<ResModule, Module> packs;
    ResModule next = 1;
    ResModule current = kProgramModule;
    std::string folder;
    std::map<std::string, Size> placeholders;
};

Registry& Reg() {
    // It is not deleted either, so destructors of other static objects can still reach it at exit.
    static Registry* r = new Registry;  // alive for registrations during static initialisation
    return *r;
}

std::string ExeFolder() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current directory takes the place of the program's folder.
    return ec ? std::string(".") : p.parent_path().string();
}

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12. Bits above the low 16
// are dropped.
void PutU16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// Cursor over a pack's bytes. A read past the end returns 0, clears ok and leaves pos where it
// was, so several fields can be read in a row and ok tested once afterwards. Because pos moves
// only after a successful check, it stays within the buffer as long as callers check their own
// skips.
struct Reader {
    const std::vector<std::uint8_t>& b;
    std::size_t pos = 0;
    bool ok = true;
    std::uint32_t U16() {
        if (pos + 2 > b.size()) {
            ok = false;
            return 0;
        }
        std::uint32_t v = b[pos] | (b[pos + 1] << 8);
        pos += 2;
        return v;
    }
    std::uint32_t U32() {
        // Read in a statement of its own because the operands of | may be evaluated in either
        // order, which could swap the two halves.
        std::uint32_t lo = U16();
        return lo | (U16() << 16);
    }
};

constexpr char kMagic[4] = {'Q', 'R', 'P', 'K'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint16_t kNamed = 1;

bool ParsePack(const std::vector<std::uint8_t>& bytes, std::vector<PackEntry>* out) {
    // 12 bytes are the magic, the version and the count, so the header reads below cannot run out
    // of data.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, 4) != 0) return false;
    Reader r{bytes, 4};
    if (r.U32() != kVersion) return false;
    const std::uint32_t count = r.U32();
    // Each entry takes at least 22 bytes of directory.
    if (count > (bytes.size() - 12) / 22) return false;
    // A bad header leaves the caller's vector untouched; a failure from here on leaves it with the
    // entries parsed so far.
    out->clear();
    out->reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PackEntry e;
        e.type = static_cast<WORD>(r.U16());
        const std::uint32_t flags = r.U16();
        const std::uint32_t id = r.U32();
        e.extra = r.U32();
        const std::uint32_t off = r.U32();
        const std::uint32_t size = r.U32();
        const std::uint32_t nameLen = r.U16();
        // One test of ok covers the seven fixed fields above. The name length is compared with
        // what remains, which cannot wrap because pos is at most the buffer size.
        if (!r.ok || nameLen > bytes.size() - r.pos) return false;
        // The flag decides which field counts: a named entry ignores the number. An empty name is
        // refused, since the entry would otherwise read as an unnamed one with id 0.
        if (flags & kNamed) {
            e.id.name.assign(reinterpret_cast<const char*>(bytes.data() + r.pos), nameLen);
            if (e.id.name.empty()) return false;
        } else {
            e.id.id = id;
        }
        r.pos += nameLen;
        // Written as a subtraction so that off + size cannot overflow. With 100 bytes, offset 90
        // and size 10 pass, while offset 90 and size 11 fail. An offset of exactly 100 is allowed
        // for an empty payload.
        if (off > bytes.size() || size > bytes.size() - off) return false;
        e.bytes.assign(bytes.begin() + off, bytes.begin() + off + size);
        out->push_back(std::move(e));
    }
    return true;
}

bool ReadAll(const std::string& path, std::vector<std::uint8_t>* out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

// The file of that name in the folder, matched without regard to case.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    std::error_code ec;
    fs::path exact = fs::path(folder) / name;
    // An exact match wins and saves scanning the folder. Otherwise the first regular file in
    // directory order whose name is equal after ASCII folding is taken, so with two such files the
    // choice depends on the file system.
    if (fs::is_regular_file(exact, ec)) return exact.string();
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    const std::string want = lower(name);
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (lower(it->path().filename().string()) == want && it->is_regular_file(ec)) return it->path().string();
    return {};
}

// The caller must hold the registry lock, and must copy what it needs or accept that the pointer
// lasts only while the entry does. An unknown or freed module handle also ends in the program's
// resources, not in a failure.
const Item* FindItem(Registry& reg, ResModule m, const std::string& key) {
    if (m != kProgramModule) {
        auto mod = reg.packs.find(m);
        if (mod != reg.packs.end()) {
            auto it = mod->second.items.find(key);
            if (it != mod->second.items.end()) return &it->second;
        }
    }
    auto it = reg.program.find(key);
    return it == reg.program.end() ? nullptr : &it->second;
}

std::uint32_t Fnv(const std::string& s) {
    std::uint32_t h = 2166136261u;
    // Taken as unsigned char so that bytes above 127 are not sign-extended into the high bits. The
    // multiplication wraps at 32 bits, which unsigned arithmetic defines.
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace

// ---- Modules --------------------------------------------------------------------------

void SetResourceFolder(const std::string& folder) {
    std::lock_guard lock(Reg().mu);
    Reg().folder = folder;
}

std::string GetResourceFolder() {
    std::lock_guard lock(Reg().mu);
    return Reg().folder.empty() ? ExeFolder() : Reg().folder;
}

ResModule LoadResourceModule(const std::string& fileName) {
    if (fileName.empty()) return kNoModule;
    // A name with a slash is used as a path as it stands; only a bare file name is searched for in
    // the resource folder. GetResourceFolder takes the lock itself, so this must run before the
    // lock below.
    std::string path = fileName.find('/') != std::string::npos ? fileName : FindInFolder(GetResourceFolder(), fileName);
    if (path.empty()) return kNoModule;
    std::error_code ec;
    // The canonical path identifies the module, so different spellings of one path share a handle
    // and its count.
    const std::string canon = fs::weakly_canonical(path, ec).string();
    {
        std::lock_guard lock(Reg().mu);
        for (auto& [h, mod] : Reg().packs)
            if (mod.path == canon) {
                ++mod.refs;
                return h;
            }
    }
    // Reading and parsing happen without the lock, so lookups in other threads do not wait for the
    // disk.
    std::vector<std::uint8_t> bytes;
    std::vector<PackEntry> entries;
    if (!ReadAll(path, &bytes) || !ParsePack(bytes, &entries)) return kNoModule;
    Module mod;
    mod.path = canon;
    mod.refs = 1;
    // If two entries have the same key, for example "Logo" and "LOGO" of one type, the later one
    // wins.
    for (PackEntry& e : entries) mod.items[Key(e.type, e.id)] = Item{std::move(e.bytes), e.extra};
    std::lock_guard lock(Reg().mu);
    // Handles count up from 1 and are not reused, so a handle kept after its module was freed does
    // not come to mean another pack.
    const ResModule h = Reg().next++;
    Reg().packs.emplace(h, std::move(mod));
    return h;
}

bool FreeResourceModule(ResModule m) {
    std::lock_guard lock(Reg().mu);
    auto it = Reg().packs.find(m);
    if (it == Reg().packs.end()) return false;
    // Each successful load needs one free; the items go away with the last one. A current module
    // that disappears is replaced by the program. The program itself is not in packs, so freeing
    // it returns false.
    if (--it->second.refs <= 0) {
        Reg().packs.erase(it);
        if (Reg().current == m) Reg().current = kProgramModule;
    }
    return true;
}

ResModule SetResourceModule(ResModule m) {
    std::lock_guard lock(Reg().mu);
    const ResModule old = Reg().current;
    // The handle is stored unchecked and no reference is taken, so the caller has to keep the
    // module loaded while it is current.
    Reg().current = m;
    return old;
}

ResModule GetResourceModule() {
    std::lock_guard lock(Reg().mu);
    return Reg().current;
}

// ---- Program resources ------------------------------------------------------------------

void RegisterResource(WORD type, const ResId& id, std::vector<std::uint8_t> bytes, std::uint32_t extra) {
    std::lock_guard lock(Reg().mu);
    // Registering the same key again replaces the earlier bytes and extra value.
    Reg().program[Key(type, id)] = Item{std::move(bytes), extra};
}

void RegisterResource(WORD type, const ResId& id, std::string_view bytes, std::uint32_t extra) {
    RegisterResource(type, id, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), extra);
}

void RegisterBitmap(const ResId& id, const Bitmap& bmp) { RegisterResource(RT_BITMAP, id, bmp.EncodePng()); }

void UnregisterResource(WORD type, const ResId& id) {
    std::lock_guard lock(Reg().mu);
    Reg().program.erase(Key(type, id));
}

// ---- Lookup ----------------------------------------------------------------------------------

const std::vector<std::uint8_t>* FindResource(ResModule m, const ResId& id, WORD type) {
    std::lock_guard lock(Reg().mu);
    const Item* it = FindItem(Reg(), m, Key(type, id));
    // The pointer outlives the lock. Map nodes do not move when others are added, so it stays good
    // until this entry is replaced or unregistered or its module is freed.
    return it ? &it->bytes : nullptr;
}

bool HasResource(ResModule m, const ResId& id, WORD type) { return FindResource(m, id, type) != nullptr; }

std::string LoadTextResource(ResModule m, const ResId& id, WORD type) {
    const auto* b = FindResource(m, id, type);
    // A missing text and an empty one both give an empty string; HasResource tells them apart.
    return b ? std::string(b->begin(), b->end()) : std::string();
}

Bitmap LoadBitmapResource(ResModule m, const ResId& id) {
    Bitmap bmp;
    if (id.IsNull()) return bmp;
    std::vector<std::uint8_t> bytes;
    std::optional<Size> placeholder;
    {
        std::lock_guard lock(Reg().mu);
        // Copied under the lock, so that decoding can run after it is released, even if another
        // thread frees the module meanwhile.
        if (const Item* it = FindItem(Reg(), m, Key(RT_BITMAP, id))) bytes = it->bytes;
        auto p = Reg().placeholders.find(PlaceholderKey(id));
        if (p != Reg().placeholders.end()) placeholder = p->second;
    }
    // Bytes that are present but fail to decode are treated like a missing bitmap and also lead to
    // the placeholder.
    if (!bytes.empty() && bmp.LoadFromMemory(bytes.data(), bytes.size())) return bmp;
    if (placeholder) return PlaceholderBitmap(id, *placeholder);
    return Bitmap();
}

Bitmap LoadBitmapResource(const ResId& id) { return LoadBitmapResource(GetResourceModule(), id); }

namespace {
Icon LoadIconLike(ResModule m, const ResId& id, std::initializer_list<WORD> types) {
    Icon ic;
    // Types are tried in the order given, and one that is missing or does not decode passes on to
    // the next. For icons a group entry therefore comes before a plain one.
    for (WORD t : types) {
        std::vector<std::uint8_t> bytes;
        std::uint32_t extra = 0;
        {
            std::lock_guard lock(Reg().mu);
            const Item* it = FindItem(Reg(), m, Key(t, id));
            if (!it) continue;
            bytes = it->bytes;
            extra = it->extra;
        }
        if (ic.image.LoadFromMemory(bytes.data(), bytes.size())) {
            ic.image.SetHasAlpha(true);
            // x is in the low half and y in the high half: 0x00050003 gives the point (3, 5).
            ic.hotSpot = Point{static_cast<int>(extra & 0xFFFF), static_cast<int>(extra >> 16)};
            return ic;
        }
    }
    return ic;
}
}  // namespace

Icon LoadIconResource(ResModule m, const ResId& id) { return LoadIconLike(m, id, {RT_GROUP_ICON, RT_ICON}); }
Icon LoadCursorResource(ResModule m, const ResId& id) { return LoadIconLike(m, id, {RT_CURSOR}); }

// ---- Placeholder art -------------------------------------------------------------------------

void SetPlaceholderSize(const ResId& id, Size size) {
    std::lock_guard lock(Reg().mu);
    Reg().placeholders[PlaceholderKey(id)] = size;
}

void ClearPlaceholders() {
    std::lock_guard lock(Reg().mu);
    Reg().placeholders.clear();
}

Bitmap PlaceholderBitmap(const ResId& id, Size size) {
    Bitmap b;
    if (!b.Create(size.cx, size.cy)) return b;
    const std::uint32_t h = Fnv(PlaceholderKey(id));  // names without regard to case
    // A muted face colour and a darker stripe colour from the name.
    const int r = 120 + static_cast<int>(h & 0x3F), g = 120 + static_cast<int>((h >> 6) & 0x3F),
              bl = 120 + static_cast<int>((h >> 12) & 0x3F);
    const COLORREF face = RGB(r, g, bl), stripe = RGB(r * 3 / 4, g * 3 / 4, bl * 3 / 4);
    // Bits 18 and 19 give a stripe spacing of 4 to 7 pixels; the three colours use bits 0 to 17,
    // six each. Channels run from 120 to 183 and their stripes from 90 to 137, so the stripe is
    // darker in each channel.
    const int period = 4 + static_cast<int>((h >> 18) & 3);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) b.SetPixel(x, y, ((x + y) % period == 0) ? stripe : face);
    // A raised bevel, so buttons made of it still read as buttons.
    for (int x = 0; x < size.cx; ++x) {
        b.SetPixel(x, 0, RGB(255, 255, 255));
        b.SetPixel(x, size.cy - 1, RGB(64, 64, 64));
    }
    // Drawn after the rows, so the columns decide the shared corners: bottom left is white and top
    // right is dark.
    for (int y = 0; y < size.cy; ++y) {
        b.SetPixel(0, y, RGB(255, 255, 255));
        b.SetPixel(size.cx - 1, y, RGB(64, 64, 64));
    }
    return b;
}

// ---- Packs ------------------------------------------------------------------------------------

bool WriteResourcePack(const std::string& path, const std::vector<PackEntry>& entries) {
    std::vector<std::uint8_t> dir;
    std::size_t dirSize = 12;
    // The directory's full size is needed first because offsets count from the file start. A
    // numbered entry of 100 bytes and then one named "LOGO" make 12 + 22 + 26 = 60, so their
    // payloads start at 60 and 160.
    for (const PackEntry& e : entries) dirSize += 22 + (e.id.IsNamed() ? e.id.name.size() : 0);
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kVersion);
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    std::size_t off = dirSize;
    for (const PackEntry& e : entries) {
        // An id without name or number, or a name too long for its 16-bit length, fails the whole
        // pack before any file is opened.
        if (e.id.IsNull() || e.id.name.size() > 0xFFFF) return false;
        PutU16(out, e.type);
        PutU16(out, e.id.IsNamed() ? kNamed : 0);
        PutU32(out, e.id.IsNamed() ? 0 : e.id.id);
        PutU32(out, e.extra);
        PutU32(out, static_cast<std::uint32_t>(off));
        PutU32(out, static_cast<std::uint32_t>(e.bytes.size()));
        PutU16(out, e.id.IsNamed() ? static_cast<std::uint32_t>(e.id.name.size()) : 0);
        if (e.id.IsNamed()) out.insert(out.end(), e.id.name.begin(), e.id.name.end());
        off += e.bytes.size();
    }
    // Must follow the same order as the loop above, which worked out the offsets by adding up
    // these sizes.
    for (const PackEntry& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    // Placed beside the target, so that the rename stays within one file system.
    const std::string tmp = path + ".tmp~";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        if (!f) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

bool ReadResourcePack(const std::string& path, std::vector<PackEntry>* entries) {
    std::vector<std::uint8_t> bytes;
    // A null vector is refused before the file is touched.
    return entries && ReadAll(path, &bytes) && ParsePack(bytes, entries);
}

}  // namespace plat
