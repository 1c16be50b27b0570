// Property-list (XML) text of value maps, through libplist.
//
// Kinds map one to one: boolean, integer, real (float and double both write as real and read
// back as double), string, array, dict. A null value writes nothing (in a dict the key is left
// out, in an array the element). A text is written up to its first zero byte. Plist kinds we
// have no value for (date, data, uid) are skipped when read. Text that is not a property list,
// or whose root is not a dict, reads as an empty map.
//
// Reading accepts only what our own files are: XML. Before the parser sees them, the bytes are
// checked (checkPlistBytes) and refused whole, reading as null or an empty map, when they are
// larger than kMaxPlistBytes, do not begin (after a byte-order mark and white space) with '<',
// nest elements deeper than kMaxPlistDepth, hold more than kMaxPlistElements elements, carry a
// CDATA section or a document type with an internal subset, or do not close what they open.
// The parser frees and converts recursively, so a file of some hundred thousand nested arrays
// (or a binary plist doing the same) would otherwise exhaust the stack at every start.
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/Value.h"

namespace plat {

// Limits of a readable property list. Our largest file (the saved games, 101 records of up to
// 1024 moves) stays far below the size; our deepest (a timeline) nests fewer than 10 elements.
constexpr std::size_t kMaxPlistBytes = 16u << 20;
constexpr int kMaxPlistDepth = 128;  // elements, <plist> included
constexpr std::size_t kMaxPlistElements = 1000000;

enum class PlistCheck {
    Readable,   // may be given to the parser
    Empty,      // no bytes
    TooLarge,   // more than kMaxPlistBytes bytes or kMaxPlistElements elements
    NotXml,     // binary, JSON or other text
    TooDeep,    // nested deeper than kMaxPlistDepth
    Malformed,  // unbalanced or unterminated tags, CDATA, internal document type subset
};
PlistCheck checkPlistBytes(const std::string& data);

std::string valueMapToPlistXml(const ValueMap& map);
ValueMap valueMapFromPlistData(const std::string& data);
// Any root kind: a dict gives a map value, an array a list value; unreadable data gives null.
Value valueFromPlistData(const std::string& data);
// The map of a dict plist; false (and out empty) when the data is refused, does not parse or
// its root is not a dict, so a caller can tell a damaged file from an empty one.
bool readValueMapFromPlistData(const std::string& data, ValueMap& out);

}  // namespace plat
