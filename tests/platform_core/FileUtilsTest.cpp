/*
 * Checks file lookup through search paths, the choice of the writable folder and of the resource
 * root, and writes that replace a file whole. The fixture gives each test a fresh FileUtils
 * singleton rooted in a temporary folder, so search paths set by one test do not reach the next.
 * Tests of the resource root call the static search directly or run a probe program from an
 * installed layout. The interrupted writes run in a forked child that exits at a chosen step,
 * while the parent inspects the file left behind.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/AtomicFile.h"
#include "platform/base/FileUtils.h"
#include "tests/platform_core/TempDir.h"

using plat::AtomicWriteStep;
using plat::FileUtils;

namespace {

// The stream is closed on return, so the bytes can be read by the next statement. The parent
// folder must already exist, as opening the stream does not create it.
void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Restores an environment variable at the end of a test.
class EnvGuard {
public:
    // Only the pointer to the name is kept, so the name must outlive the guard; the callers pass
    // string literals.
    explicit EnvGuard(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        had_ = v != nullptr;
        if (had_) old_ = v;
    }
    ~EnvGuard() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dropping the old instance first means that getInstance builds a new one, without
        // settings from an earlier test.
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
        fu->setDefaultResourceRootPath(root.path());
        std::filesystem::create_directories(root.file("data"));
        std::filesystem::create_directories(root.file("fhd"));
        std::filesystem::create_directories(root.file("hd"));
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    plat_test::TempDir root;
    FileUtils* fu = nullptr;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    writeRaw(root.file("hd/texture.plist"), "hd");
    writeRaw(root.file("fhd/texture.plist"), "fhd");
    writeRaw(root.file("data/book"), "book");
    writeRaw(root.file("top.txt"), "top");
    fu->setSearchPaths({"data", "fhd", "hd"});

    // The file exists in both fhd and hd; fhd wins because it stands earlier in the list.
    EXPECT_EQ(fu->fullPathOf("texture.plist"), root.file("fhd/texture.plist"));
    EXPECT_EQ(fu->fullPathOf("book"), root.file("data/book"));
    EXPECT_EQ(fu->fullPathOf("top.txt"), root.file("top.txt"));
    EXPECT_EQ(fu->fullPathOf("absent"), "");
    EXPECT_EQ(fu->fullPathOf(""), "");
    EXPECT_EQ(fu->readText("texture.plist"), "fhd");

    // The flag puts the path at the front, so hd now wins although it was already listed last. The
    // stored form gains a trailing separator, as the check of front() shows.
    fu->addSearchPath("hd", true);
    EXPECT_EQ(fu->fullPathOf("texture.plist"), root.file("hd/texture.plist"));
    EXPECT_EQ(fu->getSearchPaths().front(), "hd/");
}

TEST_F(FileUtilsTest, FoldersAreNotFilesAndAbsolutePathsStandAlone) {
    fu->setSearchPaths({"data"});
    std::filesystem::create_directories(root.file("data/localized"));
    // The name does exist under data at this point, but as a folder, which does not count as a
    // file.
    EXPECT_FALSE(fu->fileExists("localized"));
    writeRaw(root.file("data/localized/string.plist"), "x");
    EXPECT_TRUE(fu->fileExists("localized/string.plist"));
    EXPECT_TRUE(fu->fileExists(root.file("data/localized/string.plist")));
    EXPECT_FALSE(fu->fileExists(root.file("data/nothing")));
}

TEST_F(FileUtilsTest, ReadsWholeFilesWithZeroBytes) {
    // The explicit length of 5 is needed because a string built from the bare literal would end at
    // the first zero byte, leaving only "a".
    std::string bytes("a\0b\0\xff", 5);
    writeRaw(root.file("bin"), bytes);
    EXPECT_EQ(fu->readText("bin"), bytes);
    EXPECT_EQ(fu->getDataFromFile(root.file("bin")), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    EXPECT_EQ(fu->readText("missing"), "");
}

TEST_F(FileUtilsTest, WritablePathFollowsEnvironmentAndEndsInSeparator) {
    // Both variables are guarded because both are changed below, and the guards restore them even
    // if a check fails.
    EnvGuard home("VARNESH_HOME"), xdg("XDG_DATA_HOME");
    plat_test::TempDir dir;

    ::setenv("VARNESH_HOME", (dir.path() + "custom").c_str(), 1);
    // VARNESH_HOME is used as it stands, whereas XDG_DATA_HOME below gets a varnesh folder
    // appended. Asking for the path also creates the folder, which the test never does itself.
    EXPECT_EQ(fu->getWritablePath(), dir.path() + "custom/");
    EXPECT_TRUE(fu->isDirectoryExist(dir.path() + "custom"));

    ::unsetenv("VARNESH_HOME");
    ::setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
    EXPECT_EQ(fu->getWritablePath(), dir.path() + "xdg/varnesh/");
    EXPECT_TRUE(fu->isDirectoryExist(dir.path() + "xdg/varnesh"));

    // XDG_DATA_HOME is still set here, so this shows that an explicit path takes precedence over
    // the environment.
    fu->setWritablePath(dir.path() + "explicit");
    EXPECT_EQ(fu->getWritablePath(), dir.path() + "explicit/");
}

TEST_F(FileUtilsTest, ResourceRootComesFromEnvironment) {
    EnvGuard res("VARNESH_RESOURCES");
    ::setenv("VARNESH_RESOURCES", "/opt/res", 1);
    // The instance from SetUp already has its root set, so a new one has to be built for the
    // variable to take effect. From here on fu points to a destroyed object and must not be used.
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->getDefaultResourceRootPath(), "/opt/res/");
}

// The search order of the resource root, on folders laid out as each case names.
TEST(ResourceRoot, SearchOrder) {
    plat_test::TempDir t;
    // The file data/book is the marker that makes a folder count as a resource root, so each root
    // made here gets one.
    auto makeRoot = [&](const std::string& folder) {
        std::filesystem::create_directories(t.file(folder + "/data"));
        writeRaw(t.file(folder + "/data/book"), "book");
    };
    makeRoot("prefix/share/varnesh/Resources");
    makeRoot("carried/Resources");
    makeRoot("source/Resources");
    std::filesystem::create_directories(t.file("prefix/bin"));
    std::filesystem::create_directories(t.file("unmarked/Resources/data"));  // no book: not ours
    const std::string builtIn = t.file("source/Resources");
    struct Case {
        const char* name;
        std::string executable;
        const char* environment;
        std::string expected;
    };
    // For a program in prefix/bin the search reaches prefix/share/varnesh/Resources, and for
    // carried/varnesh it finds the Resources folder beside the program. An empty or relative
    // executable name gives no folder to search from, so the built-in one is returned. Results end
    // in a separator even though builtIn has none.
    const Case cases[] = {
        {"installed", t.file("prefix/bin/varnesh"), nullptr, t.file("prefix/share/varnesh/Resources/")},
        {"environment wins", t.file("prefix/bin/varnesh"), "/opt/res", "/opt/res/"},
        {"empty environment is unset", t.file("prefix/bin/varnesh"), "", t.file("prefix/share/varnesh/Resources/")},
        {"program folder carried whole", t.file("carried/varnesh"), nullptr, t.file("carried/Resources/")},
        {"build tree", t.file("build/desktop/varnesh"), nullptr, builtIn + "/"},
        {"unmarked folder passed over", t.file("unmarked/varnesh"), nullptr, builtIn + "/"},
        {"unknown executable", "", nullptr, builtIn + "/"},
        {"relative executable name", "bin/varnesh", nullptr, builtIn + "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUtils::findResourceRoot(c.executable, c.environment, builtIn), c.expected) << c.name;
    // Nothing holds the marker: the built-in folder all the same.
    EXPECT_EQ(FileUtils::findResourceRoot(t.file("nowhere/varnesh"), nullptr, t.file("gone")), t.file("gone/"));
}

// A real program copied into an installed layout, far from the source tree, finds the
// resources installed beside it; the environment variable still overrides them.
TEST(ResourceRoot, InstalledProgramFindsItsResourcesFromAnywhere) {
    plat_test::TempDir prefix;
    std::filesystem::create_directories(prefix.file("bin"));
    std::filesystem::create_directories(prefix.file("share/varnesh/Resources/data"));
    writeRaw(prefix.file("share/varnesh/Resources/data/book"), "book");
    const std::string program = prefix.file("bin/varnesh");
    std::filesystem::copy_file(RESOURCE_ROOT_PROBE, program);
    // Sets the mode outright, so that the owner can run the copy whatever mode the probe had.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    auto run = [&](const std::string& environment) {
        // Starting in / keeps the working directory from helping the search, and env -u drops an
        // inherited variable before the optional assignment is applied.
        const std::string command = "cd / && env -u VARNESH_RESOURCES " + environment + " " + program;
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
            ::pclose(pipe);
        }
        // If the pipe could not be opened the result is empty, and the comparisons below fail.
        return out;
    };
    EXPECT_EQ(run(""), prefix.file("share/varnesh/Resources/") + "\n");
    EXPECT_EQ(run("VARNESH_RESOURCES=/opt/res"), "/opt/res/\n");
    // The build tree's own copy finds the source tree's folder.
    EXPECT_EQ(FileUtils::findResourceRoot(RESOURCE_ROOT_PROBE, nullptr, VARNESH_BUILT_IN_RESOURCES),
              std::string(VARNESH_BUILT_IN_RESOURCES) + "/");
}

TEST_F(FileUtilsTest, WriteReplacesFileAndLeavesNoTemporary) {
    plat_test::TempDir dir;
    std::string path = dir.file("VarneshInfoBase.plist");
    ASSERT_TRUE(fu->writeStringToFile("old", path));
    ASSERT_TRUE(fu->writeStringToFile("new contents", path));
    EXPECT_EQ(fu->readText(path), "new contents");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists() ? 1 : 0;
    // The single entry is the target itself, so a temporary file left by either write would raise
    // the count.
    EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsTest, WriteIntoMissingFolderFailsAndSaysSo) {
    plat_test::TempDir dir;
    EXPECT_FALSE(fu->writeStringToFile("x", dir.file("no/such/folder/file")));
    EXPECT_FALSE(fu->writeValueMap({{"a", plat::Value(1)}}, dir.file("no/file.plist")));
    EXPECT_FALSE(fu->writeStringToFile("x", dir.path()));  // a folder is no file name
}

// A child process writes the new contents and dies at one step of the write; the target must
// then hold the old contents or the new ones, whole.
class AtomicWriteInterrupted : public ::testing::TestWithParam<AtomicWriteStep> {};

TEST_P(AtomicWriteInterrupted, LeavesOldOrNewNeverAMix) {
    plat_test::TempDir dir;
    std::string path = dir.file("store.plist");
    // The two contents differ in both letter and length, so a truncated or mixed file equals
    // neither of them.
    std::string oldBytes(4096, 'o'), newBytes(8192, 'n');
    ASSERT_TRUE(plat::writeFileAtomically(path, oldBytes));

    AtomicWriteStep dieAt = GetParam();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The callback runs in the child at each step of the write and ends the process at the
        // chosen one. _exit runs no destructors or exit handlers, so the child does not tear down
        // its copies of the parent's objects, such as dir.
        plat::writeFileAtomically(path, newBytes, [dieAt](AtomicWriteStep step) {
            if (step == dieAt) ::_exit(3);
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Code 3 proves that the chosen step was reached; a write that never reported it would run on
    // to the exit with 0.
    EXPECT_EQ(WEXITSTATUS(status), 3);

    std::ifstream in(path, std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The rename is the point where the target changes. Dying at Opened, HalfWritten, Written or
    // Synced must leave the 4096 old bytes, and dying at Renamed the 8192 new ones.
    if (dieAt == AtomicWriteStep::Renamed)
        EXPECT_EQ(now, newBytes);
    else
        EXPECT_EQ(now, oldBytes);
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicWriteInterrupted,
                         ::testing::Values(AtomicWriteStep::Opened, AtomicWriteStep::HalfWritten,
                                           AtomicWriteStep::Written, AtomicWriteStep::Synced,
                                           AtomicWriteStep::Renamed));

}  // namespace
