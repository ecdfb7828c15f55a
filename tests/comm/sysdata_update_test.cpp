// The login's system data files, finance and split/dividend updates, end to end
// against the simulated host over loopback: a headless start-up in the order of the
// login dialog's tags, then the store built from what it saved.
#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comm_fixture.h"
#include "comm/base_merge.h"
#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/reply_fields.h"
#include "comm/request_ids.h"
#include "comm/sysdata_download.h"
#include "core/base_data.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/debian_zip.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/sysdata_update.h"
#include "core/tree_file.h"
#include "core/zip_fixture.h"
#include "hostsim/file_answers.h"
#include "hostsim/reply_writer.h"
#include "libs/gear/md5.h"
#include "options/options_services.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes that do not compress.
std::string Noise(std::size_t n, std::uint32_t seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        // The unsigned arithmetic wraps, so the same length and seed give the same bytes on each
        // call. Tests rely on this to build the expected contents again instead of keeping them.
        // The shift takes each byte from bits 23 to 30, as the low bits of such a generator repeat
        // quickly.
        seed = seed * 1103515245u + 12345u;
        s[i] = static_cast<char>(seed >> 23);
    }
    return s;
}

void Put32(std::string& s, std::uint32_t v) {
    // Least significant byte first, whatever the byte order of the machine running the test.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A tree file laid out from the format's tables: Root -> key "Block" (2-byte
// count) -> value "Val".
std::string BlockFile(std::uint16_t count, const std::string& val) {
    struct Node {
        std::string name;
        std::uint32_t type, size, offset;
        std::int32_t prev, next, parent, child;
    };
    // The count is stored low byte first, so 2 becomes the bytes 02 00. It fills the first two
    // bytes of the data area, which is why the value node below has offset 2.
    const std::string countBytes{static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)};
    // The last four numbers link nodes by their position in this array, with -1 for no link:
    // Root's child is 1, Block's parent is 0 and its child 2, Val's parent is 1. Reordering the
    // array means changing the links too.
    const Node nodes[] = {{"Root", 0, 0, 0, -1, -1, -1, 1},
                          {"Block", 1, 2, 0, -1, -1, 0, 2},
                          {"Val", 65, static_cast<std::uint32_t>(val.size()), 2, -1, -1, 1, -1}};
    std::string out(64, '\0');
    std::memcpy(out.data(), kBlockFileHeader, std::strlen(kBlockFileHeader));
    // The 64-byte header and five 32-bit words put the node table at 84. A node takes 64 bytes of
    // name, eight 32-bit fields and 4 closing bytes, 100 in all, so three nodes place the data
    // area at 384.
    Put32(out, 84);                 // node table
    Put32(out, 84 + 3 * 100);       // data area
    Put32(out, 3);                  // records
    Put32(out, 0);
    Put32(out, 3);                  // in use
    for (const Node& n : nodes) {
        std::string name(64, '\0');
        std::memcpy(name.data(), n.name.data(), n.name.size());
        out += name;
        Put32(out, n.type);
        Put32(out, 0);
        Put32(out, n.size);
        Put32(out, n.offset);
        Put32(out, static_cast<std::uint32_t>(n.prev));
        Put32(out, static_cast<std::uint32_t>(n.next));
        Put32(out, static_cast<std::uint32_t>(n.parent));
        Put32(out, static_cast<std::uint32_t>(n.child));
        // The explicit length is needed: without it the string would end at the first zero byte,
        // and each node would come out 3 bytes short.
        out += std::string("\x01\x00\x00\x00", 4);
    }
    return out + countBytes + val;
}

// Large contents are compared by digest, so that a failure stays readable.
std::string Md5Of(const std::string& bytes) { return gear::MD5_String(bytes); }

// Reads a 16-bit field by its byte offset. Copying the bytes avoids any demand on alignment.
std::int16_t FlagAt(const InstrumentRecord& r, int offset) {
    std::int16_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + offset, 2);
    return v;
}

// The login dialog's reply handler, headless: login exchange, system data steps,
// code tables, finance and split/dividend batches.
struct StartUp {
    // Borrowed from the fixture, which must set this, the port and the names before calling Start.
    RequestBuffer* rb = nullptr;
    std::uint16_t port = 0;
    std::uint16_t counter = 0;
    SysDataNames names;
    SysDataOptions options;
    std::unique_ptr<SysDataUpdater> sys;
    std::unique_ptr<ChangeBatches> batches;
    bool done = false, failed = false;
    std::string failure;
    // Two stamps belong to each market: 0 and 2 to market 0, 1 and 3 to market 1. Stamp() does
    // that pairing.
    std::uint32_t stamps[4] = {};
    std::vector<CodeTableRow> rows[2];
    int received[2] = {};
    std::vector<InstrumentRecord> recs[2];
    std::vector<std::string> statuses;
    bool tablesDownloaded = false;
    // -1 means the step was not reached, which keeps it apart from whatever result the save
    // functions return.
    int baseTableSaved = -1, baseMapSaved = -1, gbbqMapSaved = -1;
    int initialBaseTotal = 0, initialGbbqTotal = 0;

