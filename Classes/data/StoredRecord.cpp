/*
 * Decodes stored game records into headers, moves and tags, and adds a start FEN to a record. The
 * readers of records check the type of a value before they open it, then decrypt the text and
 * parse it strictly; a value that fails gives an empty result, not an error. readStartFen fetches
 * its text through keptTag, the lookup that also serves the other tags, and addStartFen writes the
 * encrypted form that this lookup expects.
 */
#include "Classes/data/StoredRecord.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Classes/data/CommonUtils.h"

namespace stored_record {

namespace {

constexpr int kCells = 90;

// Empty fields are kept so that positions stay fixed: "2||1" gives "2", "" and "1", and a text
// without a bar gives one field.
std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        fields.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return fields;
        start = bar + 1;
    }
}

std::optional<long long> wholeNumber(const std::string& text, long long lo, long long hi) {
    // The longest plain number in range is LLONG_MIN, a minus sign and 19 digits, so 20 characters
    // are enough.
    if (text.empty() || text.size() > 20) return std::nullopt;
    const char c = text[0];
    if (!(c == '-' || (c >= '0' && c <= '9'))) return std::nullopt;  // no blanks, no "+"
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The number must reach the end of the text, so "12x" is refused here although
    // stored_number::leadingInteger takes it.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<float> clock(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char c = text[0];
    // The first character rules out signs, blanks, "inf" and "nan", which strtod would accept.
    if (!(c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < 0 || v > kMaxClockSeconds)
        return std::nullopt;
    return static_cast<float>(v);
}

std::optional<int> asInt(const std::string& text) {
    const auto v = wholeNumber(text, INT_MIN, INT_MAX);
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

}  // namespace

Header parseHeader(const std::string& text) {
    Header h;
    if (text.empty()) return h;
    std::vector<std::string> f = fieldsOf(text);
    h.fieldCount = f.size();
    // fieldCount is taken before this padding, so it keeps the real number of fields while f[0] to
    // f[7] can be read even from a short header.
    f.resize(std::max<std::size_t>(f.size(), 8));
    h.mode = asInt(f[0]);
    h.level = asInt(f[1]);
    h.first = f[2] == "1";
    h.blackTime = clock(f[3]);
    h.redTime = clock(f[4]);
    h.sixth = f[5];
    h.sixthNumber = wholeNumber(f[5], LLONG_MIN, LLONG_MAX);
    h.seventhNumber = wholeNumber(f[6], LLONG_MIN, LLONG_MAX);
    h.reason = f[7];
    return h;
}

Header readHeader(const plat::Value& record) {
    if (record.getType() != plat::Value::Type::VECTOR) return {};
    const plat::ValueVector& list = record.asValueVector();
    if (list.empty() || list[0].getType() != plat::Value::Type::STRING) return {};
    return parseHeader(CommonUtils::decrypt(list[0].asString()));
}

std::optional<Move> readMove(const plat::Value& text) {
    if (text.getType() != plat::Value::Type::STRING) return std::nullopt;
    const std::string plain = CommonUtils::decrypt(text.asString());
    const std::size_t comma = plain.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto from = wholeNumber(plain.substr(0, comma), 0, kCells - 1);
    // Only the first comma splits the text: "1,2,3" leaves "2,3" for the second number, which is
    // refused.
    const auto to = wholeNumber(plain.substr(comma + 1), 0, kCells - 1);
    if (!from || !to) return std::nullopt;
    return Move{static_cast<int>(*from), static_cast<int>(*to)};
}

namespace {
constexpr const char* kStartFenKey = "fen";
}  // namespace

bool hasRecordShape(const plat::Value& record) {
    if (record.getType() != plat::Value::Type::VECTOR) return false;
    const plat::ValueVector& list = record.asValueVector();
    if (list.size() != 2 && list.size() != 3) return false;
    if (list[1].getType() != plat::Value::Type::VECTOR) return false;
    return list.size() == 2 || list[2].getType() == plat::Value::Type::MAP;
}

bool hasStartFen(const plat::Value& record) {
    if (!hasRecordShape(record) || record.asValueVector().size() != 3) return false;
    return record.asValueVector()[2].asValueMap().count(kStartFenKey) > 0;
}

std::string readStartFen(const plat::Value& record) {
    return hasStartFen(record) ? keptTag(record, kStartFenKey) : "";
}

// The FEN is encrypted because keptTag decrypts what it finds. An earlier "fen" is replaced, and a
// record whose third entry is not a map stays unchanged.
void addStartFen(plat::ValueVector& record, const std::string& fen) {
    if (fen.empty() || record.size() < 2) return;
    if (record.size() == 2) record.emplace_back(plat::ValueMap());
    if (record[2].getType() != plat::Value::Type::MAP) return;
    record[2].asValueMap()[kStartFenKey] = plat::Value(CommonUtils::encrypt(fen));
}

// Looser than hasRecordShape: entry 1 is not checked and a list longer than three entries is
// accepted.
std::string keptTag(const plat::Value& record, const std::string& name) {
    if (record.getType() != plat::Value::Type::VECTOR) return "";
    const plat::ValueVector& list = record.asValueVector();
    if (list.size() < 3 || list[2].getType() != plat::Value::Type::MAP) return "";
    const plat::ValueMap& tags = list[2].asValueMap();
    const auto found = tags.find(name);
    if (found == tags.end() || found->second.getType() != plat::Value::Type::STRING) return "";
    return CommonUtils::decrypt(found->second.asString());
}

}  // namespace stored_record
