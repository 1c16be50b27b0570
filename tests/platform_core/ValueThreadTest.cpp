// A copy of a value read on another thread while the value it was copied from changes (the
// store's writer thread writes a copy of a group while the main thread goes on changing it):
// the copy keeps what it held, and nothing is read and written at once (ThreadSanitizer).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/base/Plist.h"
#include "platform/base/Value.h"

namespace {

using plat::Value;
using plat::ValueMap;
using plat::ValueVector;

ValueMap games(int count, int moves) {
    ValueVector list;
    for (int g = 0; g < count; ++g) {
        ValueVector texts;
        for (int m = 0; m < moves; ++m) texts.emplace_back(std::to_string(g) + "," + std::to_string(m));
        list.emplace_back(ValueVector{Value("header " + std::to_string(g)), Value(std::move(texts))});
    }
    return ValueMap{{"games", Value(std::move(list))}, {"level", Value("3")}};
}

TEST(ValueAcrossThreads, ACopyReadElsewhereKeepsItsContentWhileTheOriginalChanges) {
    ValueMap original = games(101, 50);
    const std::string before = plat::valueMapToPlistXml(original);
    for (int round = 0; round < 20; ++round) {
        const ValueMap copy = original;
        std::string written;
        std::thread reader([&] { written = plat::valueMapToPlistXml(copy); });
        // Meanwhile, changes at every depth of the original.
        ValueVector& list = original["games"].asValueVector();
        list.front().asValueVector()[1].asValueVector().emplace_back("new move");
        list.erase(list.begin());
        list.emplace_back(ValueVector{Value("header new"), Value(ValueVector{})});
        reader.join();
        EXPECT_EQ(written, plat::valueMapToPlistXml(copy));
        if (round == 0) {
            EXPECT_EQ(written, before);
        }
        EXPECT_NE(plat::valueMapToPlistXml(original), written);
    }
    EXPECT_EQ(original.at("games").asValueVector().size(), 101u);
}

}  // namespace
