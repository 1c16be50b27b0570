/*
 * Shows a still picture of the game's board in a popup. init prepares only the panel; the picture
 * is made on entering, when the parent can be asked for, by drawing the game's own board and
 * effect layers into a texture shown inside a board frame. Without a game or a texture the frame
 * stays empty.
 */
#include "Classes/popups/ViewLayer.h"

#include <algorithm>

#include "Classes/popups/LocalizedFormat.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/Navigation.h"
#include "platform/ui/RenderTexture.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;

RefPtr<ViewLayer> ViewLayer::create() {
    RefPtr<ViewLayer> layer(new ViewLayer());
    return layer->init() ? layer : nullptr;
}

bool ViewLayer::init() {
    if (!PopupLayer::init(localized("View"), kHeight, true)) return false;
    bAnimate = false;
    return true;
}

void ViewLayer::onEnter() {
    PopupLayer::onEnter();
    // A node can enter more than once; the flag keeps a second frame from being stacked on the
    // first.
    if (drawn) return;
    drawn = true;
    auto frame = Sprite::createWithFrameName(BoardView::boardFrameName());
    frame->setName("ViewBoard");
    const Size fs = frame->getContentSize();

    auto* game = dynamic_cast<GameScene*>(getParent());
    // A popup whose parent is not the game scene itself falls back to the scene being shown.
    if (!game) game = dynamic_cast<GameScene*>(Navigation::shownScene());
    if (game && game->getBoard()) {
        Node* board = game->getBoard()->getBoardLayer();
        Node* effects = game->getBoard()->getEffectLayer();
        const Size ls = board->getContentSize();
        if (auto shot = RenderTexture::create(static_cast<int>(ls.width), static_cast<int>(ls.height))) {
            if (shot->beginWithClear(0, 0, 0, 0)) {
                // Both layers are anchored in their middle: centred, they fill the texture.
                for (Node* n : {board, effects}) {
                    // These nodes belong to the live game, so each is moved only for the drawing
                    // and put back at once. The board goes first, so that effects lie over it.
                    Vec2 home = n->getPosition();
                    n->setPosition(ls.width / 2, ls.height / 2);
                    shot->drawNode(n);
                    n->setPosition(home);
                }
                shot->end();
                shot->setSmooth(true);
                auto picture = Sprite::createWithTexture(shot->getTexture());
                picture->setPosition(fs.width / 2, fs.height / 2);
                frame->addChild(picture);
            }
        }
    }
    // Leaves 48 free on either side; the picture is the frame's child and shrinks with it.
    const float room = kPanelWidth - 96;
    if (fs.width > room) frame->setScale(room / fs.width);
    frame->setPosition(kPanelWidth / 2, fs.height / 2);
    getPanel()->addChild(frame);
}
