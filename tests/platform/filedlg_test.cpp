/*
 * Drives the file, folder and colour choosers and the sound calls with no user present. A test
 * queues its answers through modal first and then runs the dialog, which takes them in the order
 * queued. The fixture turns on scripted mode and virtual time and makes a real folder, because the
 * overwrite and must-exist rules look at files on disk. Results are read back from the dialog
 * object and from what modal has recorded.
 */
#include "platform/filedlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"
#include "support/testutil.h"

namespace {

using namespace plat;
namespace fs = std::filesystem;

// Label and pattern alternate between bars; the closing double bar adds no third pair, so this
// parses to two entries.
constexpr const char* kFilter = "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*||";

class FileDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLoop::Get().UseVirtualTime();
        modal::SetMode(ModalMode::Scripted);
        // The process id keeps test programs running side by side out of each other's files. Tests
        // in one process share the name, so TearDown has to remove the folder.
        dir = qtest::ArtifactDir() / ("filedlg_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        modal::SetMode(ModalMode::Auto);
    }
    modal::Scope scope;
    fs::path dir;
};

TEST(FileFilter, ParsesPairs) {
    auto f = ParseFileFilter(kFilter);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].label, "文本文件(*.txt)");
    EXPECT_EQ(f[0].patterns, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(f[1].patterns, std::vector<std::string>{"*.*"});
    // Three fields make one pair and a leftover. Patterns split at the semicolon and match without
    // regard to case: *.TXT takes a.txt and *.csv takes B.CSV.
    auto g = ParseFileFilter("数据(*.csv;*.TXT)|*.csv;*.TXT|孤立");
    ASSERT_EQ(g.size(), 1u);  // the unpaired label is dropped
    EXPECT_TRUE(MatchesFilter("a.txt", g[0]));
    EXPECT_TRUE(MatchesFilter("B.CSV", g[0]));
    EXPECT_FALSE(MatchesFilter("a.txt.bak", g[0]));
    EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST_F(FileDlgTest, SaveAddsDefaultExtensionInInitialFolder) {
    FileDialog dlg(false, "txt", "导出", OFN_OVERWRITEPROMPT, kFilter);
    dlg.SetInitialFolder(dir.string());
    // A bare name gets both parts added, the initial folder in front and .txt behind. It also
    // replaces the 导出 given to the constructor.
    modal::AnswerPath("报表");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), (dir / "报表.txt").string());
    EXPECT_EQ(dlg.GetFileName(), "报表.txt");
    EXPECT_EQ(dlg.GetFileTitle(), "报表");
    EXPECT_EQ(dlg.GetFileExt(), "txt");
    EXPECT_EQ(dlg.GetFolderPath(), dir.string());
    auto rec = modal::Records();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].kind, ModalKind::FileSave);
    EXPECT_EQ(rec[0].caption, "另存为");
}

TEST_F(FileDlgTest, OverwritePromptAsksAndNoCancels) {
    std::ofstream(dir / "a.txt") << "x";
    for (INT_PTR answer : {IDNO, IDYES}) {
        FileDialog dlg(false, "txt", {}, OFN_OVERWRITEPROMPT, kFilter);
        modal::AnswerPath((dir / "a").string());
        modal::Answer(answer);
        EXPECT_EQ(dlg.DoModal(), answer == IDYES ? IDOK : IDCANCEL);
        EXPECT_EQ(dlg.GetPathName().empty(), answer == IDNO);
    }
    // The answer was a, yet the question names a.txt: the extension is added before the file is
    // looked for.
    EXPECT_TRUE(modal::WasShown("a.txt 已存在。\n要替换它吗?"));
    // Without the flag no question is asked.
    FileDialog quiet(false, "txt", {}, 0, kFilter);
    modal::AnswerPath((dir / "a.txt").string());
    EXPECT_EQ(quiet.DoModal(), IDOK);
    // Zero here shows that the five queued answers were used, two for each prompted run and one
    // for the quiet run.
    EXPECT_EQ(modal::PendingSteps(), 0u);
}

TEST_F(FileDlgTest, OpenMustExistAndMultiSelect) {
    std::ofstream(dir / "b.txt") << "x";
    std::ofstream(dir / "c.txt") << "x";
    FileDialog open(true, {}, {}, OFN_FILEMUSTEXIST, kFilter);
    modal::AnswerPath((dir / "missing.txt").string());
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(modal::Warnings().size(), 1u);
    modal::AnswerPath((dir / "b.txt").string());
    EXPECT_EQ(open.DoModal(), IDOK);

    modal::AnswerPaths({(dir / "b.txt").string(), (dir / "c.txt").string()});
    EXPECT_EQ(open.DoModal(), IDCANCEL) << "two files without multi-select";
    FileDialog multi(true, {}, {}, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, kFilter);
    modal::AnswerPaths({(dir / "b.txt").string(), (dir / "c.txt").string()});
    EXPECT_EQ(multi.DoModal(), IDOK);
    EXPECT_EQ(multi.GetPathNames().size(), 2u);
    // The object still holds two paths from the run before; a cancelled run has to clear them.
    modal::Answer(IDCANCEL);
    EXPECT_EQ(multi.DoModal(), IDCANCEL);
    EXPECT_TRUE(multi.GetPathNames().empty());
}

TEST_F(FileDlgTest, FolderAndColour) {
    std::string folder = "unchanged";
    modal::AnswerPath("/tmp/导出/");
    EXPECT_EQ(ChooseFolder(nullptr, "选择目录", &folder), IDOK);
    EXPECT_EQ(folder, "/tmp/导出");
    modal::Answer(IDCANCEL);
    EXPECT_EQ(ChooseFolder(nullptr, "选择目录", &folder), IDCANCEL);
    EXPECT_EQ(folder, "/tmp/导出");

    COLORREF c = RGB(1, 2, 3);
    modal::AnswerColor(RGB(255, 0, 0));
    EXPECT_EQ(ChooseColor(nullptr, &c), IDOK);
    EXPECT_EQ(c, RGB(255, 0, 0));
    EXPECT_EQ(ChooseColor(nullptr, &c), IDCANCEL);  // unscripted: cancel, colour kept
    EXPECT_EQ(c, RGB(255, 0, 0));
}

TEST_F(FileDlgTest, SoundsNeverFail) {
    ResetSoundLog();
    auto wav = dir / "ding.wav";
    {
        std::ofstream f(wav, std::ios::binary);
        const char hdr[] = "RIFF\x24\0\0\0WAVEfmt ";
        // The header holds zero bytes, so its length comes from the array size, less the closing
        // zero; strlen would stop after 5 of the 16 bytes.
        f.write(hdr, sizeof hdr - 1);
    }
    std::ofstream(dir / "not.wav") << "plain text";
    EXPECT_TRUE(PlaySound(wav.string(), SND_ASYNC | SND_FILENAME));
    EXPECT_FALSE(PlaySound((dir / "not.wav").string()));
    EXPECT_FALSE(PlaySound((dir / "missing.wav").string()));
    EXPECT_TRUE(PlaySound({}, SND_PURGE));
    for (UINT k : {MB_BEEP_QUESTION, MB_BEEP_SIMPLE, MB_BEEP_ASTERISK}) EXPECT_TRUE(MessageBeep(k));
    SoundLog log = GetSoundLog();
    EXPECT_EQ(log.files, 1u);
    EXPECT_EQ(log.lastFile, wav.string());
    EXPECT_EQ(log.beeps, 3u);
    EXPECT_EQ(log.lastBeep, MB_BEEP_ASTERISK);
    EXPECT_FALSE(SoundAvailable());
}

}  // namespace
