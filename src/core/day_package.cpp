/*
 * Stores the day records of markets 0 and 1 in one block-structured file per market: a header
 * block, a directory with one entry per instrument, then data blocks listed by their entry. The
 * header and directory stay in memory while a file is open, and changes are written back after the
 * records they describe. The public read and write calls open the package on demand and then hold
 * the market's lock, which the private helpers rely on. WriteDays sorts incoming records by
 * instrument and picks between appending, merging and creating an entry.
 */
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "core/data_hooks.h"
#include "core/day_stats.h"
#include "core/stock_kinds.h"
#include "platform/paths.h"

ExtDayPackage* g_pExtDayPackage = nullptr;

// Closing is enough here, because the next read or write opens the files again and reloads both
// directories.
void CloseDayPackageAtRelogin() {
    if (g_pExtDayPackage)
        g_pExtDayPackage->Close();
}

namespace {

bool SeekTo(std::FILE* f, std::int64_t pos) { return fseeko(f, static_cast<off_t>(pos), SEEK_SET) == 0; }

// The block number is widened before the multiplication, so positions beyond 4 GB do not wrap.
std::int64_t BlockPos(std::uint32_t block) { return static_cast<std::int64_t>(block) * ExtDayPackage::kBlockSize; }

// Code text read as a decimal number; false when it is not all digits.
bool CodeNumber(const char* code, std::uint32_t& out) {
    if (!code || !*code)
        return false;
    std::uint64_t v = 0;
    int n = 0;
    // Accepts one to nine digits; a tenth digit ends the loop with n at 10 and the code is
    // refused. Leading zeros vanish, so "000001" is looked up as number 1.
    for (const char* p = code; *p && n < 10; ++p, ++n) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(*p - '0');
    }
    if (n >= 10 || v > 0xFFFFFFFFu)
        return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

ExtDayPackage::ExtDayPackage() = default;
ExtDayPackage::~ExtDayPackage() { Close(); }

std::string ExtDayPackage::PackagePath(int market) {
    const std::string p = GetMarketPrefix(market);
    return DataFolder() + p + "/eday/" + p + "exday.pkg";
}

// Decides whether an existing file can be used. The length must be a whole number of blocks and
// agree with the header's block total, and each entry may list only blocks that exist, lie behind
// the directory and belong to no other entry.
bool ExtDayPackage::CheckDirectory(const Exchange& e, std::int64_t length) const {
    const DayPackageHeader& h = e.header;
    if (length < kNewLength || length % kBlockSize != 0 || h.capacity != kEntries || h.used > kEntries ||
        static_cast<std::int64_t>(h.blocks) != length / kBlockSize)
        return false;
    std::vector<bool> owned(h.blocks, false);
    for (std::uint32_t i = 0; i < h.used; ++i) {
        const DayPackageEntry& en = e.dir[i];
        // The block count is bounded first, because the loop below uses it to walk blockList.
        if (en.blockCount > kMaxBlocks || en.count > static_cast<std::uint64_t>(kRecordsPerBlock) * en.blockCount)
            return false;
        for (std::uint32_t b = 0; b < en.blockCount; ++b) {
            const std::uint32_t n = en.blockList[b];
            if (n < kFirstDataBlock || n >= h.blocks || owned[n])
                return false;
            owned[n] = true;  // a block shared by two entries would be overwritten
        }
    }
    return true;
}

// Runs under the exchange's lock, taken by Open(). It loads an existing package after checking it,
// or creates an empty one; the file handle is set only on success, so it also tells whether the
// exchange is open.
bool ExtDayPackage::OpenOne(int market) {
    Exchange& e = ex_[market];
    if (e.file)
        return true;
    e.path = PackagePath(market);
    plat::CreateFolders(plat::FolderOf(e.path));
    e.dir.assign(kEntries, DayPackageEntry{});
    std::memset(&e.header, 0, sizeof(e.header));
    if (std::FILE* f = plat::OpenFile(e.path, "r+b")) {
        std::int64_t length = -1;
        if (fseeko(f, 0, SEEK_END) == 0)
            length = ftello(f);
        // The order matters: a failed seek leaves length at -1 and stops the chain, and
        // CheckDirectory needs the header and the full directory to have been read.
        bool ok = length >= kNewLength && SeekTo(f, 0) && std::fread(&e.header, sizeof(e.header), 1, f) == 1 &&
                  std::fread(e.dir.data(), sizeof(DayPackageEntry), e.dir.size(), f) == e.dir.size();
        ok = ok && CheckDirectory(e, length);
        if (ok) {
            e.file = f;
            return true;
        }
        std::fclose(f);
        // Keep the damaged package for inspection instead of wiping it.
        const std::string aside = e.path + ".bad";
        plat::RenameFile(e.path, aside, true);
        DataLog("day package " + e.path + " inconsistent (length " + std::to_string(length) + "), moved to " + aside);
        e.dir.assign(kEntries, DayPackageEntry{});
        std::memset(&e.header, 0, sizeof(e.header));
    }
    std::FILE* f = plat::OpenFile(e.path, "w+b");
    if (!f)
        return false;
    e.header.used = 0;
    e.header.capacity = kEntries;
    // The total counts the header and directory too, so the first block handed out later is the
    // first one behind them.
    e.header.blocks = kFirstDataBlock;
    // The zeroed directory is the file's tail; extending the file writes it.
    if (std::fwrite(&e.header, sizeof(e.header), 1, f) != 1 || std::fflush(f) != 0 ||
        ftruncate(fileno(f), static_cast<off_t>(kNewLength)) != 0) {
        std::fclose(f);
        return false;
    }
    e.file = f;
    return true;
}

// When market 1 fails, market 0 stays open and opened_ stays false. The next call tries again, and
// OpenOne returns at once for the market that already has its file.
int ExtDayPackage::Open() {
    if (opened_)
        return 1;
    for (int m = 0; m < 2; ++m) {
        std::lock_guard<std::mutex> g(ex_[m].lock);
        if (!OpenOne(m))
            return 0;
    }
    opened_ = true;
    return 1;
}

// Takes each exchange's lock in turn, so a read or write holding it finishes before its file is
// closed.
void ExtDayPackage::Close() {
    for (Exchange& e : ex_) {
        std::lock_guard<std::mutex> g(e.lock);
        if (e.file)
            std::fclose(e.file);
        e.file = nullptr;
        e.dir.clear();
        e.dir.shrink_to_fit();
    }
    opened_ = false;
}

int ExtDayPackage::UsedEntries(int market) const {
    return (market == 0 || market == 1) && ex_[market].file ? static_cast<int>(ex_[market].header.used) : 0;
}

int ExtDayPackage::FindEntry(const Exchange& e, std::uint32_t number) const {
    // The directory size is tested as well, because Close() empties the directory but leaves
    // header.used as it was.
    for (std::uint32_t i = 0; i < e.header.used && i < e.dir.size(); ++i)
        if (e.dir[i].number == number)
            return static_cast<int>(i);
    return -1;
}

bool ExtDayPackage::WriteEntry(Exchange& e, int entry) {
    // Block 0 is the header, so entry 0 lies in block 1.
    return SeekTo(e.file, BlockPos(static_cast<std::uint32_t>(entry) + 1)) &&
           std::fwrite(&e.dir[static_cast<std::size_t>(entry)], sizeof(DayPackageEntry), 1, e.file) == 1;
}

bool ExtDayPackage::WriteHeader(Exchange& e) {
    // The flush also pushes out records and entries still buffered in the same stream, which is
    // why the header goes last.
    return SeekTo(e.file, 0) && std::fwrite(&e.header, sizeof(e.header), 1, e.file) == 1 && std::fflush(e.file) == 0;
}

// Writes count records starting at record index from, adding blocks as needed. It changes
// blockCount and the header's block total in memory only; the caller saves the entry and the
// header.
bool ExtDayPackage::WriteRecords(Exchange& e, DayPackageEntry& en, int from, const DayRawRecord* recs, int count) {
    if (from < 0 || count < 0 || from + count > kMaxBlocks * kRecordsPerBlock)
        return false;
    // Rounds up, so one record more than a full block needs a second block.
    const int needBlocks = (from + count + kRecordsPerBlock - 1) / kRecordsPerBlock;
    if (static_cast<int>(en.blockCount) < needBlocks) {
        // New blocks come from the end of the file, so the blocks of one entry need not be
        // neighbours. An entry keeps its blocks when a rewrite makes it shorter.
        while (static_cast<int>(en.blockCount) < needBlocks)
            en.blockList[en.blockCount++] = e.header.blocks++;
        // ftruncate works below the stdio buffer, so pending output is flushed before the file is
        // extended.
        if (std::fflush(e.file) != 0 || ftruncate(fileno(e.file), static_cast<off_t>(BlockPos(e.header.blocks))) != 0)
            return false;
    }
    int i = 0;
    while (i < count) {
        const int pos = from + i;
        const int inBlock = pos % kRecordsPerBlock;
        // A run stops at the block's end, because the next records may lie elsewhere in the file.
        // The 118 bytes per record in the offset must match sizeof(DayRawRecord), which sets the
        // size of the transfers.
        const int run = std::min(count - i, kRecordsPerBlock - inBlock);
        const std::int64_t at = BlockPos(en.blockList[pos / kRecordsPerBlock]) + inBlock * 118LL;
        if (!SeekTo(e.file, at) || std::fwrite(recs + i, sizeof(DayRawRecord), static_cast<std::size_t>(run), e.file) !=
                                       static_cast<std::size_t>(run))
            return false;
        i += run;
    }
    return true;
}

// All or nothing: a failed read clears the list and returns 0. An empty entry gives 0 too, so
// WriteDays calls this only for entries that hold records.
int ExtDayPackage::ReadAll(Exchange& e, const DayPackageEntry& en, std::vector<DayRawRecord>& out) {
    out.assign(en.count, DayRawRecord{});
    for (std::uint32_t i = 0; i < en.count; i += kRecordsPerBlock) {
        const std::size_t run = std::min<std::size_t>(kRecordsPerBlock, en.count - i);
        if (!SeekTo(e.file, BlockPos(en.blockList[i / kRecordsPerBlock])) ||
            std::fread(out.data() + i, sizeof(DayRawRecord), run, e.file) != run) {
            out.clear();
            return 0;
        }
    }
    return static_cast<int>(out.size());
}

bool ExtDayPackage::ReadRecord(Exchange& e, const DayPackageEntry& en, std::uint32_t index, DayRawRecord& out) {
    return index < en.count &&
           SeekTo(e.file, BlockPos(en.blockList[index / kRecordsPerBlock]) + (index % kRecordsPerBlock) * 118LL) &&
           std::fread(&out, sizeof(DayRawRecord), 1, e.file) == 1;
}

// Copies up to max records from index start on. A null buffer asks how many are available from
// there, and a failed read returns the records of the runs completed before it.
int ExtDayPackage::ReadDays(DayRawRecord* buffer, int market, const char* code, int max, int start) {
    std::uint32_t number = 0;
    // Open() comes last and before the lock below, because it takes the same non-recursive mutex
    // itself.
    if ((market != 0 && market != 1) || !CodeNumber(code, number) || start < 0 || !Open())
        return 0;
    Exchange& e = ex_[market];
    std::lock_guard<std::mutex> g(e.lock);
    const int idx = FindEntry(e, number);
    if (idx < 0)
        return 0;
    const DayPackageEntry& en = e.dir[static_cast<std::size_t>(idx)];
    const int avail = static_cast<int>(en.count) - start;
    if (avail <= 0)
        return 0;
    if (!buffer)
        return avail;
    const int n = std::min(avail, max);
    int done = 0;
    while (done < n) {
        const int pos = start + done;
        const int inBlock = pos % kRecordsPerBlock;
        const int run = std::min(n - done, kRecordsPerBlock - inBlock);
        if (!SeekTo(e.file, BlockPos(en.blockList[pos / kRecordsPerBlock]) + inBlock * 118LL) ||
            std::fread(buffer + done, sizeof(DayRawRecord), static_cast<std::size_t>(run), e.file) !=
                static_cast<std::size_t>(run))
            break;
        done += run;
    }
    return done;
}

int ExtDayPackage::DoAppend(Exchange& e, const DayRawRecord* records, int count, int entry, int replaceLast) {
    if (!e.file || entry < 0 || entry >= static_cast<int>(e.header.used) || !records || count < 1)
        return 0;
    DayPackageEntry& en = e.dir[static_cast<std::size_t>(entry)];
    // Replacing starts one record earlier: with 10 stored, three new records go to indexes 9 to 11
    // and the count becomes 12.
    const int from = static_cast<int>(en.count) - (replaceLast && en.count > 0 ? 1 : 0);
    if (!WriteRecords(e, en, from, records, count))
        return 0;
    // The count is raised only after the records are written, so a failed write does not make the
    // entry claim records it lacks.
    en.count = static_cast<std::uint32_t>(from + count);
    return WriteEntry(e, entry) && WriteHeader(e) ? 1 : 0;
}

int ExtDayPackage::DoRewrite(Exchange& e, const DayRawRecord* records, int count, int entry) {
    // Unlike DoAppend this accepts a count of 0, which empties the entry.
    if (!e.file || entry < 0 || entry >= static_cast<int>(e.header.used) || !records || count < 0)
        return 0;
    DayPackageEntry& en = e.dir[static_cast<std::size_t>(entry)];
    if (!WriteRecords(e, en, 0, records, count))
        return 0;
    en.count = static_cast<std::uint32_t>(count);
    return WriteEntry(e, entry) && WriteHeader(e) ? 1 : 0;
}

// The entry is a directory index that must already be in use. The records have to carry on the
// stored dates in ascending order, since WriteDays takes the last record as the newest and
// searches the days by bisection.
int ExtDayPackage::AppendDays(int market, const DayRawRecord* records, int count, int entry, int replaceLast) {
    if ((market != 0 && market != 1) || !Open())
        return 0;
    std::lock_guard<std::mutex> g(ex_[market].lock);
    return DoAppend(ex_[market], records, count, entry, replaceLast);
}

int ExtDayPackage::RewriteDays(int market, const DayRawRecord* records, int count, int entry) {
    if ((market != 0 && market != 1) || !Open())
        return 0;
    std::lock_guard<std::mutex> g(ex_[market].lock);
    return DoRewrite(ex_[market], records, count, entry);
}

int ExtDayPackage::WriteDays(int market, DayRawRecord* const* buffers, const int* sizes, int nbuf) {
    if ((market != 0 && market != 1) || !buffers || !sizes || nbuf < 0 || !Open())
        return 0;
    Exchange& e = ex_[market];
    std::lock_guard<std::mutex> g(e.lock);
    // Untaken records by instrument number, in buffer order.
    std::map<std::uint32_t, std::vector<DayRawRecord*>> byNumber;
    // Remembers the order in which instruments first appear, as the map sorts them by number and
    // new entries are to follow the buffers.
    std::vector<std::uint32_t> order;
    for (int b = 0; b < nbuf; ++b) {
        if (!buffers[b] || sizes[b] <= 0)
            continue;
        // Sizes are given in bytes; a trailing part of a record is ignored.
        const int n = sizes[b] / static_cast<int>(sizeof(DayRawRecord));
        for (int i = 0; i < n; ++i) {
            DayRawRecord* r = buffers[b] + i;
            if (r->taken)
                continue;
            const std::uint32_t number = r->number;
            auto [it, fresh] = byNumber.try_emplace(number);
            if (fresh)
                order.push_back(number);
            it->second.push_back(r);
        }
    }
    // New records of one instrument in date order, one per date (the later wins).
    auto takeSorted = [](std::vector<DayRawRecord*>& list) {
        std::vector<DayRawRecord> v;
        v.reserve(list.size());
        for (DayRawRecord* r : list) {
            // Marks the record in the caller's buffer, so a later pass over the same buffers skips
            // it. The mark means picked up and is set before anything is written.
            r->taken = 1;
            v.push_back(*r);
        }
        // The sort has to be stable: records of one date keep their buffer order, and the loop
        // below lets the last of them win.
        std::stable_sort(v.begin(), v.end(), [](const DayRawRecord& a, const DayRawRecord& b) { return a.date < b.date; });
        std::vector<DayRawRecord> out;
        for (const DayRawRecord& r : v) {
            if (!out.empty() && out.back().date == r.date)
                out.back() = r;
            else
                out.push_back(r);
        }
        return out;
    };
    int ok = 1;
    for (std::uint32_t i = 0; i < e.header.used; ++i) {
        const std::uint32_t number = e.dir[i].number;
        auto it = byNumber.find(number);
        if (it == byNumber.end())
            continue;
        std::vector<DayRawRecord> add = takeSorted(it->second);
        // What remains in the map after this loop are the instruments without an entry, which the
        // second loop creates.
        byNumber.erase(it);
        DayPackageEntry& en = e.dir[i];
        // The newest stored date decides: only the last record is read for it.
        std::uint32_t newest = 0;
        if (en.count > 0) {
            DayRawRecord last{};
            if (!ReadRecord(e, en, en.count - 1, last)) {
                ok = 0;
                continue;
            }
            newest = last.date;
        }
        // A batch that starts on or after the newest stored date needs no merge. If it starts on
        // that very date, its first record replaces the last stored one; an earlier start leads to
        // the merge below.
        if (en.count == 0 || newest <= add.front().date) {
            // A failure is kept in ok, but the other instruments are still written.
            ok &= DoAppend(e, add.data(), static_cast<int>(add.size()), static_cast<int>(i),
                           en.count > 0 && newest == add.front().date);
            continue;
        }
        std::vector<DayRawRecord> stored;
        if (ReadAll(e, en, stored) == 0) {
            ok = 0;
            continue;
        }
        for (const DayRawRecord& r : add) {
            const std::uint32_t date = r.date;
            // Each insertion keeps the list sorted, which the next search depends on; a stored day
            // with the same date is overwritten.
            auto pos = std::lower_bound(stored.begin(), stored.end(), date,
                                        [](const DayRawRecord& a, std::uint32_t d) { return a.date < d; });
            if (pos != stored.end() && pos->date == date)
                *pos = r;
            else
                stored.insert(pos, r);
        }
        ok &= DoRewrite(e, stored.data(), static_cast<int>(stored.size()), static_cast<int>(i));
    }
    for (std::uint32_t number : order) {
        auto it = byNumber.find(number);
        if (it == byNumber.end())
            continue;
        if (e.header.used >= kEntries)
            break;  // a full package drops further instruments
        std::vector<DayRawRecord> add = takeSorted(it->second);
        const int entry = static_cast<int>(e.header.used);
        DayPackageEntry& en = e.dir[static_cast<std::size_t>(entry)];
        en = DayPackageEntry{};
        // Puts the leading zeros back: number 1 becomes "000001".
        std::snprintf(en.code, sizeof(en.code), "%06u", number);
        en.number = number;
        // Must precede DoRewrite, which refuses an entry index not below the used count.
        ++e.header.used;
        ok &= DoRewrite(e, add.data(), static_cast<int>(add.size()), entry);
    }
    // Also gives 1 when the buffers held no untaken records.
    return ok && WriteHeader(e) ? 1 : 0;
}
