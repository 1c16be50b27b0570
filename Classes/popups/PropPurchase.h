// Buying props for coins, the one way the shop's packs and the prop purchase popup of a game
// both sell them.
//
// With fewer coins than the price the player sees a toast with the missing amount ("LessDmd2",
// 1.5 s) and nothing changes. Otherwise the balance and the prop's counter are stored as one
// write (Player::buyProp): after a kill or a failed write at any moment the store holds either
// the old balance and the old counter or both new ones, never the price paid without the props.
// A stored purchase is reported to the usage log ("Undo", "Hint" or "Relive", the count and the
// price). The caller plays its own click sound and decides what follows (a tab, the shop, a
// close).
#pragma once

#include "Classes/data/Player.h"

namespace prop_purchase {

enum class Outcome {
    Bought,        // stored, announced and reported
    ShortOfCoins,  // the toast told the missing amount; nothing changed
    NotStored,     // the store could not write it; nothing changed
};

Outcome buy(Player::Prop prop, int count, int price);

}  // namespace prop_purchase
