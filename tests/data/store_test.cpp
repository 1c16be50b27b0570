// The protected store on real files: defaults, restarts, damaged files and tokens, null entries.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "StoreFixture.h"
#include "tests/platform_core/HostilePlist.h"

namespace {

using plat::Value;
using plat::ValueMap;
using plat::ValueVector;

// Looked up on each call instead of kept in a variable, because restart() destroys the instance
// and a kept reference would dangle. The name is shared with the namespace store; a name before ::
// is looked up among namespaces and types only, so store::kCoins still finds the namespace.
InfoUtils& store() { return *InfoUtils::getInstance(); }

// Builds a record the way the store holds one: a list of two entries, the encrypted header and
// then a list of separately encrypted moves. With three moves the inner list has three entries and
// the outer one still has two.
Value savedGame(const std::string& header, std::initializer_list<const char*> moves) {
    ValueVector list;
    for (const char* m : moves) list.emplace_back(CommonUtils::encrypt(m));
    return Value(ValueVector{Value(CommonUtils::encrypt(header)), Value(std::move(list))});
}

// Limits the size of any file this process writes, so that a large group file cannot be
// written while the small settings file still can (works for every user, root included).
class FileSizeLimit {
public:
    // Reads the old limit first, since both the new limit and the destructor are built from it.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // The default action of SIGXFSZ ends the process. Ignored, the oversized write fails with
        // an error instead, which is what the store has to handle.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, so a process without
        // privileges may raise the soft limit again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in the order limit, then handler, so the signal is still ignored for
    // as long as the small limit applies.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit old_{};
    void (*previousHandler_)(int) = nullptr;
};

class Store : public StoreTest {};

// The files kept aside for path ("<path>.rejected-<date>"), sorted.
std::vector<std::string> keptFiles(const std::string& path) {
    // Works on the file name alone, so that the comparison does not depend on how the directory
    // part is spelled.
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".rejected-";
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) kept.push_back(entry.path().string());
    // A directory iterator has no defined order; sorting makes the result the same on each run.
    std::sort(kept.begin(), kept.end());
    return kept;
}

// Reading a group that has no file gives a null value, an empty text and an empty map, and must
// not create the file as a side effect.
TEST_F(Store, FirstStartHasNoEntriesAndReadsWriteNothing) {
    for (const char* group : {store::kGroupBase, store::kGroupGame}) {
        EXPECT_TRUE(store().valueForKey(group, store::kCoins).isNull());
        EXPECT_EQ(store().stringForKey(group, store::kSavedGames), "");
        EXPECT_TRUE(store().getInfo(group).values.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(groupFile(store::kGroupBase)));
    EXPECT_FALSE(std::filesystem::exists(groupFile(store::kGroupGame)));
}

// The token lives in the settings under "VarneshInfo" plus the group name, while the entries live
// in the group's own file. It is 32 lower-case hexadecimal digits computed from the file's bytes.
TEST_F(Store, GroupFilesAndTokensAreNamedAfterTheGroup) {
    ASSERT_TRUE(store().setStringForKey(store::kGroupGame, store::kLastChoiceLevel, "3"));
    const InfoUtils::Info& info = store().getInfo(store::kGroupGame);
    EXPECT_EQ(info.tokenKey, "VarneshInfoGame");
    EXPECT_EQ(info.path, groupFile("Game"));
    const std::string token = plat::UserDefault::getInstance()->getStringForKey("VarneshInfoGame");
    EXPECT_EQ(token, InfoUtils::getInfoToken(info.path));
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    // One added space must change the token; otherwise an edit of the file could go unnoticed.
    EXPECT_NE(token, InfoUtils::tokenOfBytes(readFile(info.path) + " "));
}

// Covers the shapes a value can take here: a text, a list, an empty list and lists within lists.
// setValueForKey stores them as given, so the plain text is not encrypted on the way in and
// valueForKey must return it unchanged.
TEST_F(Store, ValuesComeBackAfterARestart) {
    const Value game = savedGame("0|3|1|12.500000|30.250000|0|1766400000", {"64,67", "19,22", "67,4"});
    const std::pair<const char*, Value> entries[] = {
        {"text", Value(std::string("plain text"))},
        {"list", game},
        {"empty list", Value(ValueVector{})},
        {"nested", Value(ValueVector{game, game})},
    };
    for (const auto& [key, value] : entries) ASSERT_TRUE(store().setValueForKey(store::kGroupGame, key, value));
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::kCoins, "9400"));

    // Drops the cached groups, so the comparisons below read what reached the disk rather than
    // what is in memory.
    restart();
    for (const auto& [key, value] : entries) EXPECT_EQ(store().valueForKey(store::kGroupGame, key), value) << key;
    EXPECT_EQ(store().stringForKey(store::kGroupBase, store::kCoins), "9400");
}

