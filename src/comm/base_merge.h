#pragma once
// Merging of the finance (16) and split/dividend (15) replies of the login into the
// downloaded code-table records and the file "hq_cache\gbbq", and the batches of
// instruments whose change flags ask for them. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

inline constexpr int kBaseBlockBatch = 100;
inline constexpr int kGbbqBatch = 200;
inline constexpr int kBaseBlockEntrySize = 143;  // u8 market, char[6], u32 at +20, 132 bytes at +80
inline constexpr int kGbbqRecordSize = 29;

// Where the next batch walk starts: exchange (0, 1) and position; 2 when done.
struct ChangeBatchCursor {
    int market = 0;
    int index = 0;
};

// Fills up to `max` 7-byte keys (market byte, six code characters) of the records
// whose base-data flag (+228, base) or split/dividend flag (+230) is positive,
// walking Shenzhen then Shanghai from the cursor, which moves past them: an
// instrument the host does not answer is asked once, never again. Returns the count.
int CollectChangeBatch(bool base, int szCount, int shCount, const InstrumentRecord* sz, const InstrumentRecord* sh,
                       int max, std::uint8_t* keys7, ChangeBatchCursor* cursor);
// Records with a positive flag (the totals of the two updates).
int CountPositiveFlags(bool base, int szCount, int shCount, const InstrumentRecord* sz, const InstrumentRecord* sh);

// The 16 reply: each entry's instrument (exact code; Shenzhen for market 0, else
// Shanghai) gets +20 and +80..+211. Returns the entries read; a cut entry ends the
// reply.
int MergeBaseBlocks(int szCount, int shCount, InstrumentRecord* sz, InstrumentRecord* sh);

// The 15 reply merged into home + "hq_cache\gbbq": each group replaces the run of
// its instrument's records (or goes to the end), the instrument's flag at +230 is
// negated, and the file is rewritten through a temporary file. A file whose length
// does not match its count is moved aside ("gbbq.bad") and every instrument with a
// split/dividend flag is asked again (flag made positive); *refetch is then 1.
// Returns 1, or 0 when the file cannot be written (the old file stays).
int MergeGbbq(int* groupCount, int szCount, int shCount, InstrumentRecord* sz, InstrumentRecord* sh,
              int* refetch = nullptr);

// The records of a gbbq file image, deciphered; false when its length does not
// match its count (an empty image is an empty file).
bool ReadGbbqImage(const std::string& bytes, std::vector<std::uint8_t>& records);
// The file image of plain records (first 24 bytes of each enciphered).
std::string MakeGbbqImage(const std::vector<std::uint8_t>& records);
