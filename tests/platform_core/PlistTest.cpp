/*
 * Checks that value maps survive being written as XML property lists and read back, and that input
 * the reader cannot accept yields an empty map. The round-trip tests compare the whole map after
 * going through a real file in a temporary directory. The bad-file tests put raw bytes on disk and
 * read them through the same file calls. Later tests call the byte scan directly to pin its
 * verdicts and its exact nesting limit.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/FileUtils.h"
#include "platform/base/Plist.h"
#include "tests/platform_core/HostilePlist.h"
#include "tests/platform_core/TempDir.h"

using plat::FileUtils;
using plat::Value;
using plat::ValueMap;
using plat::ValueVector;

namespace {

// Binary mode keeps line ends as given, and streaming a std::string writes its full length, zero
// bytes included. The stream closes on return, so the bytes are on disk before a caller reads the
// path.
void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Uses EXPECT for the write because a gtest ASSERT can't be used in a function that returns a
// value. A failed write therefore still goes on to the read.
ValueMap roundTrip(const ValueMap& map) {
    plat_test::TempDir dir;
    std::string path = dir.file("round.plist");
    EXPECT_TRUE(FileUtils::getInstance()->writeValueMap(map, path));
    return FileUtils::getInstance()->readValueMap(path);
}

TEST(PlistRoundTrip, SavedGameRecordComesBackExactly) {
    // A stored game: a list of an (encrypted) header text and a list of move texts.
    ValueVector moves{Value("RWsdVfD0pYqWKHmvQ2cX1g=="), Value("k7Yd+/x0aZ4LrHqV9MEeOw=="), Value("")};
    ValueVector record{Value("c2VjcmV0fGhlYWRlcg=="), Value(moves)};
    ValueMap map{{"E99EFAD0-B373-4FCB-9DF9-AB959F5614F8", Value(ValueVector{Value(record), Value(record)})},
                 {"C85E45E6-7AD1-4F07-B3EE-2EF57E32FFD5", Value("MTAwMDA=")}};
    EXPECT_EQ(roundTrip(map), map);
}

TEST(PlistRoundTrip, TextsKeepEveryCharacter) {
    // XML readers turn a literal CR LF into a single LF, so "lines" comes back equal only if the
    // writer escapes the carriage return. The emoji covers a four-byte UTF-8 sequence.
    ValueMap map{{"中文键", Value("红方胜 — 象棋")},
                 {"markup", Value("<dict>&amp;</dict> \"quoted\" 'single'")},
                 {"spaces", Value("  leading and trailing  ")},
                 {"lines", Value("one\ntwo\r\nthree\ttab")},
                 {"empty", Value("")},
                 {"emoji", Value("\xF0\x9F\x98\x80")}};
    EXPECT_EQ(roundTrip(map), map);
}

TEST(PlistRoundTrip, ScalarKindsAndNesting) {
    ValueMap inner{{"b", Value(false)}, {"i", Value(-7)}, {"list", Value(ValueVector{Value(1), Value("x")})}};
    ValueMap map{{"true", Value(true)},
                 {"min", Value(INT32_MIN)},
                 {"max", Value(INT32_MAX)},
                 {"double", Value(0.1)},
                 {"map", Value(inner)},
                 {"emptyList", Value(ValueVector{})},
                 {"emptyMap", Value(ValueMap{})}};
    EXPECT_EQ(roundTrip(map), map);
    // A float is written as a real and comes back as a double of the same number.
    ValueMap floats = roundTrip({{"f", Value(0.25f)}});
    // 0.25 is exact in both float and double, so widening it changes nothing. With 0.1f the
    // widened number would differ from the double 0.1.
    EXPECT_EQ(floats.at("f"), Value(0.25));
}

TEST(PlistRoundTrip, NullWritesNothing) {
    // A null leaves no placeholder: its key disappears from a map, and in a list the later items
    // move up. Here the three-item list comes back with "a" alone, at index 0.
    ValueMap map{{"gone", Value()},
                 {"kept", Value("x")},
                 {"list", Value(ValueVector{Value(), Value("a"), Value()})}};
    ValueMap back = roundTrip(map);
    EXPECT_EQ(back.count("gone"), 0u);
    EXPECT_EQ(back.at("kept"), Value("x"));
    EXPECT_EQ(back.at("list"), Value(ValueVector{Value("a")}));
}

TEST(PlistRoundTrip, OneMegabyteMap) {
    ValueMap map;
    std::string text(1000, 'q');
    for (int i = 0; i < 1100; ++i) map["key" + std::to_string(i)] = Value(text + std::to_string(i));
    ValueMap back = roundTrip(map);
    // Stops at a size mismatch, before the full contents are compared.
    ASSERT_EQ(back.size(), map.size());
    EXPECT_EQ(back, map);
}

TEST(PlistRoundTrip, WritingTheSameMapGivesTheSameBytes) {
    ValueMap map{{"b", Value(1)}, {"a", Value("2")}, {"c", Value(ValueVector{Value(3.5)})}};
    // The second call gets a separate copy, so the output has to depend on the contents and not on
    // one particular map object.
    EXPECT_EQ(plat::valueMapToPlistXml(map), plat::valueMapToPlistXml(ValueMap(map)));
}

// The name becomes part of the gtest test name, so it must be unique and hold only letters, digits
// and underscores.
struct BadFile {
    const char* name;
    std::string bytes;
};

class PlistBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(PlistBadFile, ReadsAsEmptyMap) {
    plat_test::TempDir dir;
    std::string path = dir.file("bad.plist");
    writeRaw(path, GetParam().bytes);
    EXPECT_TRUE(FileUtils::getInstance()->readValueMap(path).empty());
}

// Comes from the real writer, so the cases derived from it follow its format. One cuts the text in
// half; another turns "<dict>" into "<Xict>", which no longer matches its closing tag.
std::string validPlist() { return plat::valueMapToPlistXml({{"a", Value("x")}, {"b", Value(ValueVector{Value(1)})}}); }

// Every tag is closed, so depth is the only thing wrong: 50000 arrays inside plist and dict make
// 50002 levels.
std::string deeplyNested() {
    std::string s = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key>";
    for (int i = 0; i < 50000; ++i) s += "<array>";
    for (int i = 0; i < 50000; ++i) s += "</array>";
    return s + "</dict></plist>";
}

// The noise case passes an explicit length because its first byte is zero, and a bare literal
// would end there as an empty string.
INSTANTIATE_TEST_SUITE_P(
    Files, PlistBadFile,
    ::testing::Values(
        BadFile{"empty", ""},
        BadFile{"truncated", validPlist().substr(0, validPlist().size() / 2)},
        BadFile{"one_byte_changed", [] { std::string s = validPlist(); s[s.find("<dict>") + 1] = 'X'; return s; }()},
        BadFile{"binary_noise", std::string("\x00\xff\x13\x37\x00\x01garbage\x80", 15)},
        BadFile{"binary_plist_header_only", "bplist00"},
        BadFile{"json", "{\"a\": \"x\"}"},
        BadFile{"array_root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>"},
        BadFile{"string_root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>x</string></plist>"},
        BadFile{"unclosed_tags", "<plist><dict><key>a</key><string>x"},
        BadFile{"deeply_nested", deeplyNested()}),
    [](const auto& info) { return std::string(info.param.name); });

// Each hostile file is refused before the parser sees it: read in a child process, so that a
// crash inside the parser fails this test instead of ending the run.
TEST(PlistHostile, RefusedBeforeParsingWithoutCrashing) {
    for (const auto& hostile : plat_test::hostilePlists()) {
        SCOPED_TRACE(hostile.name);
        // Runs in the test process itself, since this call only checks the bytes and builds no
        // values.
        EXPECT_NE(plat::checkPlistBytes(hostile.bytes), plat::PlistCheck::Readable);
        plat_test::TempDir dir;
        const std::string path = dir.file("hostile.plist");
        writeRaw(path, hostile.bytes);
        const int code = plat_test::exitCodeInChild([&] {
            // Starts with an entry so that an empty map afterwards proves the refused read cleared
            // it.
            ValueMap out{{"stale", Value(1)}};
            const bool readable = FileUtils::getInstance()->readValueMap(path, out);
            // True when the in-memory route gives a null value, that is, when it refuses the bytes
            // too.
            const bool asValue = plat::valueFromPlistData(hostile.bytes).isNull();
            return !readable && out.empty() && asValue && FileUtils::getInstance()->readValueMap(path).empty() ? 0
                                                                                                              : 7;
        });
        EXPECT_EQ(code, 0) << (code == 7 ? "read as something" : "the reader crashed");
    }
}

// The limits sit where they are documented, and our own writer's nesting stays inside them.
TEST(PlistHostile, NestingLimitIsExact) {
    // <plist> and <dict> are two levels; the arrays fill the rest.
    const std::string atLimit = plat_test::nestedArrays(plat::kMaxPlistDepth - 2);
    // One array more than the limit allows: with plist and dict this makes kMaxPlistDepth + 1
    // levels.
    const std::string beyond = plat_test::nestedArrays(plat::kMaxPlistDepth - 1);
    EXPECT_EQ(plat::checkPlistBytes(atLimit), plat::PlistCheck::Readable);
    EXPECT_EQ(plat::checkPlistBytes(beyond), plat::PlistCheck::TooDeep);
    plat::ValueMap map = plat::valueMapFromPlistData(atLimit);
    ASSERT_EQ(map.count("k"), 1u);
    // Counts the outermost array as 1 and adds one per step into a first child, stopping at the
    // empty innermost array. Three nested arrays take two steps and give 3.
    int depth = 1;
    for (const Value* v = &map.at("k"); !v->asValueVector().empty(); v = &v->asValueVector()[0]) ++depth;
    EXPECT_EQ(depth, plat::kMaxPlistDepth - 2);
    EXPECT_TRUE(plat::valueMapFromPlistData(beyond).empty());

    ValueVector deep{Value(std::string("leaf"))};
    // Each pass wraps the list in another, so ten passes leave eleven lists around the leaf.
    for (int i = 0; i < 10; ++i) deep = ValueVector{Value(std::move(deep))};
    const ValueMap ours{{"deep", Value(deep)}};
    EXPECT_EQ(plat::valueMapFromPlistData(plat::valueMapToPlistXml(ours)), ours);
}

struct ScanCase {
    const char* name;
    std::string bytes;
    plat::PlistCheck expected;
};

TEST(PlistHostile, ScanOfTheMarkup) {
    const std::string head = plat_test::xmlHead();
    // Escaped brackets in a text don't count as tags, but a tag inside a comment makes the scan
    // refuse the file, although XML permits it. Too many bytes and too many elements share one
    // verdict.
    const ScanCase cases[] = {
        {"ours", plat::valueMapToPlistXml({{"a", Value("x<y>&z")}}), plat::PlistCheck::Readable},
        {"byte order mark and white space", "\xEF\xBB\xBF \n" + head + "<dict/></plist>", plat::PlistCheck::Readable},
        {"escaped markup in a text", head + "<dict><key>k</key><string>&lt;array&gt;</string></dict></plist>",
         plat::PlistCheck::Readable},
        {"plain comment", head + "<!-- edited by hand --><dict/></plist>", plat::PlistCheck::Readable},
        {"comment holding markup", head + "<!-- <array> --><dict/></plist>", plat::PlistCheck::Malformed},
        {"empty", "", plat::PlistCheck::Empty},
        {"binary", plat_test::binaryDict(), plat::PlistCheck::NotXml},
        {"json", "{\"a\": 1}", plat::PlistCheck::NotXml},
        {"openstep", "{ a = 1; }", plat::PlistCheck::NotXml},
        {"unclosed", head + "<dict><key>k</key>", plat::PlistCheck::Malformed},
        {"closed twice", head + "<dict/></plist></plist>", plat::PlistCheck::Malformed},
        {"unterminated tag", head + "<dict", plat::PlistCheck::Malformed},
        {"empty tag", head + "<><dict/></plist>", plat::PlistCheck::Malformed},
        {"huge string", plat_test::hugeString(plat::kMaxPlistBytes), plat::PlistCheck::TooLarge},
        {"too many elements", plat_test::manyElements(plat::kMaxPlistElements), plat::PlistCheck::TooLarge},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::checkPlistBytes(c.bytes), c.expected) << c.name;
}

TEST(PlistFile, MissingFileReadsAsEmptyMap) {
    plat_test::TempDir dir;
    EXPECT_TRUE(FileUtils::getInstance()->readValueMap(dir.file("absent.plist")).empty());
}

TEST(PlistFile, UnknownKindsAreSkippedAndTheRestKept) {
    plat_test::TempDir dir;
    std::string path = dir.file("foreign.plist");
    writeRaw(path,
             "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
             "<key>when</key><date>2020-01-01T00:00:00Z</date>"
             "<key>blob</key><data>AAEC</data>"
             "<key>name</key><string>kept</string>"
             "</dict></plist>");
    ValueMap map = FileUtils::getInstance()->readValueMap(path);
    // Comparing the whole map shows that the skipped kinds leave no key behind, not even one with
    // a null value.
    EXPECT_EQ(map, (ValueMap{{"name", Value("kept")}}));
}

}  // namespace
