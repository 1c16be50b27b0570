// The dynamic value held by settings, value-map files and the protected store: null, boolean,
// integer, float, double, text, list of values, or map from text to values.
//
// Conversions never fail: a value of another kind converts to a sensible neighbour (a text
// parses as a number, a number prints as a text); what cannot convert gives 0, false or "".
//
// Copies of a list share its elements until one of them is changed through the mutable
// asValueVector() (copy on write), so copying a large value (the saved games) costs little. A
// copy may be read on another thread while the value it was copied from is changed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Value;
using ValueVector = std::vector<Value>;
// Ordered by key, so a map always writes to a file in the same byte order.
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

    static const Value Null;

    Value() = default;
    explicit Value(bool v) : type_(Type::BOOLEAN) { b_ = v; }
    explicit Value(int v) : type_(Type::INTEGER) { i_ = v; }
    explicit Value(float v) : type_(Type::FLOAT) { f_ = v; }
    explicit Value(double v) : type_(Type::DOUBLE) { d_ = v; }
    explicit Value(const char* v) : type_(Type::STRING), text_(v ? v : "") {}
    explicit Value(std::string v) : type_(Type::STRING), text_(std::move(v)) {}
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    // Booleans: a number is true unless 0; a text is false when "", "0" or "false".
    bool asBool() const;
    // Numbers: a text parses from its leading number ("12abc" -> 12, "abc" -> 0); an integer
    // outside the int range clamps to it; a boolean is 0 or 1.
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    // Text form: the text itself, "true"/"false", decimal integers, the shortest decimal that
    // reads back as the same float or double; null, lists and maps give "".
    std::string asString() const;
    // The list or map held; an empty one for any other kind. The mutable forms turn a value of
    // another kind into an empty list or map first, so the caller can fill it.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    // Same kind and same contents (a float 1 is not an integer 1).
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    void clear();
    void copyFrom(const Value& o);
    void moveFrom(Value&& o) noexcept;

    Type type_ = Type::NONE;
    union {
        bool b_;
        int i_;
        float f_;
        double d_ = 0;
    };
    std::string text_;
    std::shared_ptr<ValueVector> vector_;  // shared with copies until one of them changes it
    std::unique_ptr<ValueMap> map_;
};

// Parses the leading decimal number of a text the way Value does; 0 when there is none.
int parseInt(const std::string& text);
double parseDouble(const std::string& text);

}  // namespace plat
