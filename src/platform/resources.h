#pragma once
// Resources: bitmaps, icons, cursors and texts found by name or number in a
// resource module. Module 0 is the program itself, whose resources are compiled
// in (src/res/ registers them at start-up). Other modules are resource-pack files
// of ours loaded by file name from the program folder (the skin library
// "skinpak.dll" and its variants keep their names, but hold a pack, not code).
//
// Pack format (little-endian), written by WriteResourcePack:
//   header    "QRPK" | u32 version (1) | u32 entry count
//   entries   u16 type | u16 flags (bit 0: named) | u32 id | u32 extra
//             | u32 payload offset (from file start) | u32 payload size
//             | u16 name length | name bytes (UTF-8, absent when not named)
//   payloads  raw bytes: PNG or BMP for bitmaps, icons and cursors (extra holds
//             a cursor's hot spot as x | y << 16), UTF-8 or GBK bytes for texts.
// Names compare without regard to ASCII case, as resource names do.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/types.h"

namespace plat {

// Resource types (the Win32 numbers).
inline constexpr WORD RT_CURSOR = 1;
inline constexpr WORD RT_BITMAP = 2;
inline constexpr WORD RT_ICON = 3;
inline constexpr WORD RT_MENU = 4;
inline constexpr WORD RT_DIALOG = 5;
inline constexpr WORD RT_STRING = 6;
inline constexpr WORD RT_RCDATA = 10;
inline constexpr WORD RT_GROUP_ICON = 14;
inline constexpr WORD RT_HTML = 23;  // the skin library's text resources

// A resource name or number (MAKEINTRESOURCE). A name "#123" is the number 123.
struct ResId {
    std::string name;
    unsigned id = 0;
    ResId() = default;
    ResId(unsigned number) : id(number) {}  // NOLINT: reads like the original calls
    ResId(int number) : id(static_cast<unsigned>(number)) {}
    ResId(const char* n);
    ResId(std::string_view n);
    ResId(const std::string& n) : ResId(std::string_view(n)) {}
    bool IsNamed() const { return !name.empty(); }
    bool IsNull() const { return name.empty() && id == 0; }
    std::string ToString() const;  // the name, or "#id"
};

using ResModule = std::intptr_t;  // 0 = the program, -1 = failure
inline constexpr ResModule kProgramModule = 0;
inline constexpr ResModule kNoModule = -1;

// ---- Modules ------------------------------------------------------------------
// Folder where pack files are looked for; default: the folder of the running program.
void SetResourceFolder(const std::string& folder);
std::string GetResourceFolder();
// Loads a pack by file name (found without regard to case in the resource folder)
// or by path. Returns kNoModule when missing or malformed. Loading the same file
// twice returns the same module.
ResModule LoadResourceModule(const std::string& fileName);
bool FreeResourceModule(ResModule m);
// The module used by loads that name none (AfxSetResourceHandle semantics).
ResModule SetResourceModule(ResModule m);  // returns the previous one
ResModule GetResourceModule();

// Switches the current module for a scope (the loaders of the skin bitmaps).
class ResourceModuleScope {
public:
    explicit ResourceModuleScope(ResModule m) : old_(SetResourceModule(m)) {}
    ~ResourceModuleScope() { SetResourceModule(old_); }
    ResourceModuleScope(const ResourceModuleScope&) = delete;
    ResourceModuleScope& operator=(const ResourceModuleScope&) = delete;

private:
    ResModule old_;
};

// ---- Program resources (compiled in) ----------------------------------------
void RegisterResource(WORD type, const ResId& id, std::vector<std::uint8_t> bytes, std::uint32_t extra = 0);
void RegisterResource(WORD type, const ResId& id, std::string_view bytes, std::uint32_t extra = 0);
// A bitmap drawn by code (kept as PNG).
void RegisterBitmap(const ResId& id, const Bitmap& bmp);
void UnregisterResource(WORD type, const ResId& id);

// ---- Lookup -----------------------------------------------------------------------
// The raw bytes, or nullptr. A lookup in the program module does not fall back to
// a pack; a lookup in a pack falls back to the program when missing there.
const std::vector<std::uint8_t>* FindResource(ResModule m, const ResId& id, WORD type);
bool HasResource(ResModule m, const ResId& id, WORD type);
// Type 23 and RCDATA texts as stored (no conversion).
std::string LoadTextResource(ResModule m, const ResId& id, WORD type = RT_HTML);

// Bitmaps: empty when missing, unless placeholder art is registered for the name.
Bitmap LoadBitmapResource(ResModule m, const ResId& id);
Bitmap LoadBitmapResource(const ResId& id);  // current module
Icon LoadIconResource(ResModule m, const ResId& id);
Icon LoadCursorResource(ResModule m, const ResId& id);

// ---- Placeholder art ------------------------------------------------------------
// Declares the size that placeholder art for a missing named bitmap is drawn at.
void SetPlaceholderSize(const ResId& id, Size size);
void ClearPlaceholders();
// Art of our own: a bevelled tile with a pattern derived from the name, so that
// different missing bitmaps look different and the same one looks the same.
Bitmap PlaceholderBitmap(const ResId& id, Size size);

// ---- Packs ------------------------------------------------------------------------
struct PackEntry {
    WORD type = RT_BITMAP;
    ResId id;
    std::uint32_t extra = 0;
    std::vector<std::uint8_t> bytes;
};
// Written to a temporary file and renamed over the target.
bool WriteResourcePack(const std::string& path, const std::vector<PackEntry>& entries);
bool ReadResourcePack(const std::string& path, std::vector<PackEntry>* entries);

}  // namespace plat
