#include "platform/base/Plist.h"

#include <plist/plist.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace plat {

namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Builds the plist node of a value; nullptr for null (written as nothing).
plist_t toNode(const Value& v) {
    switch (v.getType()) {
        case Value::Type::NONE: return nullptr;
        case Value::Type::BOOLEAN: return plist_new_bool(v.asBool() ? 1 : 0);
        case Value::Type::INTEGER:
            // libplist keeps integers as 64-bit patterns and writes negative ones with their sign.
            return plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(v.asInt())));
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: return plist_new_real(v.asDouble());
        case Value::Type::STRING: return plist_new_string(v.asString().c_str());
        case Value::Type::VECTOR: {
            plist_t array = plist_new_array();
            for (const Value& item : v.asValueVector())
                if (plist_t node = toNode(item)) plist_array_append_item(array, node);
            return array;
        }
        case Value::Type::MAP: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, item] : v.asValueMap())
                if (plist_t node = toNode(item)) plist_dict_set_item(dict, key.c_str(), node);
            return dict;
        }
    }
    return nullptr;
}

Value fromNode(plist_t node, int depth) {
    // checkPlistBytes already refused deeper files; this keeps the recursion bounded anyway.
    if (!node || depth > kMaxPlistDepth) return Value();
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            auto s = static_cast<int64_t>(u);
            if (s >= INT_MIN && s <= INT_MAX) return Value(static_cast<int>(s));
            return Value(static_cast<double>(s));  // out of int range: keep the magnitude
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return Value(std::string(text ? text : "", text ? length : 0));
        }
        case PLIST_ARRAY: {
            ValueVector items;
            uint32_t n = plist_array_get_size(node);
            items.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                Value item = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!item.isNull()) items.push_back(std::move(item));
            }
            return Value(std::move(items));
        }
        case PLIST_DICT: {
            ValueMap map;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return Value(std::move(map));
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                if (!item) {
                    free(key);
                    break;
                }
                Value v = fromNode(item, depth + 1);
                if (key && !v.isNull()) map[key] = std::move(v);
                free(key);
            }
            free(it);
            return Value(std::move(map));
        }
        default: return Value();
    }
}

bool startsWith(const std::string& data, std::size_t at, const char* prefix) {
    return data.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

// A conservative scan of the markup: every '<' opens a tag that ends at the next '>' (quotes are
// not honoured, so a '>' inside an attribute can only make the scan count more elements, never
// fewer), and a '<' before that '>' is refused, so no markup hides inside a tag. Declarations
// ("<?...", "<!...", comments included) do not nest; a comment holding markup is refused.
PlistCheck checkPlistBytes(const std::string& data) {
    if (data.empty()) return PlistCheck::Empty;
    if (data.size() > kMaxPlistBytes) return PlistCheck::TooLarge;
    std::size_t i = startsWith(data, 0, "\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
    if (i >= data.size() || data[i] != '<') return PlistCheck::NotXml;

    int depth = 0;
    std::size_t elements = 0;
    while ((i = data.find('<', i)) != std::string::npos) {
        const std::size_t end = data.find('>', i + 1);
        if (end == std::string::npos || data.find('<', i + 1) < end) return PlistCheck::Malformed;
        const char first = i + 1 < end ? data[i + 1] : '>';
        if (first == '?' || first == '!') {
            // "<![CDATA[" and "<!DOCTYPE ... [" would hide markup from this scan.
            if (std::memchr(data.data() + i, '[', end - i)) return PlistCheck::Malformed;
        } else if (first == '/') {
            if (--depth < 0) return PlistCheck::Malformed;
        } else if (first == '>') {
            return PlistCheck::Malformed;  // "<>"
        } else {
            if (++elements > kMaxPlistElements) return PlistCheck::TooLarge;
            if (data[end - 1] != '/' && ++depth > kMaxPlistDepth) return PlistCheck::TooDeep;
        }
        i = end + 1;
    }
    return depth == 0 ? PlistCheck::Readable : PlistCheck::Malformed;
}

std::string valueMapToPlistXml(const ValueMap& map) {
    PlistPtr root(toNode(Value(map)));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
    std::string out(xml ? xml : "", xml ? length : 0);
    free(xml);
    return out;
}

Value valueFromPlistData(const std::string& data) {
    if (checkPlistBytes(data) != PlistCheck::Readable) return Value();
    plist_t raw = nullptr;
    // The XML parser only: plist_from_memory would also take binary and other forms.
    plist_from_xml(data.data(), static_cast<uint32_t>(data.size()), &raw);
    PlistPtr root(raw);
    return fromNode(raw, 0);
}

bool readValueMapFromPlistData(const std::string& data, ValueMap& out) {
    out.clear();
    Value root = valueFromPlistData(data);
    if (root.getType() != Value::Type::MAP) return false;
    out = std::move(root.asValueMap());
    return true;
}

ValueMap valueMapFromPlistData(const std::string& data) {
    ValueMap map;
    readValueMapFromPlistData(data, map);
    return map;
}

}  // namespace plat
