/*
 * Implements a tagged value: type_ tells whether the content sits in the union, text_, vector_ or
 * map_, and the conversions choose by it. Copies share a list through its pointer until the
 * mutable asValueVector() separates them, while a map is copied at once. Assignment builds a
 * temporary, clears this value and moves the temporary in, so clear() and moveFrom() must leave
 * type_ and the holders in agreement.
 */
#include "platform/base/Value.h"

#include <atomic>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace plat {

const Value Value::Null;

namespace {
// The const accessors return references, so their empty results need objects that outlive the
// call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Formats in the value's own type: a float 0.1 gives "0.1", whereas widening it to double first
// would give "0.10000000149011612".
template <typename F>
std::string shortestText(F v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
}  // namespace

// Reads as long long, then clamps: "99999999999" gives INT_MAX. Texts too long even for long long
// come back from strtoll at its own limit and clamp the same way.
int parseInt(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// strtod also accepts "nan", "inf" and "-inf", so the special texts of shortestText() read back.
double parseDouble(const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return 0;
    return v;
}

Value::Value(ValueVector v) : type_(Type::VECTOR), vector_(std::make_shared<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& o) { copyFrom(o); }
Value::Value(Value&& o) noexcept { moveFrom(std::move(o)); }
Value::~Value() = default;

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        Value copy(o);  // o may live inside this value's own list or map
        clear();
        moveFrom(std::move(copy));
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        // The source may be an element of this value's own list, which clear() would destroy
        // before it was read.
        Value taken(std::move(o));
        clear();
        moveFrom(std::move(taken));
    }
    return *this;
}

void Value::clear() {
    type_ = Type::NONE;
    d_ = 0;
    text_.clear();
    vector_.reset();
    map_.reset();
}

// Fills a freshly constructed value: holders that o's type does not use are left as they are, not
// emptied.
void Value::copyFrom(const Value& o) {
    type_ = o.type_;
    d_ = 0;
    switch (o.type_) {
        case Type::BOOLEAN: b_ = o.b_; break;
        case Type::INTEGER: i_ = o.i_; break;
        case Type::FLOAT: f_ = o.f_; break;
        case Type::DOUBLE: d_ = o.d_; break;
        case Type::STRING: text_ = o.text_; break;
        case Type::VECTOR: vector_ = o.vector_; break;
        // The entries are copied now, though lists inside them still share their elements.
        case Type::MAP: map_ = std::make_unique<ValueMap>(*o.map_); break;
        case Type::NONE: break;
    }
}

void Value::moveFrom(Value&& o) noexcept {
    type_ = o.type_;
    d_ = 0;
    switch (o.type_) {
        case Type::BOOLEAN: b_ = o.b_; break;
        case Type::INTEGER: i_ = o.i_; break;
        case Type::FLOAT: f_ = o.f_; break;
        case Type::DOUBLE: d_ = o.d_; break;
        default: break;
    }
    text_ = std::move(o.text_);
    vector_ = std::move(o.vector_);
    map_ = std::move(o.map_);
    // Makes the source null. Left with type VECTOR and no list, its asValueVector() would
    // dereference a null pointer.
    o.clear();
}

bool Value::asBool() const {
    switch (type_) {
        case Type::BOOLEAN: return b_;
        case Type::INTEGER: return i_ != 0;
        case Type::FLOAT: return f_ != 0;
        case Type::DOUBLE: return d_ != 0;
        // The match is exact, so "0.0" and "FALSE" count as true.
        case Type::STRING: return !(text_.empty() || text_ == "0" || text_ == "false");
        default: return false;
    }
}

int Value::asInt() const {
    // The limits are tested before the cast because casting an out-of-range double to int is
    // undefined. The cast drops the fraction: 3.9 gives 3 and -3.9 gives -3.
    auto clampToInt = [](double v) {
        if (std::isnan(v)) return 0;
        if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(v);
    };
    switch (type_) {
        case Type::BOOLEAN: return b_ ? 1 : 0;
        case Type::INTEGER: return i_;
        case Type::FLOAT: return clampToInt(f_);
        case Type::DOUBLE: return clampToInt(d_);
        case Type::STRING: return parseInt(text_);
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::BOOLEAN: return b_ ? 1 : 0;
        case Type::INTEGER: return i_;
        case Type::FLOAT: return f_;
        case Type::DOUBLE: return d_;
        case Type::STRING: return parseDouble(text_);
        default: return 0;
    }
}

float Value::asFloat() const {
    if (type_ == Type::FLOAT) return f_;
    return static_cast<float>(asDouble());
}

std::string Value::asString() const {
    switch (type_) {
        case Type::BOOLEAN: return b_ ? "true" : "false";
        case Type::INTEGER: return std::to_string(i_);
        case Type::FLOAT: return shortestText(f_);
        case Type::DOUBLE: return shortestText(d_);
        case Type::STRING: return text_;
        default: return {};
    }
}

const ValueVector& Value::asValueVector() const {
    return type_ == Type::VECTOR ? *vector_ : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    return type_ == Type::MAP ? *map_ : kEmptyMap;
}

// After b = a both hold one list with a use count of 2; b.asValueVector() then gives b its own and
// a keeps the old one. Fetch the reference again after copying the value: one obtained earlier
// would write into the list the copy now shares.
ValueVector& Value::asValueVector() {
    if (type_ != Type::VECTOR) {
        clear();
        type_ = Type::VECTOR;
        vector_ = std::make_shared<ValueVector>();
    } else if (vector_.use_count() > 1) {
        // Shared with a copy: this value gets its own list (whose elements share theirs).
        vector_ = std::make_shared<ValueVector>(*vector_);
    } else {
        // The last copy may have been dropped on another thread just now: its reads of the
        // list happen before the changes that follow.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *vector_;
}

ValueMap& Value::asValueMap() {
    if (type_ != Type::MAP) {
        clear();
        type_ = Type::MAP;
        map_ = std::make_unique<ValueMap>();
    }
    return *map_;
}

bool Value::operator==(const Value& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::NONE: return true;
        case Type::BOOLEAN: return b_ == o.b_;
        case Type::INTEGER: return i_ == o.i_;
        case Type::FLOAT: return f_ == o.f_;
        case Type::DOUBLE: return d_ == o.d_;
        case Type::STRING: return text_ == o.text_;
        // Lists still shared compare equal by pointer without visiting their elements, even when
        // they hold a NaN, which is unequal to itself.
        case Type::VECTOR: return vector_ == o.vector_ || *vector_ == *o.vector_;
        case Type::MAP: return *map_ == *o.map_;
    }
    return false;
}

}  // namespace plat