    // Has to run before each request is made, because it sets the id and tag for that request in
    // globals. The tag comes back in the reply and is what OnReply uses to choose the next step.
    void Tag(std::uint16_t tag) {
        g_RequestSeqId = NextRequestId(&counter, 6);
        g_RequestTag = tag;
    }
    CodeTableStamp Stamp(int m) const {
        return CodeTableStamp{"127.0.0.1", port, m == 0 ? stamps[0] : stamps[1], m == 0 ? stamps[2] : stamps[3]};
    }
    // Returns nothing, so handlers can leave with "return Fail(...)". It sets failed but not done,
    // which ends the wait in RunStartUp with a false result.
    void Fail(std::string why) {
        failed = true;
        failure = std::move(why);
    }
    void Start() {
        // The callbacks capture this object, so it must stay at the same address while the updater
        // lives. RunStartUp keeps it on the heap for that reason among others it serves: the tests
        // read it after the run.
        sys = std::make_unique<SysDataUpdater>(
            names, options, [this](std::uint16_t t) { Tag(t); }, [this](const std::string& s) { statuses.push_back(s); });
        Tag(123);
        rb->ReqUserCheck("GUEST", "");
    }
    // Turns the updater's answer into the next request. After step 0 the chain goes on with the
    // message settings, and after the later steps with the finance batches. For other values
    // nothing is started here.
    void After(SysDataNext next) {
        if (next == SysDataNext::kMessageConfig) {
            Tag(149);
            rb->ReqRemoteMsgConfig();
        } else if (next == SysDataNext::kFinanceBatches) {
            // The batches work on these records through plain pointers, so neither vector may be
            // resized from here on.
            auto* sz = recs[0].data();
            auto* sh = recs[1].data();
            const int nz = static_cast<int>(recs[0].size()), nh = static_cast<int>(recs[1].size());
            batches = std::make_unique<ChangeBatches>(
                nz, nh, sz, sh, [this](std::uint16_t t) { Tag(t); },
                [this](const std::string& s) { statuses.push_back(s); });
            // The totals are taken before the first batch goes out, so the tests can compare them
            // with the requests sent and the records finished.
            initialBaseTotal = batches->baseTotal();
            initialGbbqTotal = batches->gbbqTotal();
            // With no record to ask for, no reply would come to move the chain on, so the save is
            // called directly. Otherwise the replies with kTagBaseBlocks lead there.
            if (!batches->SendNextBase()) SaveBase();
        }
    }
    // Runs once the finance batches are used up. It saves the table and its change map, then
    // starts the split/dividend batches, or finishes at once when there are none.
    void SaveBase() {
        statuses.push_back("正在将更新结果存盘...");
        const int nz = static_cast<int>(recs[0].size()), nh = static_cast<int>(recs[1].size());
        baseTableSaved = UpdateBaseTable(nz, nh, recs[0].data(), recs[1].data());
        baseMapSaved = WriteChangeMap(1, nz, nh, recs[0].data(), recs[1].data());
        if (!batches->SendNextGbbq()) FinishGbbq();
    }
    void FinishGbbq() {
        // The first argument selects the map: 0 for split/dividend here, 1 for finance in
        // SaveBase.
        gbbqMapSaved = WriteChangeMap(0, static_cast<int>(recs[0].size()), static_cast<int>(recs[1].size()),
                                      recs[0].data(), recs[1].data());
        done = true;
    }
    // A chain driven by reply tags, in which a handler decodes one reply and sends the next
    // request. The order is 123, 147, 153, the files of step 0, 149, 145, 111, then the code
    // tables, the files of the later steps and the batches. A failed reply stops it, as nothing
    // further is sent.
    void OnReply(const commtest::ArrivedReply& a) {
        const std::uint16_t tag = a.header.tag;
        switch (tag) {
        case 123: {
            std::uint8_t status, flag;
            char msg[49];
            DecodeUserCheck(&status, msg, &flag);
            if (status) return Fail("user refused");
            Tag(147);
            rb->ReqLoginInfo(1);
            return;
        }
        case 147: {
            // Starts as 1, a refusal, so that a status the decoder leaves untouched cannot pass
            // for success.
            std::uint8_t status = 1;
            if (!DecodeLoginReply(stamps, &status) || status) return Fail("login data");
            options.capabilityByte = g_HostOptionFlag != 0;
            Tag(153);
            rb->ReqVersionCheck("qova", 5.81f, 1);
            return;
        }
        case 153: {
            char msg[256];
            if (!DecodeVersionCheck(msg, sizeof msg, false)) return Fail("version");
            return After(sys->StartStep(0));
        }
        // File announcements and file pieces both go to the updater, which keeps track of the
        // transfer itself. Its return value tells After whether to move on.
        case kTagSysFileInfo:
        case kTagSysFilePiece: return After(sys->OnReply(tag));
        case 149: DecodeRemoteMsgConfig(); Tag(145); rb->ReqNotices(); return;
        case 145: DecodeUrgentNotice(); Tag(111); rb->ReqNoticeConfig(); return;
        case 111:
            DecodeNoticeConfig();
            // A non-zero result means the saved table does not match the host's stamps. One
            // outdated market is enough to download both. If both match, the start-up ends here,
            // without the later file steps or the batches.
            if (CheckCodeTableCache(0, Stamp(0)) || CheckCodeTableCache(1, Stamp(1))) {
                Tag(107);
                rb->ReqMarketCount(0, static_cast<std::uint32_t>(g_TodayDate));
            } else {
                done = true;
            }
            return;
        case 107:
        case 108: {
            // The tag carries the market: 107 gives 0 and 108 gives 1. The page tags 109 and 110
            // work the same way.
            const int m = tag - 107;
            const int n = DecodeMarketCount();
            // Also catches zero and negative counts, so the conversion to size_t below cannot turn
            // one into a huge size.
            if (n < 100) return Fail("count");
            rows[m].assign(static_cast<std::size_t>(n), CodeTableRow{});
            received[m] = 0;
            Tag(static_cast<std::uint16_t>(109 + m));
            rb->ReqCodeTablePage(m, 0);
            return;
        }
        case 109:
        case 110: {
            const int m = tag - 109;
            // The decoder is told how many rows are still free, so a page cannot write past the
            // end of the vector. With 600 rows, the first page of 500 leaves room for 100.
            const int got =
                DecodeCodeTablePage(rows[m].data() + received[m], static_cast<int>(rows[m].size()) - received[m]);
            // A page without rows would leave the position unchanged, and the same page would be
            // requested again without end.
            if (got <= 0) return Fail("page");
            received[m] += got;
            if (received[m] < static_cast<int>(rows[m].size())) {
                Tag(tag);
                rb->ReqCodeTablePage(m, received[m]);
                return;
            }
            // The markets are fetched one after the other. Nothing is converted or saved until
            // market 1 is complete as well, so the code below can count on both sets of rows.
            if (m == 0) {
                Tag(108);
                rb->ReqMarketCount(1, static_cast<std::uint32_t>(g_TodayDate));
                return;
            }
            for (int k = 0; k < 2; ++k) {
                recs[k].assign(rows[k].size(), InstrumentRecord{});
                for (std::size_t i = 0; i < recs[k].size(); ++i) {
                    ConvertCodeTableRow(rows[k][i], &recs[k][i]);
                    // Market and kind are set after the conversion, so the conversion cannot
                    // overwrite them.
                    recs[k][i].market = static_cast<std::uint8_t>(k);
                    recs[k][i].kind = 1;
                }
                if (!SaveCodeTable(k, Stamp(k), recs[k].data(), static_cast<int>(recs[k].size())))
                    return Fail("tables not saved");
            }
            tablesDownloaded = true;
            // The maps are applied to the fresh records before the next file step, and so before
            // the batches are built from those records. The casts to 16 bits suit the 600 rows per
            // market used here.
            ApplyChangeMaps(static_cast<std::int16_t>(recs[0].size()), static_cast<std::int16_t>(recs[1].size()),
                            recs[0].data(), recs[1].data());
            return After(sys->StartStep(1));
        }
        case kTagBaseBlocks:
            // The reply is taken in before the next batch is requested. When no batch is left,
            // SaveBase carries the chain on.
            batches->OnBaseReply();
            if (!batches->SendNextBase()) SaveBase();
            return;
        case kTagGbbq:
            // Unlike the finance reply, this one can report a failure, which ends the start-up.
            if (!batches->OnGbbqReply()) return Fail("权息资料库不能存盘!");
            if (!batches->SendNextGbbq()) FinishGbbq();
            return;
        default: return;
        }
    }
};

