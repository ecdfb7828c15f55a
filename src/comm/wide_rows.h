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

bool FullRow(const ReplySource& src, FullQuoteRow* out, int* pos);
bool ListRowNew(const ReplySource& src, ListQuoteRow* out, int* pos);
bool ListRowOld(const ReplySource& src, ListQuoteRow* out, int* pos);

// The processor has the instructions and the path is not switched off.
bool Active();

// The full row read with AVX-512 (byte permutes and compresses)
// where the processor has it and it is allowed; otherwise with AVX2. Both give
// the same bytes, results and positions.
bool Has512();
bool Use512();
void Allow512(bool on);

}  // namespace widerows
