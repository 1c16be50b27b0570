/*
 * Buys a number of props for coins in one call, telling the player when coins are short and
 * logging an exchange only after Player::buyProp has succeeded.
 */
#include "Classes/popups/PropPurchase.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/LocalizedFormat.h"

namespace prop_purchase {

namespace {

constexpr float kMessageSeconds = 1.5f;

const char* reportName(Player::Prop prop) {
    switch (prop) {
        case Player::Prop::Undo: return "Undo";
        case Player::Prop::Hint: return "Hint";
        default: return "Relive";
    }
}

}  // namespace

Outcome buy(Player::Prop prop, int count, int price) {
    const int coins = Player::getCoins();
    if (coins < price) {
        // Names the missing amount: a price of 30 with 12 coins shows 18.
        CommonUtils::showMsg(popup_text::localizedFormat("LessDmd2", price - coins), kMessageSeconds);
        return Outcome::ShortOfCoins;
    }
    if (!Player::buyProp(prop, count, price)) return Outcome::NotStored;
    CommonUtils::exchangeLog(reportName(prop), count, price);
    return Outcome::Bought;
}

}  // namespace prop_purchase