// Gives a start-up a program folder, a folder of files the host serves and a synthetic market. The
// connection and the StartUp object belong to a single run, while the folders stay, so a second
// run meets what the first one saved.
class SysDataStartUp : public commtest::CommTest {
protected:
    static constexpr int kPerMarket = 600;  // more than one page of 500 rows

    void SetUp() override {
        CommTest::SetUp();
        // Hooks and login data are global, so they are reset before the test, and again in
        // TearDown so that nothing carries over to the next one.
        ResetCoreHooks();
        ResetLoginSession();
        g_AppPath = app.str();
        g_HomePath = app.str() + "T0002/";
        // Writing a placeholder file creates its folder, so the cache and temporary folders exist
        // before the first download.
        app.write("T0002/hq_cache/.keep", "");
        app.write("T0002/tmp/.keep", "");
        market = std::make_shared<hostsim::SyntheticMarket>(11, kPerMarket);
        host.SetMarket(market);
        hostsim::SetFileFolder(served.str());
        InstallOptionsServices();
        InstallSysDataHooks();
        rb = std::make_unique<RequestBuffer>();
    }
    void TearDown() override {
        hostsim::SetFileFolder("");
        SetUnzipPackageHook(nullptr);
        SetHostListMergeHook(nullptr);
        // The globals are cleared before the objects they point to are released.
        g_pRequestBuffer = nullptr;
        g_pStockDataManager = nullptr;
        store.reset();
        rb.reset();
        CommTest::TearDown();
        ResetLoginSession();
        ResetCoreHooks();
        g_AppPath.clear();
        g_HomePath.clear();
    }

    std::string Home(const std::string& rel) const { return g_HomePath + rel; }

