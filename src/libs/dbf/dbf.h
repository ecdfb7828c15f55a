#pragma once
// The small dBASE III table layer the base-data code calls: open, position on
// a record, read or stage fields by name, write, step and close. Field texts are
// the table's own bytes (GBK for character fields); callers convert.
//
// Rows are patched in place and appended at the end: that is the format's own
// way of writing. A new table is written whole to a temporary file and renamed.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DbfField {
    std::string name;  // at most 10 characters, upper case
    char type = 'C';   // 'C' character, 'N' numeric, 'D' date, 'L' logical, 'F' float
    int width = 10;    // 1..254
    int decimals = 0;  // numeric fields
    int offset = 0;    // in the row, after the deletion flag (set on open)
};

// Open modes: read only, or read and write.
inline constexpr std::int16_t kDbfRead = static_cast<std::int16_t>(0x8000);
inline constexpr std::int16_t kDbfReadWrite = static_cast<std::int16_t>(0x8002);

// The caller-held table handle. Zero-initialise before the first open.
struct DBFINFO {
    std::FILE* file = nullptr;
    bool writable = false;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::vector<DbfField> fields;
    std::string row;            // current row, deletion flag first
    std::int32_t current = 0;   // 1-based record number, 0 none
};

// 0 on success; -1 missing file, -2 not a dBASE table, -3 I/O failure.
int OpenBase(DBFINFO* t, const char* path, std::int16_t mode);
// Writes an empty table with these fields (replacing any file there). 0 on
// success, -2 for a bad field list, -3 when the file cannot be written.
int CreateBase(const char* path, const std::vector<DbfField>& fields);
// Positions on record n (1-based) and reads it. 0 on success, -1 none.
int ReadDbf(DBFINFO* t, std::int32_t n);
// Writes the row buffer to record n, or appends it for n = -1. 0 on success.
int WriteDbf(DBFINFO* t, std::int32_t n);
// The current row's field as text with trailing blanks cut (numeric fields also
// leading blanks). Empty text and -1 for an unknown field or no current row;
// otherwise the text length.
int GetFieldStr(DBFINFO* t, const char* name, std::string& out);
// The same; negative when the table has no such field (the callers test it).
int GetFieldStr2(DBFINFO* t, const char* name, std::string& out);
// Stores a field's text into the row buffer: numeric fields right-aligned,
// others left-aligned, blank-padded. A number too wide for its field loses
// decimals first; -2 when it still does not fit (the field is then blank).
int PrevFieldStr(DBFINFO* t, const char* name, const std::string& text);
// Fills the row buffer with blanks (a new row not yet written).
void BlankRow(DBFINFO* t);
// Moves by count records (skipping deleted ones); -1 when there is none, the
// position then stays.
int Skip(std::int32_t count, DBFINFO* t);
void CloseBase(DBFINFO* t);
// Index of a field by name (case-insensitive), -1 when absent.
int FindField(const DBFINFO* t, const char* name);
