/*
 * Checks that a secret protected under a user folder comes back unchanged from that folder and
 * from no other. ProtectSecret creates the folder's key file on first use and returns a printable
 * form, or an empty string on failure; UnprotectSecret needs the same key and returns no value
 * when the form or the key is not acceptable. The tests work in temporary folders, so each starts
 * without a key. They cover the shape of the form, tampering, the permissions and damage of the
 * key file, and several threads racing to create it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/secret.h"
#include "support/testutil.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// The mask drops the file type bits and keeps the permissions with the set-id and sticky bits. If
// stat fails, the test is marked failed and the zeroed st gives 0.
mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

}  // namespace

TEST(Secret, RoundTripsTextsOfEveryShape) {
    qtest::TempDir home;
    const std::vector<std::string> plains = {
        "",
        "x",
        "Pa55word-nineteen19",                // the longest password the dialogs accept
        "代理密码",                            // UTF-8 text
        std::string("a\0b\xff\x01", 5),       // any bytes, NUL included
        std::string(kMaxSecretBytes, 'k'),
    };
    for (const std::string& plain : plains) {
        // Traces the length instead of the text, which may hold a NUL or be kMaxSecretBytes long.
        SCOPED_TRACE(plain.size());
        std::string form = ProtectSecret(home.str(), plain);
        // An empty result means failure, so even the empty text must give a form that is not
        // empty.
        ASSERT_FALSE(form.empty());
        EXPECT_TRUE(IsProtectedForm(form));
        // Fits an ini value as it is: printable, no blank, no '=' or ';'.
        for (char c : form) {
            EXPECT_TRUE(c > 0x20 && c < 0x7F && c != '=' && c != ';') << static_cast<int>(c);
        }
        auto back = UnprotectSecret(home.str(), form);
        ASSERT_TRUE(back.has_value());
        // Compared inside EXPECT_TRUE so that a failure does not print binary or very long values.
        EXPECT_TRUE(*back == plain);
    }
}

TEST(Secret, StoredFormHidesTheTextAndKeyFileIsPrivate) {
    qtest::TempDir home;
    const std::string plain = "Pa55word-nineteen19";
    std::string a = ProtectSecret(home.str(), plain);
    std::string b = ProtectSecret(home.str(), plain);
    EXPECT_EQ(a.find(plain), std::string::npos);
    EXPECT_EQ(a.find("Pa55"), std::string::npos);
    EXPECT_NE(a, b);  // fresh nonce each time
    EXPECT_EQ(UnprotectSecret(home.str(), b), plain);
    // The prefix "QS1:" takes 4 characters. Nonce and tag take 28 bytes and the text 19, and 47
    // bytes in base64 without padding are 63 characters, 67 in all.
    EXPECT_EQ(a.size(), 67u);  // fits the ini buffers sized for it

    fs::path key = home / kSecretKeyFileName;
    ASSERT_TRUE(fs::exists(key));
    EXPECT_EQ(ModeOf(key), 0600u);
    EXPECT_EQ(fs::file_size(key), 32u);
    // The key file must not carry any of the text either.
    EXPECT_EQ(qtest::ReadFile(key).find("Pa55"), std::string::npos);
    // Nothing else is left in the folder (no temporary of the key creation).
    EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 1);
}

TEST(Secret, EveryChangeOfTheFormIsDetected) {
    qtest::TempDir home;
    const std::string form = ProtectSecret(home.str(), "secret19");
    ASSERT_FALSE(form.empty());
    for (std::size_t i = 0; i < form.size(); ++i) {
        std::string t = form;
        // Picking 'B' where an 'A' already stands makes every round a real change. The loop also
        // covers the prefix. The text has 8 bytes, so with nonce and tag the body is 36 bytes,
        // exactly 48 characters: the last one has no unused bits in which a change could go
        // unnoticed.
        t[i] = (t[i] == 'A') ? 'B' : 'A';
        EXPECT_FALSE(UnprotectSecret(home.str(), t).has_value()) << "changed at " << i;
    }
    // These change the length, at the end or inside the body, or leave no valid body at all.
    const std::vector<std::string> edited = {
        form.substr(0, form.size() - 1), form.substr(0, form.size() - 4), form + "A", form + "AAAA",
        "QS1:" + form.substr(8),  // nonce bytes dropped
        "QS1:", "QS1:!!!!", "",
    };
    for (const std::string& t : edited) EXPECT_FALSE(UnprotectSecret(home.str(), t).has_value()) << t;
}

// No folder is involved: IsProtectedForm judges the text alone, by prefix, alphabet and least
// length. A true result does not mean that the form can be opened.
TEST(Secret, TellsProtectedFormsFromOlderPlainValues) {
    struct Case {
        std::string text;
        bool expected;
    } cases[] = {
        {"QS1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", true},   // 38 characters: nonce + tag
        {"QS1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false},   // one short
        {"QS1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", false}, // padding is not ours
        {"qs1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false},
        {"bcd234", false},  // the older store: each character raised by one
        {"QS1:", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsProtectedForm(c.text), c.expected) << c.text;
}

TEST(Secret, KeyBelongsToItsUserFolder) {
    qtest::TempDir home, other;
    std::string form = ProtectSecret(home.str(), "secret19");
    // Another folder has no key: unprotecting there fails and creates none.
    EXPECT_FALSE(UnprotectSecret(other.str(), form).has_value());
    // Only protecting may create a key; a failed read must leave the folder as it was.
    EXPECT_FALSE(fs::exists(other / kSecretKeyFileName));
    // With a key of its own it still cannot read the first folder's form.
    ASSERT_FALSE(ProtectSecret(other.str(), "x").empty());
    // Each folder gets a key of its own, so the form fails here although a valid key is present.
    EXPECT_FALSE(UnprotectSecret(other.str(), form).has_value());
    // The folder may be given without the trailing separator.
    std::string bare = home.path().string();
    EXPECT_EQ(UnprotectSecret(bare, form), "secret19");
}

TEST(Secret, KeyFileProblems) {
    {
        SCOPED_TRACE("folder missing");
        qtest::TempDir home;
        EXPECT_EQ(ProtectSecret((home / "nope").string(), "x"), "");
        EXPECT_EQ(ProtectSecret("", "x"), "");
    }
    {
        SCOPED_TRACE("a damaged key is never replaced: the stored forms would be lost for good");
        qtest::TempDir home;
        // Five bytes instead of the 32 a key has.
        qtest::WriteFile(home / kSecretKeyFileName, "short");
        EXPECT_EQ(ProtectSecret(home.str(), "x"), "");
        EXPECT_EQ(qtest::ReadFile(home / kSecretKeyFileName), "short");
    }
    {
        SCOPED_TRACE("a key readable by others is made private and still used");
        qtest::TempDir home;
        std::string form = ProtectSecret(home.str(), "secret19");
        fs::path key = home / kSecretKeyFileName;
        ASSERT_EQ(::chmod(key.c_str(), 0644), 0);
        // Reading alone is enough to tighten the mode from 0644 to 0600; no new secret has to be
        // written.
        EXPECT_EQ(UnprotectSecret(home.str(), form), "secret19");
        EXPECT_EQ(ModeOf(key), 0600u);
    }
    {
        SCOPED_TRACE("a symbolic link in place of the key is refused");
        qtest::TempDir home, elsewhere;
        std::string form = ProtectSecret(elsewhere.str(), "secret19");
        // The link leads to the very key that made the form, so the failure below comes from the
        // link and not from a wrong key.
        fs::create_symlink(elsewhere / kSecretKeyFileName, home / kSecretKeyFileName);
        EXPECT_FALSE(UnprotectSecret(home.str(), form).has_value());
        EXPECT_EQ(ProtectSecret(home.str(), "x"), "");
    }
    {
        SCOPED_TRACE("too long");
        qtest::TempDir home;
        // One byte above the limit; the round trip test covers the limit itself.
        EXPECT_EQ(ProtectSecret(home.str(), std::string(kMaxSecretBytes + 1, 'k')), "");
    }
}

TEST(Secret, FirstUseFromSeveralThreadsAgreesOnOneKey) {
    qtest::TempDir home;
    constexpr int kThreads = 8;
    // Sized before the threads start, so each thread writes only its own element and no lock is
    // needed.
    std::vector<std::string> forms(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { forms[i] = ProtectSecret(home.str(), "pw" + std::to_string(i)); });
    for (auto& t : threads) t.join();
    // Had two threads ended up with different keys, the forms made with the key that was not kept
    // would fail here.
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(UnprotectSecret(home.str(), forms[i]), "pw" + std::to_string(i));
    // Just the key remains, with no temporary file from the threads that lost the race.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 1);
}