// The cipher works in blocks of 16 bytes and the result is stored as base64. 16 characters fill
// one block, and 16 bytes give 24 base64 characters; 17 need two blocks, and 32 bytes give 44. A
// text that fills its block gets no extra padding block, which would have made the first size 44
// as well.
TEST_F(Store, StoredTextsAreWholeBlocksAndEqualTextsStoreEqually) {
    const std::string sixteen(16, 'a'), seventeen(17, 'a');
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, "16", sixteen));
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, "17", seventeen));
    ASSERT_TRUE(store().setStringForKey(store::kGroupGame, "16 again", sixteen));
    restart();
    const std::string stored16 = store().valueForKey(store::kGroupBase, "16").asString();
    EXPECT_EQ(stored16.size(), 24u);
    EXPECT_EQ(store().valueForKey(store::kGroupBase, "17").asString().size(), 44u);
    // The same text under another key and in another group has the same stored form, so neither
    // name may enter the encryption.
    EXPECT_EQ(store().valueForKey(store::kGroupGame, "16 again").asString(), stored16);
    EXPECT_EQ(store().stringForKey(store::kGroupBase, "16"), sixteen);
    EXPECT_EQ(store().stringForKey(store::kGroupBase, "17"), seventeen);
}

// Only the values are hidden: the key names stay readable in the file. The search for the
// encrypted form works because encrypting the same text again gives the same result.
TEST_F(Store, EncryptedEntriesAreNotPlainInTheFile) {
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::kCoins, "123456789"));
    const std::string file = readFile(groupFile(store::kGroupBase));
    EXPECT_EQ(file.find("123456789"), std::string::npos);
    EXPECT_NE(file.find(CommonUtils::encrypt("123456789")), std::string::npos);
    EXPECT_NE(file.find(store::kCoins), std::string::npos);
}

// Damage done to one group between two runs, and whether that group must read as empty.
struct Damage {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // file and the token key as arguments.
    void (*apply)(const std::string& file, const std::string& tokenKey);
};

const Damage kDamages[] = {
    {"one byte of the file changed",
     [](const std::string& file, const std::string&) {
         std::string bytes = StoreTest::readFile(file);
         // "<string>" is 8 characters long, so adding 10 lands on the third character of the first
         // stored value. The file keeps its length and stays a well-formed property list, which
         // leaves the token as the only thing that can reveal the change.
         const std::size_t at = bytes.find("<string>") + 10;
         bytes[at] = bytes[at] == 'A' ? 'B' : 'A';
         StoreTest::writeFile(file, bytes);
     }},
    {"one byte appended", [](const std::string& file,
                             const std::string&) { StoreTest::writeFile(file, StoreTest::readFile(file) + "\n"); }},
    {"token removed",
     [](const std::string&, const std::string& tokenKey) {
         // The group file itself stays untouched; a file without a token must be treated like one
         // with a wrong token.
         plat::UserDefault::getInstance()->deleteValueForKey(tokenKey);
         plat::UserDefault::getInstance()->flush();
     }},
    {"token of another device",
     [](const std::string& file, const std::string& tokenKey) {
         // The same bytes hashed with a different identifier, as on the device it came from.
         std::string other = InfoUtils::getInfoToken(file);
         // Turns a leading '0' into '1' and any other digit into '0', so the token surely differs
         // while keeping its length and its hexadecimal form.
         other[0] = other[0] == '0' ? '1' : '0';
         plat::UserDefault::getInstance()->setStringForKey(tokenKey, other);
         plat::UserDefault::getInstance()->flush();
     }},
    {"file is not a property list",
     [](const std::string& file, const std::string& tokenKey) {
         // Written before the token is set, because getInfoToken computes the token from the bytes
         // on disk.
         StoreTest::writeFile(file, "not a plist");
         // Even with a matching token the unreadable file yields an empty group.
         plat::UserDefault::getInstance()->setStringForKey(tokenKey, InfoUtils::getInfoToken(file));
         plat::UserDefault::getInstance()->flush();
     }},
};

