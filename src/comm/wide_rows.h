#pragma once
// The quote rows (the full 1318 row, the 1341/1396 list rows) decoded with AVX2
// and BMI2 where the processor has them. Each function either decodes the row
// exactly as the plain decoder would (the same bytes, result and position) and
// returns true, or writes nothing, touches no store slot and returns false: then
// the caller decodes the row the plain way. It declines index rows, rows before
// the version reply, numbers of eight bytes, and rows within about 72 bytes of the
// end of the body; those are rare, and the plain path is the measure of the others.
#include "comm/reply_fields.h"

namespace widerows {

bool FullRow256(const ReplySource& src, FullQuoteRow* out, int* pos);
bool FullRow512(const ReplySource& src, FullQuoteRow* out, int* pos);
bool ListRowNew(const ReplySource& src, ListQuoteRow* out, int* pos);
bool ListRowOld(const ReplySource& src, ListQuoteRow* out, int* pos);

// Kept by SetWideRowDecoding and Allow512; read once a row, so inline.
extern bool g_active;
extern bool g_use512;

// The processor has the instructions and the path is not switched off.
inline bool Active() { return g_active; }

// The full row read with AVX-512 (byte permutes and compresses) where the
// processor has it and it is allowed; otherwise with AVX2. Both give the same
// bytes, results and positions.
bool Has512();
inline bool Use512() { return g_use512; }
void Allow512(bool on);

inline bool FullRow(const ReplySource& src, FullQuoteRow* out, int* pos) {
    return Use512() ? FullRow512(src, out, pos) : FullRow256(src, out, pos);
}

}  // namespace widerows