    // A fresh connection and one whole start-up; the step is kept for inspection.
    bool RunStartUp(SysDataOptions options) {
        // The old connection is released first. The global then points to the new object before
        // anything is sent.
        conn.reset();
        conn = std::make_unique<QuoteConnection>(0);
        g_pMainHostConn = conn.get();
        if (!ConnectDirect(*conn)) return false;
        // The buffer survives from one run to the next and is set up only the first time.
        if (!rb->data() && rb->Init() != 1) return false;
        g_pRequestBuffer = rb.get();
        last = std::make_unique<StartUp>();
        last->rb = rb.get();
        last->port = host.port();
        last->names = ReadSysDataNames(g_AppPath + "connect.cfg");
        last->options = options;
        frame.onReply = [this](const commtest::ArrivedReply& a) { last->OnReply(a); };
        last->Start();
        // The wait ends on success or failure. The second test of done turns both a failure and a
        // timeout of 60 seconds into false.
        const bool ok = commtest::PumpUntil([&] { return last->done || last->failed; }, 60000) && last->done;
        // The handler reaches the start-up through last, which the next run replaces, so it is
        // taken off as soon as this run ends.
        frame.onReply = {};
        return ok;
    }

    // 1721 requests the host received for a remote name.
    std::size_t PiecesOf(const std::string& remote) const {
        // The name starts at byte 10 of the request and is read up to its zero byte. Shorter
        // bodies are ruled out first, so the read starts inside the data.
        std::size_t n = 0;
        for (const auto& r : host.Requests())
            if (r.code() == 1721 && r.body.size() >= 110 &&
                std::string(reinterpret_cast<const char*>(r.body.data() + 10)) == remote)
                ++n;
        return n;
    }

    // Null means the step did not finish in the last run. Tests use that to show a step was left
    // out. The pointer is good only until the next RunStartUp, which replaces the updater that
    // owns the list.
    const SysDataUpdater::Done* DoneOf(int index) const {
        for (const auto& d : last->sys->done())
            if (d.index == index) return &d;
        return nullptr;
    }

    // The packages and files the host serves.
    void ServeEverything() {
        served.write("block_gn.dat", BlockFile(2, "GN-BLOCKS"));
        served.write("block_fg.dat", BlockFile(1, "FG"));
        served.write("block_zs.dat", BlockFile(3, "ZS-BLOCKS!"));
        served.write("vynhy.cfg", "[HY]\r\nT01=农业\r\n");
        served.write("vynzsbase.cfg", "999999|1000\r\n");
        // zd.zip by Debian's zip: a text, a picture for the program folder, a program,
        // and noise that spans three pieces.
        work.write("zd/zdcfg.ini", "[ZD]\r\nA=1\r\n");
        work.write("zd/logo_zd.bmp", "BM" + Noise(300, 1));
        work.write("zd/updstagex.exe", "MZ" + Noise(100, 2));
        // Noise keeps its size when zipped, so this member alone pushes the package past 60000
        // bytes. Compressible text of the same length could fit into one piece.
        work.write("zd/big.dat", Noise(70000, 3));
        ASSERT_TRUE(ziptest::RunZip({"-q", "-X", (served / "zd.zip").string(), "zdcfg.ini", "logo_zd.bmp",
                                     "updstagex.exe", "big.dat"},
                                    work / "zd"));
        work.write("zhb/olvu_std.cfg", "[olvu]\r\n");
        work.write("zhb/VYNRun.dat", "run data");
        ASSERT_TRUE(ziptest::RunZip({"-q", "-X", (served / "zhb.zip").string(), "olvu_std.cfg", "VYNRun.dat"},
                                    work / "zhb"));
        // The broker package: host lists, program-folder files and programs.
        const std::string newhost =
            "[HQHOST]\r\nHostNum=3\r\nPrimaryHost=0\r\n"
            "HostName01=新主站\r\nIPAddress01=10.1.2.3\r\nPort01=7709\r\n"
            "HostName02=坏地址\r\nIPAddress02=bad host;rm\r\nPort02=7709\r\n"
            "HostName03=坏端口\r\nIPAddress03=10.1.2.4\r\nPort03=0\r\n";
        // Just one of the three hosts is usable: the second has an address with a space and a
        // semicolon, the third has port 0. The merged list is therefore expected to hold one host.
        // The two program files are there to be left out of the program folder.
        served.write("customcfg_vyn.zip",
                     ziptest::Build({{"newhost.lst", plat::Utf8ToGbk(newhost), 8},
                                     {"welcome.bmp", "BM" + Noise(64, 4)},
                                     {"vynupex.exe", "MZ" + Noise(64, 5)},
                                     {"VynTool.dll", "MZ" + Noise(64, 6)},
                                     {"jyfx.txt", "交易分析", 8}}));
    }

    qtest::TempDir app, served, work;
    std::shared_ptr<hostsim::SyntheticMarket> market;
    std::unique_ptr<RequestBuffer> rb;
    std::unique_ptr<StartUp> last;
    std::unique_ptr<StockDataManager> store;
};

// The local settings before the merge. The host list is expected to be replaced, while both proxy
// sections must come through unchanged.
const char* kConnectCfg =
    "[HQHOST]\r\nHostNum=1\r\nPrimaryHost=0\r\nHostName01=旧主站\r\nIPAddress01=10.0.0.1\r\nPort01=7709\r\n"
    "[PROXY]\r\nHasProxy=1\r\nProxyIP=10.9.9.9\r\nProxyPort=8080\r\n"
    "[VYNPROXY]\r\nbuse=1\r\nHostNum=1\r\n";

