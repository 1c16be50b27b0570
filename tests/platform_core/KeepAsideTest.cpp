/*
 * Checks that a damaged file can be kept under a dated name before new contents replace it. The
 * first test writes, keeps and rewrites one path, then reads every version back; the second covers
 * a missing file and a folder. Passing a fixed time makes the kept names predictable.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/base/KeepAside.h"
#include "tests/platform_core/TempDir.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(KeepAside, KeptFileIsNamedByTheDateAndOutlivesTheReplacement) {
    plat_test::TempDir dir;
    const std::string path = dir.file("VarneshInfoBase.plist");
    ASSERT_TRUE(plat::writeFileAtomically(path, "damaged bytes"));
    const std::time_t when = 1766451723;  // 2025-12-23 01:02:03 UTC

    std::string kept;
    // The time is formatted in UTC, so the expected name does not depend on the machine's time
    // zone.
    ASSERT_TRUE(plat::keepFileAside(path, &kept, when));
    EXPECT_EQ(kept, dir.file("VarneshInfoBase.plist.rejected-20251223-010203"));
    EXPECT_EQ(kept, plat::keptFileName(path, when));

    ASSERT_TRUE(plat::writeFileAtomically(path, "new bytes"));
    EXPECT_EQ(readAll(kept), "damaged bytes");
    EXPECT_EQ(readAll(path), "new bytes");

    // A second file kept in the same second gets the next free name; none is overwritten.
    std::string second, third;
    ASSERT_TRUE(plat::keepFileAside(path, &second, when));
    // No write comes between these two calls: keeping a file leaves it at its path, so it can be
    // kept again.
    ASSERT_TRUE(plat::keepFileAside(path, &third, when));
    EXPECT_EQ(second, kept + "-2");
    EXPECT_EQ(third, kept + "-3");
    EXPECT_EQ(readAll(kept), "damaged bytes");
    EXPECT_EQ(readAll(second), "new bytes");
}

TEST(KeepAside, MissingFileIsNothingToKeepAndAFolderCannotBeKept) {
    plat_test::TempDir dir;
    // Starts non-empty to show that a missing file counts as success and clears the name.
    std::string kept = "stale";
    EXPECT_TRUE(plat::keepFileAside(dir.file("absent.plist"), &kept));
    EXPECT_EQ(kept, "");
    EXPECT_FALSE(plat::keepFileAside(dir.path().substr(0, dir.path().size() - 1), &kept));
    // Either answer is accepted for a missing folder; only success together with a kept name
    // fails.
    EXPECT_FALSE(plat::keepFileAside(dir.file("missing-folder/file.plist"), &kept) && !kept.empty());
}

}  // namespace
