/*
 * Reads and writes dBASE III tables through a caller-held handle that keeps one row in memory.
 * Opening parses the header into field offsets, and these offsets are what the field getters and
 * setters use to cut or patch the row buffer. Reading a record fills that buffer, staging a field
 * changes only the buffer, and nothing reaches the file until the row is written. A new row is
 * therefore blanked, staged field by field and then appended. Stepping goes through the same
 * record read, so it replaces whatever was staged.
 */
#include "libs/dbf/dbf.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/paths.h"

namespace {

constexpr int kHeaderSize = 32;
constexpr int kFieldDescSize = 32;
constexpr std::uint8_t kGbkDriver = 0x7A;  // code page 936

std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Bytes are little-endian; each is widened to unsigned 32 bits first, because shifting a promoted
// int by 24 could run into its sign bit.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void PutU16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

bool IsNumeric(char type) { return type == 'N' || type == 'F'; }

// Fills three bytes with year, month and day. tm_year counts from 1900, so 2024 is stored as 124;
// tm_mon starts at 0, hence the +1.
void StampDate(unsigned char* p) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    p[0] = static_cast<unsigned char>(tm.tm_year % 256);
    p[1] = static_cast<unsigned char>(tm.tm_mon + 1);
    p[2] = static_cast<unsigned char>(tm.tm_mday);
}

bool ValidFields(const std::vector<DbfField>& fields) {
    if (fields.empty() || fields.size() > 255)
        return false;
    // Starts at 1 for the deletion flag that precedes the fields in each row; the sum has to fit
    // the header's 16-bit record length.
    long total = 1;
    for (const DbfField& f : fields) {
        if (f.name.empty() || f.name.size() > 10 || f.width < 1 || f.width > 254 || f.decimals < 0 ||
            f.decimals > 15)
            return false;
        total += f.width;
    }
    return total <= 65535;
}

// Writes the header bytes (count and date) back after an append.
bool WriteHeaderCount(DBFINFO* t) {
    // Bytes 1 to 3 take the date and 4 to 7 the count; byte 0, the version, goes back as it was
    // read. The second seek is required too: C does not allow a write directly after a read on an
    // update stream.
    unsigned char head[8];
    if (std::fseek(t->file, 0, SEEK_SET) != 0 || std::fread(head, 1, 8, t->file) != 8)
        return false;
    StampDate(head + 1);
    PutU32(head + 4, t->recordCount);
    return std::fseek(t->file, 0, SEEK_SET) == 0 && std::fwrite(head, 1, 8, t->file) == 8;
}

}  // namespace