// Takes a pair of a damage and the group it is done to, so that each kind of damage is tried on
// both groups.
class DamagedGroup : public StoreTest, public testing::WithParamInterface<std::tuple<Damage, const char*>> {};

// Fills both groups, damages one between two restarts, and checks that the other keeps its
// entries. Then it writes to the damaged group to see how the store recovers.
TEST_P(DamagedGroup, EmptiesOnlyThatGroup) {
    const auto& [damage, group] = GetParam();
    // Converting one side to std::string makes == compare the characters and not two pointers.
    const std::string other = std::string(group) == store::kGroupBase ? store::kGroupGame : store::kGroupBase;
    for (const std::string& g : {std::string(group), other}) {
        ASSERT_TRUE(store().setStringForKey(g, "A", "first " + g));
        ASSERT_TRUE(store().setStringForKey(g, "B", "second " + g));
    }
    // The first restart finishes pending writes, so the damage is done to complete files. The
    // second drops the cache, without which the store would go on answering from memory.
    restart();
    damage.apply(groupFile(group), std::string("VarneshInfo") + group);
    restart();

    EXPECT_TRUE(store().getInfo(group).values.empty()) << damage.name;
    EXPECT_EQ(store().stringForKey(group, "A"), "");
    EXPECT_EQ(store().stringForKey(other, "A"), "first " + other);
    EXPECT_EQ(store().stringForKey(other, "B"), "second " + other);

    // The first write replaces the unverified file with only the new entry, validly, after
    // keeping the old file beside it, byte for byte; later writes keep nothing more.
    const std::string damaged = readFile(groupFile(group));
    // Two writes are needed: the first sets the damaged file aside, and the second shows that a
    // file the store has just written is not set aside again.
    ASSERT_TRUE(store().setStringForKey(group, "C", "fresh"));
    ASSERT_TRUE(store().setStringForKey(group, "D", "later"));
    const auto kept = keptFiles(groupFile(group));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(readFile(kept[0]) == damaged);
    EXPECT_TRUE(keptFiles(groupFile(other)).empty());
    restart();
    // Exactly "C" and "D": the entries of the damaged file must not be merged into the new one.
    EXPECT_EQ(store().getInfo(group).values.size(), 2u);
    EXPECT_EQ(store().stringForKey(group, "C"), "fresh");
    EXPECT_EQ(store().stringForKey(group, "A"), "");
    EXPECT_EQ(keptFiles(groupFile(group)).size(), 1u);
}

// A hostile group file (read at every start) gives the documented defaults without a crash,
// even with a matching token, and is kept aside by the first write instead of being lost.
TEST_F(Store, HostileGroupFileGivesTheDefaultsAndIsKept) {
    for (const auto& hostile : plat_test::hostilePlists()) {
        for (const char* group : {store::kGroupBase, store::kGroupGame}) {
            SCOPED_TRACE(std::string(hostile.name) + " in " + group);
            // Each combination starts with an empty folder, so files kept in the round before
            // cannot be counted in this one.
            for (const auto& entry : std::filesystem::directory_iterator(home())) std::filesystem::remove(entry);
            restart();
            writeFile(groupFile(group), hostile.bytes);
            // The token is computed from the hostile bytes, so the file passes the token check and
            // its content reaches the parser.
            plat::UserDefault::getInstance()->setStringForKey(std::string("VarneshInfo") + group,
                                                             InfoUtils::tokenOfBytes(hostile.bytes));
            plat::UserDefault::getInstance()->flush();
            restart();
            // The reads run in a child process, so a crash there becomes an exit code and does not
            // end the whole test program. 0 stands for the defaults, 7 for other values, and
            // anything else is reported as a crash.
            const int code = plat_test::exitCodeInChild([] {
                const bool defaults = Player::getCoins() == Player::kStartCoins && Player::getHints() == 0 &&
                                      Player::getLevel() == 1 && Player::getLastChoiceLevel() == 1 &&
                                      Player::getRecordGame().empty();
                return defaults ? 0 : 7;
            });
            ASSERT_EQ(code, 0) << (code == 7 ? "not the defaults" : "the start-up read crashed");

            ASSERT_TRUE(store().setStringForKey(group, store::kCoins, "9"));
            const auto kept = keptFiles(groupFile(group));
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(readFile(kept[0]) == hostile.bytes);
            restart();
            EXPECT_EQ(store().stringForKey(group, store::kCoins), "9");
        }
    }
}

