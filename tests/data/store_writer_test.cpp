// Writes handed to the store's writer thread without waiting: the cache holds the change at
// once, a newer change of a group replaces its waiting write, and whatever was handed over is
// on disk after a flush or a restart.
#include <gtest/gtest.h>

#include <future>

#include "Classes/data/CommonUtils.h"
#include "StoreFixture.h"

namespace {

InfoUtils& store() { return *InfoUtils::getInstance(); }

plat::Value text(const char* plain) { return plat::Value(CommonUtils::encrypt(plain)); }

class StoreLater : public StoreTest {};

TEST_F(StoreLater, ANewerChangeReplacesTheWaitingWriteOfItsGroup) {
    ASSERT_TRUE(store().setStringForKey(store::kGroupGame, store::kCoins, "1"));
    std::promise<void> held, release;
    std::shared_future<void> released = release.get_future().share();
    int writes = 0;
    store().setWriteObserver([&](InfoUtils::WriteStep step) {
        if (step != InfoUtils::WriteStep::Started) return;
        if (++writes == 1) {
            held.set_value();
            released.wait();
        }
    });
    store().setValueForKeyLater(store::kGroupGame, store::kCoins, text("2"));
    held.get_future().wait();
    store().setValueForKeyLater(store::kGroupGame, store::kCoins, text("3"));
    store().setValueForKeyLater(store::kGroupGame, store::kCoins, text("4"));
    EXPECT_EQ(store().waitingWrites(), 1u);
    EXPECT_EQ(store().stringForKey(store::kGroupGame, store::kCoins), "4") << "the cache has it at once";
    release.set_value();
    store().flush();
    EXPECT_EQ(store().waitingWrites(), 0u);
    store().setWriteObserver(nullptr);
    EXPECT_EQ(writes, 2) << "\"3\" was never written";
    restart();
    EXPECT_EQ(store().stringForKey(store::kGroupGame, store::kCoins), "4");
}

TEST_F(StoreLater, WhatWasHandedOverIsOnDiskAfterARestartAndReadsAsAWaitedWrite) {
    store().setValueForKeyLater(store::kGroupGame, "snapshot", text("moves"));
    store().setValueForKeyLater(store::kGroupBase, store::kCoins, text("5"));
    // A waited write of the group after one handed over keeps both.
    ASSERT_TRUE(store().setStringForKey(store::kGroupGame, "other", "kept"));
    store().setValueForKeyLater(store::kGroupGame, "removed", text("x"));
    store().setValueForKeyLater(store::kGroupGame, "removed", plat::Value());
    restart();  // destroyInstance waits for the writer
    EXPECT_EQ(store().stringForKey(store::kGroupGame, "snapshot"), "moves");
    EXPECT_EQ(store().stringForKey(store::kGroupGame, "other"), "kept");
    EXPECT_TRUE(store().valueForKey(store::kGroupGame, "removed").isNull());
    EXPECT_EQ(store().stringForKey(store::kGroupBase, store::kCoins), "5");
    EXPECT_EQ(InfoUtils::checkGroupBytes("VarneshInfoGame", readFile(groupFile(store::kGroupGame))),
              InfoUtils::FileCheck::Valid);
}

}  // namespace