// A linear search, so the first of two fields with the same name wins. The getters and the setter
// both resolve names here.
int FindField(const DBFINFO* t, const char* name) {
    if (!t || !name)
        return -1;
    for (std::size_t i = 0; i < t->fields.size(); ++i) {
        if (::strcasecmp(t->fields[i].name.c_str(), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int OpenBase(DBFINFO* t, const char* path, std::int16_t mode) {
    if (!t || !path)
        return -1;
    // Closing first releases a table still held by the handle. The other members are filled only
    // after all checks pass, so a failed open leaves the handle closed.
    CloseBase(t);
    t->writable = (static_cast<std::uint16_t>(mode) & 0x0002) != 0;
    std::FILE* f = plat::OpenFile(path, t->writable ? "r+b" : "rb");
    if (!f)
        return -1;
    const std::int64_t size = plat::FileSize(plat::ResolveExisting(path));
    unsigned char head[kHeaderSize];
    if (std::fread(head, 1, kHeaderSize, f) != kHeaderSize) {
        std::fclose(f);
        return -2;
    }
    // The low three bits hold the version, so the flag bits above them do not matter. The shortest
    // header accepted is 32 + 32 + 1 = 65 bytes: one field and the terminator. A record length of
    // at least 2 also keeps the division below from dividing by zero.
    const std::uint8_t version = head[0] & 0x07;
    const std::uint32_t count = U32(head + 4);
    const std::uint16_t headerLength = U16(head + 8);
    const std::uint16_t recordLength = U16(head + 10);
    if (version != 3 || headerLength < kHeaderSize + kFieldDescSize + 1 || recordLength < 2 ||
        size < headerLength) {
        std::fclose(f);
        return -2;
    }
    std::vector<DbfField> fields;
    int offset = 1;
    for (int pos = kHeaderSize; pos + kFieldDescSize <= headerLength; pos += kFieldDescSize) {
        unsigned char d[kFieldDescSize];
        // One byte is read ahead because the list ends with a single 0x0D, not a full descriptor;
        // the other 31 bytes follow only if a field starts here.
        if (std::fread(d, 1, 1, f) != 1) {
            std::fclose(f);
            return -2;
        }
        if (d[0] == 0x0D)
            break;
        if (std::fread(d + 1, 1, kFieldDescSize - 1, f) != kFieldDescSize - 1) {
            std::fclose(f);
            return -2;
        }
        DbfField fd;
        fd.name.assign(reinterpret_cast<const char*>(d), ::strnlen(reinterpret_cast<const char*>(d), 11));
        fd.type = static_cast<char>(d[11]);
        fd.width = d[16];
        // For a character field, width bytes 44 and 1 give 44 + 256 = 300.
        fd.decimals = d[17];
        if (fd.type == 'C')  // wide character fields keep the high width byte there
            fd.width += d[17] * 256, fd.decimals = 0;
        fd.offset = offset;
        offset += fd.width;
        // Keeps each field inside the record, which the getters and the setter rely on when they
        // index the row by offset and width.
        if (fd.width < 1 || offset > recordLength) {
            std::fclose(f);
            return -2;
        }
        fields.push_back(fd);
    }
    if (fields.empty()) {
        std::fclose(f);
        return -2;
    }
    // A cut file keeps the rows it holds whole.
    const std::uint32_t fit = static_cast<std::uint32_t>((size - headerLength) / recordLength);
    t->file = f;
    t->recordCount = count < fit ? count : fit;
    t->headerLength = headerLength;
    t->recordLength = recordLength;
    t->fields = std::move(fields);
    t->row.assign(recordLength, ' ');
    t->current = 0;
    return 0;
}

int CreateBase(const char* path, const std::vector<DbfField>& fields) {
    if (!path || !ValidFields(fields))
        return -2;
    const std::size_t headerLength = kHeaderSize + kFieldDescSize * fields.size() + 1;
    std::size_t recordLength = 1;
    for (const DbfField& f : fields)
        recordLength += static_cast<std::size_t>(f.width);
    // The extra byte is for the 0x1A end-of-file mark. Zero filling also terminates the names,
    // which have at most 10 characters in an 11-byte slot.
    std::string bytes(headerLength + 1, '\0');
    auto* h = reinterpret_cast<unsigned char*>(bytes.data());
    h[0] = 0x03;
    StampDate(h + 1);
    PutU32(h + 4, 0);
    PutU16(h + 8, static_cast<std::uint32_t>(headerLength));
    PutU16(h + 10, static_cast<std::uint32_t>(recordLength));
    h[29] = kGbkDriver;
    unsigned char* d = h + kHeaderSize;
    for (const DbfField& f : fields) {
        for (std::size_t i = 0; i < f.name.size(); ++i)
            d[i] = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(f.name[i])));
        d[11] = static_cast<unsigned char>(f.type);
        d[16] = static_cast<unsigned char>(f.width);
        d[17] = static_cast<unsigned char>(IsNumeric(f.type) ? f.decimals : 0);
        d += kFieldDescSize;
    }
    *d++ = 0x0D;
    *d = 0x1A;
    return plat::WriteFileReplace(path, bytes) ? 0 : -3;
}

int ReadDbf(DBFINFO* t, std::int32_t n) {
    if (!t || !t->file || n < 1 || static_cast<std::uint32_t>(n) > t->recordCount)
        return -1;
    // Records count from 1: with a 97-byte header and 20-byte records, record 3 starts at 97 + 2 *
    // 20 = 137.
    const long pos = static_cast<long>(t->headerLength) + static_cast<long>(n - 1) * t->recordLength;
    // Reads into a separate buffer so that a failed read leaves the current row and position
    // unchanged.
    std::string row(t->recordLength, ' ');
    if (std::fseek(t->file, pos, SEEK_SET) != 0 || std::fread(row.data(), 1, row.size(), t->file) != row.size())
        return -1;
    t->row = std::move(row);
    t->current = n;
    return 0;
}

int WriteDbf(DBFINFO* t, std::int32_t n) {
    if (!t || !t->file || !t->writable)
        return -1;
    const bool append = n == -1;
    if (!append && (n < 1 || static_cast<std::uint32_t>(n) > t->recordCount))
        return -1;
    // An append starts right behind the last counted row, overwriting the old end-of-file mark; a
    // new mark is written after it.
    const std::uint32_t index = append ? t->recordCount : static_cast<std::uint32_t>(n - 1);
    const long pos = static_cast<long>(t->headerLength) + static_cast<long>(index) * t->recordLength;
    t->row.resize(t->recordLength, ' ');
    // A '*' deletion flag is kept and anything else becomes a blank, so setting row[0] to '*'
    // before the write marks the record deleted.
    if (t->row[0] != '*')
        t->row[0] = ' ';
    if (std::fseek(t->file, pos, SEEK_SET) != 0 || std::fwrite(t->row.data(), 1, t->row.size(), t->file) != t->row.size())
        return -1;
    if (append) {
        const char eof = 0x1A;
        if (std::fwrite(&eof, 1, 1, t->file) != 1)
            return -1;
        // The count is raised before the header is rewritten, since WriteHeaderCount stores the
        // handle's value. Rewriting an existing row leaves the header alone.
        ++t->recordCount;
        if (!WriteHeaderCount(t))
            return -1;
    }
    std::fflush(t->file);
    t->current = static_cast<std::int32_t>(index + 1);
    return 0;
}

int GetFieldStr2(DBFINFO* t, const char* name, std::string& out) {
    out.clear();
    const int i = FindField(t, name);
    if (i < 0)
        return -1;
    // A blank field returns 0, which differs from the -1 for no current record. Since the text
    // comes from the row buffer, values staged but not yet written are returned as well.
    if (t->current < 1)
        return -1;
    const DbfField& f = t->fields[static_cast<std::size_t>(i)];
    std::string text = t->row.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    if (IsNumeric(f.type)) {
        const std::size_t lead = text.find_first_not_of(' ');
        text.erase(0, lead == std::string::npos ? text.size() : lead);
    }
    out = std::move(text);
    return static_cast<int>(out.size());
}

int GetFieldStr(DBFINFO* t, const char* name, std::string& out) { return GetFieldStr2(t, name, out); }

void BlankRow(DBFINFO* t) {
    if (t)
        t->row.assign(t->recordLength, ' ');
}

int PrevFieldStr(DBFINFO* t, const char* name, const std::string& text) {
    const int i = FindField(t, name);
    if (i < 0)
        return -1;
    const DbfField& f = t->fields[static_cast<std::size_t>(i)];
    const std::size_t w = static_cast<std::size_t>(f.width);
    std::string value = text;
    if (IsNumeric(f.type) && value.size() > w) {
        // Keep the number, drop decimals that do not fit.
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // Rounds to one decimal fewer each time until the text fits: 1234.567 in a field of width
        // 6 with 3 decimals becomes 1234.57, then 1234.6, which fits. Text that fits from the
        // start is stored as given.
        for (int dec = f.decimals; dec >= 0 && value.size() > w; --dec) {
            char buf[64];
            std::snprintf(buf, sizeof(buf), "%.*f", dec, v);
            value = buf;
        }
    }
    std::string cell(w, ' ');
    int rc = 0;
    // On overflow the blank cell is still stored, so the field's previous content is lost along
    // with the -2.
    if (value.size() > w)
        rc = -2;
    else if (IsNumeric(f.type))
        cell.replace(w - value.size(), value.size(), value);
    else
        cell.replace(0, value.size(), value);
    t->row.resize(t->recordLength, ' ');
    t->row.replace(static_cast<std::size_t>(f.offset), w, cell);
    return rc;
}

int Skip(std::int32_t count, DBFINFO* t) {
    // A count of 0 only reports whether there is a current record.
    if (!t || !t->file || count == 0)
        return t && t->current > 0 ? 0 : -1;
    const std::int32_t step = count > 0 ? 1 : -1;
    std::int32_t left = count > 0 ? count : -count;
    std::int32_t n = t->current;
    // ReadDbf overwrites the row on each step, so row and position are saved and restored if the
    // table ends before enough records are found.
    const std::string keep = t->row;
    const std::int32_t keepCurrent = t->current;
    while (left > 0) {
        n += step;
        if (n < 1 || static_cast<std::uint32_t>(n) > t->recordCount || ReadDbf(t, n) != 0) {
            t->row = keep;
            t->current = keepCurrent;
            return -1;
        }
        // Deleted records are read but not counted: from record 2 with record 3 deleted, Skip(2)
        // lands on 5. From position 0, Skip(1) finds the first record not deleted.
        if (t->row[0] != '*')
            --left;
    }
    return 0;
}

void CloseBase(DBFINFO* t) {
    if (!t)
        return;
    if (t->file)
        std::fclose(t->file);
    // The null pointer makes a repeated close harmless and causes later reads and writes to return
    // -1.
    t->file = nullptr;
    t->fields.clear();
    t->row.clear();
    t->recordCount = 0;
    t->current = 0;
}