// A hostile settings file loses every token, so both groups read as empty: the program starts
// with the defaults (preferences on, 10000 coins), and the first writes keep the settings file
// and the group file aside.
TEST_F(Store, HostileSettingsFileGivesTheDefaultsAndLosesNothing) {
    for (const auto& hostile : plat_test::hostilePlists()) {
        SCOPED_TRACE(hostile.name);
        for (const auto& entry : std::filesystem::directory_iterator(home())) std::filesystem::remove(entry);
        restart();
        // Starts from a valid group file with its token, so that the loss of the settings is the
        // only thing wrong afterwards.
        ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::kCoins, "123"));
        restart();
        const std::string baseBytes = readFile(groupFile(store::kGroupBase));
        writeFile(home() + "UserDefault.plist", hostile.bytes);

        const int code = plat_test::exitCodeInChild([] {
            const bool defaults = CommonUtils::getMusicAvailable() && CommonUtils::getSoundAvailable() &&
                                  CommonUtils::getMarkAvailable() && Player::getCoins() == Player::kStartCoins;
            return defaults ? 0 : 7;
        });
        ASSERT_EQ(code, 0) << (code == 7 ? "not the defaults" : "the start-up read crashed");

        // One write touches both files: the group file gets the new entry and the settings get its
        // new token. Each old file must therefore be set aside once.
        ASSERT_TRUE(store().setStringForKey(store::kGroupBase, store::kHints, "1"));
        const auto keptSettings = keptFiles(home() + "UserDefault.plist");
        ASSERT_EQ(keptSettings.size(), 1u);
        EXPECT_TRUE(readFile(keptSettings[0]) == hostile.bytes);
        const auto keptBase = keptFiles(groupFile(store::kGroupBase));
        ASSERT_EQ(keptBase.size(), 1u);
        // The group file was never damaged, but without its token it counts as unverified. Keeping
        // its bytes means the 123 coins are not lost.
        EXPECT_TRUE(readFile(keptBase[0]) == baseBytes);
    }
}