TEST_F(SysDataStartUp, FirstStartFetchesUnpacksMergesAndLoadsTheHostsTables) {
    if (!ziptest::HaveDebianZip()) GTEST_SKIP() << "Debian's zip is not installed (scripts/setup)";
    ServeEverything();
    app.write("connect.cfg", plat::Utf8ToGbk(kConnectCfg));
    // The switch enables step 6, the one that handles zd.zip.
    ASSERT_TRUE(RunStartUp(SysDataOptions{.interfaceSwitch = true}));
    ASSERT_TRUE(last->tablesDownloaded);

    // Both code tables paged and saved.
    EXPECT_GE(host.CountCode(1104), 4u);
    // At 600 rows a market needs two pages, 500 and 100, which makes four page requests for both.
    // A cache result of 0 means the saved table matches the stamps, so the next start would not
    // download it again.
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(last->recs[m].size(), static_cast<std::size_t>(kPerMarket));
        EXPECT_EQ(CheckCodeTableCache(m, last->Stamp(m)), 0);
    }

    // zd.zip: three pieces of 30000 and the short last one, then unpacked; its
    // picture moved to the program folder, its program left alone.
    const std::string zd = qtest::ReadFile(served / "zd.zip");
    // The division also counts the closing short piece: a package of 60000 to 89999 bytes gives 2
    // + 1 = 3 requests.
    EXPECT_EQ(PiecesOf("zd.zip"), zd.size() / 30000 + 1);
    EXPECT_EQ(Md5Of(qtest::ReadFile(Home("hq_cache/zd.zip"))), Md5Of(zd));
    EXPECT_EQ(qtest::ReadFile(Home("hq_cache/zdcfg.ini")), "[ZD]\r\nA=1\r\n");
    EXPECT_EQ(Md5Of(qtest::ReadFile(Home("hq_cache/big.dat"))), Md5Of(Noise(70000, 3)));
    EXPECT_TRUE(plat::FileExists(g_AppPath + "logo_zd.bmp"));
    // The picture has to be gone from the cache, which shows it was moved and not copied.
    EXPECT_FALSE(plat::FileExists(Home("hq_cache/logo_zd.bmp")));
    EXPECT_FALSE(plat::FileExists(g_AppPath + "updstagex.exe"));
    EXPECT_FALSE(plat::FileExists(Home("hq_cache/zd.zip.download")));

    // zhb.zip: step 7 after step 6.
    EXPECT_TRUE(plat::FileExists(Home("olvu_std.cfg")));
    EXPECT_EQ(qtest::ReadFile(g_AppPath + "VYNRun.dat"), "run data");

    // Block files as the tree reader sees them.
    for (const auto& [file, count, val] : {std::tuple{"block_gn.dat", 2, "GN-BLOCKS"}, std::tuple{"block_fg.dat", 1, "FG"},
                                           std::tuple{"block_zs.dat", 3, "ZS-BLOCKS!"}}) {
        SCOPED_TRACE(file);
        RegistryFile tree(kBlockFileHeader);
        ASSERT_EQ(tree.Load(Home(std::string("hq_cache/") + file).c_str(), 0), 0);
        std::uint16_t n = 0;
        ASSERT_EQ(tree.GetValue("Block\\", &n, 2), 0);
        EXPECT_EQ(n, count);
        // The value is stored without a closing zero, so the buffer starts zeroed to make it
        // readable as a string.
        char buf[32] = {};
        ASSERT_EQ(tree.GetValue("Block\\Val", buf, sizeof buf), 0);
        EXPECT_EQ(std::string(buf), val);
    }
    EXPECT_EQ(qtest::ReadFile(Home("hq_cache/vynzsbase.cfg")), "999999|1000\r\n");

    // The broker package: data moved, programs never, host lists merged safely.
    EXPECT_TRUE(plat::FileExists(g_AppPath + "welcome.bmp"));
    EXPECT_TRUE(plat::FileExists(g_AppPath + "VynCPlugins/jyfx.txt"));
    EXPECT_FALSE(plat::FileExists(g_AppPath + "vynupex.exe"));
    EXPECT_FALSE(plat::FileExists(g_AppPath + "VynTool.dll"));
    const auto* step0 = DoneOf(0);
    ASSERT_NE(step0, nullptr);
    EXPECT_TRUE(step0->finish.hostListMerged);
    bool exeNamed = false;
    // Matches the start of the entry only, so an entry may carry more text after the file name.
    for (const auto& s : step0->finish.skipped) exeNamed |= s.rfind("vynupex.exe", 0) == 0;
    EXPECT_TRUE(exeNamed);
    const std::string cfg = g_AppPath + "connect.cfg";
    // Three hosts were offered and one passed the checks. The address comes from the package, the
    // proxy settings from the old file.
    EXPECT_EQ(plat::GetProfileInt(cfg, "HQHOST", "HostNum", 0), 1);
    EXPECT_EQ(plat::GetProfileString(cfg, "HQHOST", "IPAddress01", ""), "10.1.2.3");
    EXPECT_EQ(plat::GetProfileString(cfg, "PROXY", "ProxyIP", ""), "10.9.9.9");
    EXPECT_EQ(plat::GetProfileString(cfg, "VYNPROXY", "buse", ""), "1");
    // The backup must equal the old file byte for byte, in its original encoding.
    EXPECT_EQ(qtest::ReadFile(cfg + ".bak"), plat::Utf8ToGbk(kConnectCfg));

    // Finance: batches of at most 100, every asked record written (flag negative).
    ASSERT_GT(last->initialBaseTotal, 200);
    // The sum rounds up: 200 records need (200 + 99) / 100 = 2 requests, and 201 need 3.
    EXPECT_EQ(host.CountCode(16), static_cast<std::size_t>((last->initialBaseTotal + 99) / 100));
    EXPECT_EQ(last->baseTableSaved, 1);
    EXPECT_EQ(last->batches->baseDone(), last->initialBaseTotal);
    // Split/dividend: batches of at most 200, every merged flag negated.
    ASSERT_GT(last->initialGbbqTotal, 200);
    // Rounded up in the same way with batches of 200, so 201 records need 2 requests.
    EXPECT_EQ(host.CountCode(15), static_cast<std::size_t>((last->initialGbbqTotal + 199) / 200));
    EXPECT_EQ(last->batches->gbbqDone(), last->initialGbbqTotal);
    std::size_t events = 0;
    for (int m = 0; m < 2; ++m)
        for (std::size_t i = 0; i < last->recs[m].size(); ++i) {
            const InstrumentRecord& r = last->recs[m][i];
            const hostsim::SynthInstrument& s = market->Exchange(m)[i];
            // A finished record carries the host's flag with its sign turned, so 5 becomes -5.
            // Instruments without a change have 0, which equals its own negative, so the same
            // comparison covers them.
            EXPECT_EQ(FlagAt(r, 228), -hostsim::BaseChangeFlag(s)) << r.code;
            EXPECT_EQ(FlagAt(r, 230), -hostsim::GbbqChangeFlag(s)) << r.code;
            events += static_cast<std::size_t>(hostsim::GbbqEventCount(s));
        }
    std::string file;
    ASSERT_TRUE(plat::ReadWholeFile(Home("hq_cache/gbbq"), file));
    std::vector<std::uint8_t> gbbq;
    ASSERT_TRUE(ReadGbbqImage(file, gbbq));
    // An event takes 29 bytes in the decoded image, so its size shows whether an event was lost or
    // stored twice.
    EXPECT_EQ(gbbq.size(), events * 29);
    // The change maps name every flagged instrument once.
    std::string baseMap, gbbqMap;
    ASSERT_TRUE(plat::ReadWholeFile(Home("hq_cache/base.map"), baseMap));
    ASSERT_TRUE(plat::ReadWholeFile(Home("hq_cache/gbbq.map"), gbbqMap));
    // The map has one line per instrument, so counting line ends counts the entries.
    EXPECT_EQ(std::count(baseMap.begin(), baseMap.end(), '\n'), last->initialBaseTotal);
    EXPECT_EQ(std::count(gbbqMap.begin(), gbbqMap.end(), '\n'), last->initialGbbqTotal);

    // The store built from what the start-up saved holds the host's instruments and
    // the downloaded finance figures; its split/dividend reader takes the file.
    InstallBaseData();
    store = std::make_unique<StockDataManager>();
    g_pStockDataManager = store.get();
    // The store reads the tables from disk, so this checks the saved files and not the records
    // still in memory.
    ASSERT_EQ(store->LoadCodeTables(0), 1);
    for (int m = 0; m < 2; ++m) EXPECT_EQ(store->GetCount(m), kPerMarket);
    const hostsim::SynthInstrument& probe = market->Exchange(1)[20];
    std::uint8_t b4[4], figures[132];
    hostsim::BaseFiguresOf(probe, b4, figures);
    float floatShares;
    // The first four bytes are a float and are copied out, not read through a cast pointer.
    std::memcpy(&floatShares, b4, 4);
    const InstrumentRecord* r = store->GetStockByCode(probe.code, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->floatShares, floatShares);
    HqCacheDataStore holder;
    EXPECT_EQ(holder.LoadGbbq(), static_cast<int>(events));
}

