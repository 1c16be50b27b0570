// The one reader of stored game records: the header's fields and the move texts, each read by
// the same rules for the game, the replay and the history; forged numbers are not read.
#include <gtest/gtest.h>

#include <string>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/StoredRecord.h"

namespace {

using stored_record::Header;
using stored_record::parseHeader;

// Wraps a header in the stored form of a record: the encrypted header first, then an empty list of
// moves.
plat::Value record(const std::string& header) {
    plat::ValueVector r;
    r.emplace_back(CommonUtils::encrypt(header));
    r.emplace_back(plat::ValueVector{});
    return plat::Value(std::move(r));
}

// Fields are separated by "|". A header is complete with seven or eight of them when mode, level
// and both clocks can be read; a field that cannot be read leaves the others usable, as the rows
// with bad clocks show.
TEST(StoredRecord, HeaderFieldsAsTheGameWritesThemAndForgedOnes) {
    const struct {
        const char* name;
        const char* text;
        // An empty text counts as no fields, not as one empty field.
        std::size_t fields;
        bool complete;
        int mode, level;  // -1: not read
        bool first;
        // The limit for a clock is 1000000000, itself included. As a float 1000000001 rounds to
        // that same number, so a check made on the float could not refuse it.
        float black, red;  // -1: not read
    } cases[] = {
        {"a finished game", "0|4|1|65.900000|3725.200000|0|1772694489", 7, true, 0, 4, true, 65.9f, 3725.2f},
        {"a snapshot", "1|1|1|0.000000|2.500000|3|2", 7, true, 1, 1, true, 0, 2.5f},
        {"the largest clock read", "0|1|0|1000000000.000000|0|0|0", 7, true, 0, 1, false, 1e9f, 0},
        {"a clock beyond any game", "0|1|0|1000000001|1e30|0|0", 7, false, 0, 1, false, -1, -1},
        {"clocks that are no numbers", "0|1|0|nan|inf|0|0", 7, false, 0, 1, false, -1, -1},
        {"negative and signed clocks", "0|1|0|-5|+5|0|0", 7, false, 0, 1, false, -1, -1},
        {"a clock with trailing text", "0|1|0|12abc| 3|0|0", 7, false, 0, 1, false, -1, -1},
        {"numbers beyond int", "x|99999999999|2|1|1|0|0", 7, false, -1, -1, false, 1, 1},
        {"three fields", "0|6|1", 3, false, 0, 6, true, -1, -1},
        {"a finished game with its end reason", "0|6|1|1|1|0|0|checkmate", 8, true, 0, 6, true, 1, 1},
        {"nine fields", "0|6|1|1|1|0|0|checkmate|9", 9, false, 0, 6, true, 1, 1},
        {"empty", "", 0, false, -1, -1, false, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Header h = parseHeader(c.text);
        EXPECT_EQ(h.fieldCount, c.fields);
        EXPECT_EQ(h.complete(), c.complete);
        EXPECT_EQ(h.mode.value_or(-1), c.mode);
        EXPECT_EQ(h.level.value_or(-1), c.level);
        EXPECT_EQ(h.first, c.first);
        // A negative clock is refused, so -1 can stand for a clock that was not read without being
        // mistaken for a value.
        EXPECT_FLOAT_EQ(h.blackTime.value_or(-1), c.black);
        EXPECT_FLOAT_EQ(h.redTime.value_or(-1), c.red);
        EXPECT_EQ(h.reason, c.fields >= 8 ? "checkmate" : "") << "field 8 as stored, empty without it";
    }
}

// readHeader takes the first entry of the list, decrypts it and splits it. The sixth field is kept
// as text and the seventh is also offered as a number.
TEST(StoredRecord, TheHeaderOfAStoredRecordAndOfAnythingElse) {
    const Header h = stored_record::readHeader(record("0|4|1|1.0|2.0|2|1772694489"));
    EXPECT_TRUE(h.complete());
    EXPECT_EQ(h.sixth, "2");
    EXPECT_EQ(h.seventhNumber.value_or(0), 1772694489);
    // Not a list, an empty list, a header that is not a stored text.
    plat::ValueVector notText;
    // A list with an entry in the header's place, but a number instead of a text.
    notText.emplace_back(7);
    for (const plat::Value& v : {plat::Value("text"), plat::Value(plat::ValueVector{}), plat::Value(notText)})
        EXPECT_EQ(stored_record::readHeader(v).fieldCount, 0u);
}

// Squares run from 0 to 89, so "0,89" is read and "64,90" is not. A move must be exactly two
// numbers with a comma between them: a sign, a space or a trailing character refuses the whole
// move.
TEST(StoredRecord, MoveTexts) {
    const struct {
        plat::Value text;
        int from, to;  // -1: not read
    } cases[] = {
        {plat::Value(CommonUtils::encrypt("64,55")), 64, 55},
        {plat::Value(CommonUtils::encrypt("0,89")), 0, 89},
        {plat::Value(CommonUtils::encrypt("64,90")), -1, -1},
        {plat::Value(CommonUtils::encrypt("-1,5")), -1, -1},
        {plat::Value(CommonUtils::encrypt("6040")), -1, -1},
        {plat::Value(CommonUtils::encrypt(" 6,40")), -1, -1},
        {plat::Value(CommonUtils::encrypt("6,40x")), -1, -1},
        {plat::Value(std::string("plain")), -1, -1},
        {plat::Value(7), -1, -1},
    };
    for (const auto& c : cases) {
        const auto m = stored_record::readMove(c.text);
        // 0 is a valid square, so a move that was not read is shown as -1.
        EXPECT_EQ(m ? m->from : -1, c.from);
        EXPECT_EQ(m ? m->to : -1, c.to);
    }
}

}  // namespace