// Five damages combined with two groups give ten tests.
INSTANTIATE_TEST_SUITE_P(Store, DamagedGroup,
                         testing::Combine(testing::ValuesIn(kDamages),
                                          testing::Values(store::kGroupBase, store::kGroupGame)),
                         [](const auto& info) {
                             // GoogleTest does not accept spaces in test names, so every character
                             // other than a letter or digit becomes an underscore: "one byte
                             // appended" on the Base group runs as Base_one_byte_appended.
                             std::string name = std::string(std::get<1>(info.param)) + "_" +
                                                std::get<0>(info.param).name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The file is well formed and its token matches, so the array where a dictionary is expected is
// the only reason left for an empty group.
TEST_F(Store, FileWithAnotherRootReadsAsEmpty) {
    const std::string arrayRoot =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>x</string></array></plist>\n";
    writeFile(groupFile(store::kGroupBase), arrayRoot);
    plat::UserDefault::getInstance()->setStringForKey("VarneshInfoBase", InfoUtils::getInfoToken(groupFile("Base")));
    restart();
    EXPECT_TRUE(store().getInfo(store::kGroupBase).values.empty());
}

// Storing a null value deletes the key. The key must vanish from the file too, where it would be
// readable as plain text, and the group's other entry must survive the rewrite.
TEST_F(Store, NullRemovesAnEntryForGood) {
    ASSERT_TRUE(store().setStringForKey(store::kGroupGame, store::kTwoPlayerSnapshot, "snapshot"));
    ASSERT_TRUE(store().setStringForKey(store::kGroupGame, store::kLastChoiceLevel, "2"));
    ASSERT_TRUE(store().setValueForKey(store::kGroupGame, store::kTwoPlayerSnapshot, Value()));
    EXPECT_TRUE(store().valueForKey(store::kGroupGame, store::kTwoPlayerSnapshot).isNull());
    EXPECT_EQ(readFile(groupFile(store::kGroupGame)).find(store::kTwoPlayerSnapshot), std::string::npos);
    restart();
    EXPECT_TRUE(store().valueForKey(store::kGroupGame, store::kTwoPlayerSnapshot).isNull());
    EXPECT_EQ(store().stringForKey(store::kGroupGame, store::kLastChoiceLevel), "2");
}

// Stored with setValueForKey, which skips the encryption that setStringForKey applies. Each entry
// stops the reader at another point: nothing to decode, characters outside base64, 3 decoded bytes
// where a block has 16, and a value that is no text at all.
TEST_F(Store, StringReaderGivesEmptyForEntriesThatAreNoStoredText) {
    const std::pair<const char*, Value> entries[] = {
        {"empty text", Value(std::string())},
        {"not base64", Value(std::string("%%%"))},
        {"base64 of a partial block", Value(CommonUtils::base64Encrypt("abc"))},
        {"list", Value(ValueVector{Value(CommonUtils::encrypt("x"))})},
    };
    for (const auto& [key, value] : entries) {
        ASSERT_TRUE(store().setValueForKey(store::kGroupBase, key, value));
        EXPECT_EQ(store().stringForKey(store::kGroupBase, key), "") << key;
    }
}

// The file is overwritten with something unreadable, yet the entry still comes back, so the answer
// can only have come from memory.
TEST_F(Store, GroupIsReadFromDiskOnlyOncePerRun) {
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, "A", "one"));
    writeFile(groupFile(store::kGroupBase), "changed behind the store's back");
    EXPECT_EQ(store().stringForKey(store::kGroupBase, "A"), "one");
}

// The 8192 characters cannot fit into a file limited to 4096 bytes, so the write fails. The call
// reports that, but the value stays readable until the restart.
TEST_F(Store, FailedWriteKeepsTheOldFileValidAndTheNewValueInMemory) {
    ASSERT_TRUE(store().setStringForKey(store::kGroupGame, "small", "kept"));
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(store().setValueForKey(store::kGroupGame, "big", Value(std::string(8192, 'x'))));
    }
    EXPECT_EQ(store().valueForKey(store::kGroupGame, "big").asString().size(), 8192u);
    restart();
    // The old entry comes back only if both the old file and its matching token survived; a token
    // already changed for the failed write would have emptied the group.
    EXPECT_EQ(store().stringForKey(store::kGroupGame, "small"), "kept");
    EXPECT_TRUE(store().valueForKey(store::kGroupGame, "big").isNull());
}

// The appended XML comment leaves the file readable, so only the token marks it as damaged. If a
// failed write stored a token for the bytes still on disk, the edited file would pass as valid
// after the next restart.
TEST_F(Store, FailedWriteDoesNotValidateADamagedFile) {
    ASSERT_TRUE(store().setStringForKey(store::kGroupGame, "A", "original"));
    restart();
    writeFile(groupFile(store::kGroupGame), readFile(groupFile(store::kGroupGame)) + "<!-- edited -->");
    restart();
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(store().setValueForKey(store::kGroupGame, "big", Value(std::string(8192, 'x'))));
    }
    restart();
    EXPECT_TRUE(store().getInfo(store::kGroupGame).values.empty());
}

TEST_F(Store, LeftoverTemporaryFilesAreRemovedOnLoad) {
    ASSERT_TRUE(store().setStringForKey(store::kGroupBase, "A", "x"));
    const std::string leftover = groupFile(store::kGroupBase) + ".tmp-abc123";
    writeFile(leftover, "half a file");
    restart();
    // Read before the check below, so that the group has been loaded by then. The half-written
    // file must neither disturb its entries nor remain in the folder.
    EXPECT_EQ(store().stringForKey(store::kGroupBase, "A"), "x");
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

}  // namespace
