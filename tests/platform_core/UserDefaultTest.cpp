/*
 * Checks the settings store both in memory and through its file, UserDefault.plist, in a temporary
 * folder. Setters change the store in memory, and flush() writes it out and reports whether that
 * worked; destroying the instance also writes pending changes. The store and the writable path are
 * shared by the whole process, so the fixture resets both around each test, and restart() makes
 * the next read come from disk. Unreadable files are tried too, first in a child process so that a
 * crash shows up as an exit code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/base/UserDefault.h"
#include "tests/platform_core/HostilePlist.h"
#include "tests/platform_core/TempDir.h"

using plat::FileUtils;
using plat::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Any instance from before goes first, so its values cannot show up in this test.
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(dir.path());
    }
    void TearDown() override {
        // Destroying can write pending changes, so it comes while the writable path still names
        // this test's folder.
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath("");
    }
    // Drops the in-memory store, as a restart of the program would.
    UserDefault* restart() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    // As a member it outlives TearDown, so the folder is removed only after the last write.
    plat_test::TempDir dir;
};

TEST_F(UserDefaultTest, AbsentKeysGiveTheirDefaults) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_TRUE(ud->getBoolForKey("Music", true));
    // Asking again with the other default shows that a read does not store the default it was
    // given.
    EXPECT_FALSE(ud->getBoolForKey("Music", false));
    EXPECT_EQ(ud->getIntegerForKey("n", 17), 17);
    EXPECT_EQ(ud->getStringForKey("VarneshInfoBase", "none"), "none");
}

TEST_F(UserDefaultTest, FlushedValuesSurviveARestart) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setBoolForKey("Music", false);
    ud->setBoolForKey("Mark", true);
    ud->setIntegerForKey("count", -5);
    ud->setStringForKey("VarneshInfoBase", "0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(ud->getFilePath(), dir.file("UserDefault.plist"));

    ud = restart();
    // The default passed is the opposite of the stored value, so a lost value cannot pass
    // unnoticed; the next line does the same.
    EXPECT_FALSE(ud->getBoolForKey("Music", true));
    EXPECT_TRUE(ud->getBoolForKey("Mark", false));
    EXPECT_EQ(ud->getIntegerForKey("count"), -5);
    EXPECT_EQ(ud->getStringForKey("VarneshInfoBase"), "0123456789abcdef0123456789abcdef");
}

TEST_F(UserDefaultTest, DeletedKeyReadsAsDefaultAfterRestart) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setStringForKey("token", "abc");
    // Puts the key on disk first, so the deletion has to remove it from the file and not just from
    // memory.
    ASSERT_TRUE(ud->flush());
    ud->deleteValueForKey("token");
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(restart()->getStringForKey("token", "gone"), "gone");
}

TEST_F(UserDefaultTest, PendingChangesAreWrittenWhenDestroyed) {
    UserDefault::getInstance()->setIntegerForKey("late", 9);
    // There is no flush() here: the write happens when restart() destroys the instance.
    EXPECT_EQ(restart()->getIntegerForKey("late"), 9);
}

TEST_F(UserDefaultTest, DamagedFileReadsAsEmptyAndIsReplacedOnFlush) {
    {
        std::ofstream out(dir.file("UserDefault.plist"), std::ios::binary);
        out << "<?xml version=\"1.0\"?><plist><dict><key>Music</key><fal";
    }
    UserDefault* ud = restart();
    // The cut text had begun to say false, so true shows that nothing is salvaged from a damaged
    // file.
    EXPECT_TRUE(ud->getBoolForKey("Music", true));
    ud->setBoolForKey("Sound", false);
    ASSERT_TRUE(ud->flush());
    EXPECT_FALSE(restart()->getBoolForKey("Sound", true));
}

// A settings file that cannot be read gives the defaults without a crash, and survives: the
// first flush keeps it beside the new file, byte for byte, and later flushes keep nothing more.
TEST_F(UserDefaultTest, HostileFileGivesDefaultsAndIsKeptAsideBeforeTheFirstFlush) {
    auto hostiles = plat_test::hostilePlists();
    hostiles.push_back({"truncated", "<?xml version=\"1.0\"?><plist><dict><key>Music</key><fal"});
    for (const auto& hostile : hostiles) {
        SCOPED_TRACE(hostile.name);
        // A new folder for each file, so that copies kept in one pass are not counted in the next.
        plat_test::TempDir home;
        FileUtils::getInstance()->setWritablePath(home.path());
        {
            std::ofstream out(home.file("UserDefault.plist"), std::ios::binary);
            out << hostile.bytes;
        }
        // The child answers 0 for the right defaults and 7 for wrong ones, so any other code is
        // reported as a crash.
        const int code = plat_test::exitCodeInChild([] {
            UserDefault* ud = UserDefault::getInstance();
            return ud->getBoolForKey("Music", true) && ud->getStringForKey("VarneshInfoBase", "none") == "none" ? 0 : 7;
        });
        ASSERT_EQ(code, 0) << (code == 7 ? "not the defaults" : "reading the settings crashed");

        UserDefault* ud = restart();
        EXPECT_TRUE(ud->getBoolForKey("Music", true));
        ud->setBoolForKey("Sound", false);
        ASSERT_TRUE(ud->flush());
        // A second change and flush, to show that the file written by the first is not set aside
        // as well: one kept copy is expected in all.
        ud->setBoolForKey("Mark", false);
        ASSERT_TRUE(ud->flush());
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            if (entry.path().filename().string().rfind("UserDefault.plist.rejected-", 0) == 0)
                kept.push_back(entry.path().string());
        ASSERT_EQ(kept.size(), 1u);
        std::ifstream in(kept[0], std::ios::binary);
        const std::string keptBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Compared as a plain condition, so a mismatch does not print the raw bytes.
        EXPECT_TRUE(keptBytes == hostile.bytes);
        EXPECT_FALSE(restart()->getBoolForKey("Sound", true));
        // Leaves no instance for the next pass, whose child must load from its own folder, and
        // does so before this folder is removed.
        UserDefault::destroyInstance();
    }
    // The last pass's folder is gone by now, so the path goes back to the fixture's own.
    FileUtils::getInstance()->setWritablePath(dir.path());
}

TEST_F(UserDefaultTest, ValuesConvertBetweenKinds) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("n", 42);
    ud->setStringForKey("s", "7");
    EXPECT_EQ(ud->getStringForKey("n"), "42");
    EXPECT_EQ(ud->getIntegerForKey("s"), 7);
    // Any number but zero reads as true, here 42.
    EXPECT_TRUE(ud->getBoolForKey("n"));
}

TEST_F(UserDefaultTest, FlushFailsWhenTheFolderIsGone) {
    UserDefault* ud = UserDefault::getInstance();
    // Gives flush() a change to write, which then fails for want of a folder.
    ud->setBoolForKey("x", true);
    std::filesystem::remove_all(dir.path());
    EXPECT_FALSE(ud->flush());
    std::filesystem::create_directories(dir.path());  // let the fixture clean up normally
}

}  // namespace