TEST_F(SysDataStartUp, PackagesAreFetchedOnlyWhenLengthOrMd5Differ) {
    if (!ziptest::HaveDebianZip()) GTEST_SKIP() << "Debian's zip is not installed (scripts/setup)";
    ServeEverything();
    // The first run puts an exact copy of the package in the cache, from which the cases below
    // derive their local versions.
    ASSERT_TRUE(RunStartUp(SysDataOptions{.interfaceSwitch = true}));
    const std::string zd = qtest::ReadFile(served / "zd.zip");
    const std::size_t piecesPerFetch = zd.size() / 30000 + 1;
    ASSERT_EQ(PiecesOf("zd.zip"), piecesPerFetch);

    struct Case {
        const char* label;
        // Gets the host's bytes and returns the local file's contents. An empty string means that
        // the file is deleted.
        std::function<std::string(std::string)> local;  // the local zd.zip before the start-up
        bool fetched;
    } cases[] = {
        {"equal", [](std::string s) { return s; }, false},
        {"sameLengthOtherMd5", [](std::string s) { s[s.size() / 2] ^= 0x40; return s; }, true},
        {"longer", [](std::string s) { return s + "x"; }, true},
        {"missing", [](std::string) { return std::string(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string local = c.local(zd);
        if (local.empty())
            plat::DeleteFile(Home("hq_cache/zd.zip"));
        else
            app.write("T0002/hq_cache/zd.zip", local);
        // With this member removed, its return shows that the package was unpacked, and its
        // absence that the step stopped at the comparison.
        plat::DeleteFile(Home("hq_cache/zdcfg.ini"));
        ResetCodeTableHeader(0);  // the zip steps run after a code-table download
        // Request counts add up over all runs of the test, so each case looks at the difference.
        const std::size_t before = PiecesOf("zd.zip");
        ASSERT_TRUE(RunStartUp(SysDataOptions{.interfaceSwitch = true}));
        EXPECT_EQ(PiecesOf("zd.zip") - before, c.fetched ? piecesPerFetch : 0u);
        EXPECT_EQ(Md5Of(qtest::ReadFile(Home("hq_cache/zd.zip"))), Md5Of(zd));
        EXPECT_EQ(plat::FileExists(Home("hq_cache/zdcfg.ini")), c.fetched);
    }

    // Without the interface switch step 6 does not run at all.
    ResetCodeTableHeader(0);
    // A copy that differs from the host's would be fetched if step 6 ran, so an unchanged count
    // shows that the step was skipped and not that the file was current.
    app.write("T0002/hq_cache/zd.zip", "old");
    const std::size_t before = PiecesOf("zd.zip");
    ASSERT_TRUE(RunStartUp(SysDataOptions{}));
    EXPECT_EQ(PiecesOf("zd.zip"), before);
    EXPECT_EQ(DoneOf(6), nullptr);
    EXPECT_NE(DoneOf(7), nullptr);
}

TEST_F(SysDataStartUp, MembersLeavingTheFolderAreRefusedAndReported) {
    // Two members name places outside the target folder, one through a parent folder and one
    // through an absolute path. The other two are ordinary and show what still happens to the rest
    // of the package.
    served.write("zd.zip", ziptest::Build({{"..\\x", "escape"}, {"/x", "absolute"}, {"ok.ini", "fine"},
                                           {"logo_zd.bmp", "BM.."}}));
    std::vector<std::string> log;
    GetDataHooks().log = [&log](const std::string& line) { log.push_back(line); };
    ASSERT_TRUE(RunStartUp(SysDataOptions{.interfaceSwitch = true}));
    // The hook refers to the local list, so it is removed before the checks and before the list
    // goes away.
    GetDataHooks().log = nullptr;
    const auto* step6 = DoneOf(6);
    ASSERT_NE(step6, nullptr);
    // The two results are separate: the package was downloaded and written in full, yet finished
    // is 0 because unpacking refused some members.
    EXPECT_EQ(step6->outcome, SysFileTransfer::kWritten);
    EXPECT_EQ(step6->finished, 0);
    EXPECT_EQ(step6->finish.unzip.refused, (std::vector<std::string>{"..\\x", "/x"}));
    // Each refused member is reported in the log by its name.
    for (const char* name : {"..\\x", "/x"})
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [&](const std::string& l) { return l.find("zd.zip") != std::string::npos && l.ends_with(name); }),
                  1)
            << name;
    // A refused member does not stop the ones after it from being unpacked.
    EXPECT_EQ(qtest::ReadFile(Home("hq_cache/ok.ini")), "fine");
    EXPECT_FALSE(plat::FileExists(Home("x")));
    EXPECT_FALSE(plat::FileExists(g_HomePath + "../x"));
    EXPECT_FALSE(plat::FileExists("/x"));
    // A package that did not unpack completely moves nothing.
    EXPECT_FALSE(plat::FileExists(g_AppPath + "logo_zd.bmp"));
}

// ---- One file's transfer ---------------------------------------------------------

class SysFileTransferTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        g_HomePath = home.str();
        home.write("hq_cache/.keep", "");
        hostsim::SetFileFolder(served.str());
        // No code tables are downloaded here; the market only gives the host something to serve.
        host.SetMarket(std::make_shared<hostsim::SyntheticMarket>(3, 100));
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        InitSysDataTable(table, SysDataNames{"customcfg_vyn.zip", "", ""});
    }
    void TearDown() override {
        hostsim::SetFileFolder("");
        g_pRequestBuffer = nullptr;
        CommTest::TearDown();
        g_HomePath.clear();
    }
    // Drives one table entry to its end without the updater's step order. Replies go straight to
    // the transfer, which says when it is complete.
    SysFileTransfer::Outcome Run(int index, SysFileTransfer& t) {
        const TagFn tag = [this](std::uint16_t v) {
            g_RequestSeqId = NextRequestId(&counter, 6);
            g_RequestTag = v;
        };
        bool complete = false;
        frame.onReply = [&](const commtest::ArrivedReply& a) { complete = t.OnReply(a.header.tag, tag); };
        // When Start returns false there is no reply to wait for, and the outcome is already
        // known, for example when the transfer could not begin.
        if (!t.Start(index, table[index], tag)) return t.outcome();
        commtest::PumpUntil([&] { return complete; }, 20000);
        frame.onReply = {};
        return t.outcome();
    }
    qtest::TempDir home, served;
    RequestBuffer rb;
    std::uint16_t counter = 0;
    SysDataEntry table[kSysDataEntryCount];
};

