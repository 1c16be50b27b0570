/*
 * Builds the card as a node tree that is never added to a scene, draws it once into a render
 * texture and saves that as a file. Sharing happens in the save's callback, and only when the save
 * reports success. Each child is placed in the card's own coordinates, with the origin at its
 * lower left corner.
 */
#include "Classes/scenes/ShareCard.h"

#include <string>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/popups/LocalizedFormat.h"
#include "platform/ui/Label.h"
#include "platform/ui/RenderTexture.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {
// Feeds only the title's room; the positions of the icon, the code and its line write the same 30
// out, so change them together.
constexpr float kCorner = 30;  // the icon's and the code's distance from the card's edges
constexpr float kGap = 10;
}  // namespace

void shareCard(const ShareCardLayout& layout, const RefPtr<Node>& picture, Vec2 origin) {
    const Size cardSize = layout.size;
    auto card = Scale9Sprite::createWithFrameName("share-box.png", Rect(27, 27, 2, 2));
    card->setPreferredSize(cardSize);
    card->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(cardSize.width / 2, cardSize.height / 2);
    card->addChild(picture);
    auto title =
        Sprite::createWithFrameName(std::string("home-title-") + LocalLanguage::getInstance()->pictureSuffix() + ".png");
    title->setAnchorPoint({0.5f, 1});
    title->setPosition(cardSize.width / 2, cardSize.height - layout.titleTop);
    card->addChild(title);
    auto icon = Sprite::createWithFrameName("share-icon.png");
    icon->setAnchorPoint({1, 1});
    icon->setPosition(cardSize.width - 30, cardSize.height - 30);
    card->addChild(icon);
    // The title stays clear of the icon badge in the corner: centred, it is at most as wide as
    // the card less the badge's column (and a gap) on either side.
    const float titleRoom = cardSize.width - 2 * (kCorner + icon->getContentSize().width + kGap);
    // On a card 700 wide with an icon 80 wide the room is 700 - 2 * (30 + 80 + 10) = 460, so a
    // title 575 wide is scaled by 0.8. The anchor at its top centre keeps the top edge in place.
    if (title->getContentSize().width > titleRoom && title->getContentSize().width > 0)
        title->setScale(titleRoom / title->getContentSize().width);
    auto qr = Sprite::createWithFrameName("qrcode.png");
    qr->setAnchorPoint({0, 0});
    qr->setPosition(30, 30);
    card->addChild(qr);
    auto text = Label::createWithSystemFont(localized("QRShare"), CommonUtils::getSystemFont(), 36,
                                            Size(layout.textWidth, 0));
    text->setTextColor({245, 221, 186, 255});
    text->setAnchorPoint({0, 0.5f});
    text->setPosition(30 + qr->getContentSize().width + 15, 30 + qr->getContentSize().height / 2);
    card->addChild(text);

    auto cardShot = RenderTexture::create(static_cast<int>(cardSize.width), static_cast<int>(cardSize.height));
    if (!cardShot) return;
    // The card's anchor is its centre, so half its size puts its lower left corner at the
    // texture's origin and it fills the texture exactly.
    card->setPosition(cardSize.width / 2, cardSize.height / 2);
    if (!cardShot->beginWithClear(0, 0, 0, 0)) return;
    cardShot->drawNode(card.get());
    cardShot->end();
    std::string word = popup_text::localizedFormat("AppShareWord", localized("AppName"));
    // origin and word are captured by value, so the callback does not depend on this function's
    // locals.
    cardShot->saveToFile("share.png", [origin, word](RenderTexture*, const std::string& path, bool ok) {
        if (ok) CommonUtils::share(origin, word, path, nullptr, false);
    });
}
