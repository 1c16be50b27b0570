// Property-list (XML) text of value maps, through libplist.
//
// Kinds map one to one: boolean, integer, real (float and double both write as real and read
// back as double), string, array, dict. A null value writes nothing (in a dict the key is left
// out, in an array the element). A text is written up to its first zero byte. Plist kinds we
// have no value for (date, data, uid) are skipped when read. Text that is not a property list,
// or whose root is not a dict, reads as an empty map.
#pragma once

#include <string>

#include "platform/base/Value.h"

namespace plat {

std::string valueMapToPlistXml(const ValueMap& map);
ValueMap valueMapFromPlistData(const std::string& data);
// Any root kind: a dict gives a map value, an array a list value; unreadable data gives null.
Value valueFromPlistData(const std::string& data);

}  // namespace plat