TEST_F(SysFileTransferTest, PiecesOfThirtyThousandEndWithAShortOrEmptyOne) {
    // A piece shorter than 30000 bytes ends the transfer. So 29999 bytes take one piece, 30000
    // take two with the second empty, and 60001 take three with a single byte in the last.
    for (std::size_t size : {1u, 29999u, 30000u, 60000u, 60001u}) {
        SCOPED_TRACE(size);
        const std::string bytes = Noise(size, static_cast<std::uint32_t>(size));
        served.write("vynhy.cfg", bytes);
        const std::size_t before = host.CountCode(1721);
        SysFileTransfer t;
        ASSERT_EQ(Run(4, t), SysFileTransfer::kWritten) << t.error();
        EXPECT_EQ(host.CountCode(1721) - before, size / 30000 + 1);
        EXPECT_EQ(Md5Of(qtest::ReadFile(home / "hq_cache/vynhy.cfg")), Md5Of(bytes));
    }
}

TEST_F(SysFileTransferTest, LocalCopiesThatAreCurrentOrAbsentOnTheHost) {
    served.write("vynhy.cfg", "host copy");
    struct Case {
        const char* label;
        int index;
        const char* localRel;
        const char* local;  // null: no local file
        SysFileTransfer::Outcome outcome;
        const char* after;  // null: no local file afterwards
    } cases[] = {
        {"equal", 4, "hq_cache/vynhy.cfg", "host copy", SysFileTransfer::kCurrent, "host copy"},
        {"sameLengthOtherMd5", 4, "hq_cache/vynhy.cfg", "host cop!", SysFileTransfer::kWritten, "host copy"},
        {"otherLength", 4, "hq_cache/vynhy.cfg", "old", SysFileTransfer::kWritten, "host copy"},
        {"missing", 4, "hq_cache/vynhy.cfg", nullptr, SysFileTransfer::kWritten, "host copy"},
        // The host has no olvu_qs.xml: entry 10 loses its local copy, entry 5 keeps it.
        {"absentEntry10", 10, "olvu_qs.xml", "local", SysFileTransfer::kAbsent, nullptr},
        {"absentEntry5", 5, "hq_cache/vynzsbase.cfg", "local", SysFileTransfer::kAbsent, "local"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The file from the case before is removed first, so "missing" really starts without one.
        plat::DeleteFile((home / c.localRel).string());
        if (c.local) home.write(c.localRel, c.local);
        const std::size_t before = host.CountCode(1721);
        SysFileTransfer t;
        EXPECT_EQ(Run(c.index, t), c.outcome) << t.error();
        // Pieces are requested only when the local copy is out of date. A current file, or one the
        // host does not have, is settled by the announcement alone.
        EXPECT_EQ(host.CountCode(1721) > before, c.outcome == SysFileTransfer::kWritten);
        if (c.after)
            EXPECT_EQ(qtest::ReadFile(home / c.localRel), c.after);
        else
            EXPECT_FALSE(plat::FileExists((home / c.localRel).string()));
    }
}

TEST_F(SysFileTransferTest, BadAnnouncementsAndPiecesLeaveTheOldFile) {
    served.write("vynhy.cfg", std::string(40, 'h'));
    // The numbers break one rule each: 20 bytes arrive where 10 were announced, a piece says 39
    // but holds 40, a piece of 30001 exceeds the limit of 30000, and 40 bytes end a file announced
    // as 50. The length above the cap is turned down before any piece is requested.
    struct Case {
        const char* label;
        std::uint32_t announced;       // 709 length
        long pieceStated;              // -1: the true piece length at +0
        std::size_t pieceBytes;
        bool expectPiece;              // a 1721 goes out
    } cases[] = {
        {"beyondTheCap", static_cast<std::uint32_t>(kMaxSysDataFile + 1), -1, 10, false},
        {"moreThanAnnounced", 10, -1, 20, true},
        {"statedLengthDiffers", 40, 39, 40, true},
        {"pieceTooLarge", 40000, -1, 30001, true},
        {"shorterThanAnnounced", 50, -1, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The three old bytes match none of the announced lengths, so the local copy cannot be
        // taken for current and the transfer has to go ahead.
        home.write("hq_cache/vynhy.cfg", "old");
        host.SetScript([&](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
            hostsim::Out o;
            if (r.code() == 709) {
                // The announcement is a 32-bit length, one byte and 32 bytes of digest, left at
                // zero here. The cases are meant to fail on lengths.
                o.U32(c.announced);
                o.U8(0);
                o.Zero(32);
            } else if (r.code() == 1721) {
                // A stated length of 0 or more replaces the true one; -1 keeps the two equal.
                o.U32(c.pieceStated >= 0 ? static_cast<std::uint32_t>(c.pieceStated)
                                         : static_cast<std::uint32_t>(c.pieceBytes));
                o.Raw(std::string(c.pieceBytes, 'p').data(), c.pieceBytes);
            } else {
                return std::nullopt;
            }
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, o.b,
                                                                    hostsim::ReplyOptions{true}),
                                                0}};
        });
        const std::size_t before = host.CountCode(1721);
        SysFileTransfer t;
        EXPECT_EQ(Run(4, t), SysFileTransfer::kFailed);
        EXPECT_FALSE(t.error().empty());
        EXPECT_EQ(host.CountCode(1721) > before, c.expectPiece);
        // The old contents survive a failed transfer, and no partial download is left beside them.
        EXPECT_EQ(qtest::ReadFile(home / "hq_cache/vynhy.cfg"), "old");
        EXPECT_FALSE(plat::FileExists((home / "hq_cache/vynhy.cfg.download").string()));
    }
    // The script refers to the loop's case, so it is taken off once the loop is over.
    host.SetScript({});
}

}  // namespace
