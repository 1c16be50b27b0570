#include <gtest/gtest.h>

#include <climits>

#include "platform/base/Value.h"

using plat::Value;
using plat::ValueMap;
using plat::ValueVector;

namespace {

struct Conversion {
    const char* name;
    Value value;
    bool asBool;
    int asInt;
    double asDouble;
    std::string asString;
};

class ValueConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(ValueConversion, GivesEachForm) {
    const Conversion& c = GetParam();
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_EQ(c.value.asString(), c.asString);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueConversion,
    ::testing::Values(
        Conversion{"null", Value(), false, 0, 0, ""},
        Conversion{"true", Value(true), true, 1, 1, "true"},
        Conversion{"false", Value(false), false, 0, 0, "false"},
        Conversion{"negative_int", Value(-42), true, -42, -42, "-42"},
        Conversion{"float", Value(0.1f), true, 0, 0.1f, "0.1"},
        Conversion{"double", Value(2.5), true, 2, 2.5, "2.5"},
        Conversion{"big_double_clamps", Value(1e12), true, INT_MAX, 1e12, "1e+12"},
        Conversion{"text_number", Value("10000"), true, 10000, 10000, "10000"},
        Conversion{"text_leading_number", Value("12abc"), true, 12, 12, "12abc"},
        Conversion{"text_not_number", Value("abc"), true, 0, 0, "abc"},
        Conversion{"text_zero", Value("0"), false, 0, 0, "0"},
        Conversion{"text_false", Value("false"), false, 0, 0, "false"},
        Conversion{"text_empty", Value(""), false, 0, 0, ""},
        Conversion{"text_overflow_clamps", Value("99999999999"), true, INT_MAX, 99999999999.0, "99999999999"},
        Conversion{"list", Value(ValueVector{Value(1)}), false, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Value, CopiesAreDeepAndEqualityComparesKindAndContents) {
    ValueVector moves{Value("1,2"), Value("3,4")};
    Value record(ValueVector{Value("header"), Value(moves)});
    Value copy = record;
    copy.asValueVector()[1].asValueVector().push_back(Value("5,6"));
    EXPECT_EQ(record.asValueVector()[1].asValueVector().size(), 2u);
    EXPECT_NE(copy, record);
    EXPECT_NE(Value(1), Value(1.0));  // same number, other kind
    EXPECT_EQ(Value(ValueMap{{"a", Value(1)}}), Value(ValueMap{{"a", Value(1)}}));
}

TEST(Value, AssigningAPartOfItselfKeepsThePart) {
    Value outer(ValueVector{Value(ValueVector{Value("inner")})});
    outer = outer.asValueVector()[0];
    ASSERT_EQ(outer.getType(), Value::Type::VECTOR);
    EXPECT_EQ(outer.asValueVector().at(0).asString(), "inner");
    Value moved(ValueMap{{"k", Value(ValueMap{{"x", Value(7)}})}});
    moved = std::move(moved.asValueMap()["k"]);
    EXPECT_EQ(moved.asValueMap().at("x").asInt(), 7);
}

TEST(Value, ContainerViewsOfOtherKindsAreEmpty) {
    const Value text("x");
    EXPECT_TRUE(text.asValueVector().empty());
    EXPECT_TRUE(text.asValueMap().empty());
    Value fill(3);
    fill.asValueMap()["k"] = Value(true);  // the mutable view turns it into a map
    EXPECT_EQ(fill.getType(), Value::Type::MAP);
    EXPECT_TRUE(fill.asValueMap().at("k").asBool());
}

TEST(Value, FloatTextReadsBackToTheSameNumber) {
    for (double d : {0.1, 1.0 / 3.0, -123456.789, 1e-300}) {
        EXPECT_EQ(plat::parseDouble(Value(d).asString()), d);
    }
    for (float f : {0.1f, 1.0f / 3.0f, 16777216.0f}) {
        EXPECT_EQ(static_cast<float>(plat::parseDouble(Value(f).asString())), f);
    }
}

}  // namespace
