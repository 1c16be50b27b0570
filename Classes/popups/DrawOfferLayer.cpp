/*
 * Runs a draw offer as a small state machine: showStep sets the step, the wording and the usable
 * buttons, and the button handlers check the step before acting. Against the computer, askComputer
 * starts a search and pollAnswer watches it until an answer or the time limit; between two players
 * the second pair of buttons gives the answer. Agreement goes to GameScene::agreeDraw, and refusal
 * goes through declined. The offer object is held only while a search is awaited.
 */
#include "Classes/popups/DrawOfferLayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/notation/GameMoves.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/review/DrawOffer.h"
#include "Classes/scenes/GameScene.h"
#include "platform/ui/Label.h"

using namespace plat;
using popup_text::localized;

namespace {

const char* const kPollKey = "DrawOfferAnswer";
constexpr float kToastSeconds = 2;

}  // namespace

// The flags must be set before init, whose first showStep chooses the question from them.
RefPtr<DrawOfferLayer> DrawOfferLayer::create(bool vsComputer, bool blackOffers) {
    RefPtr<DrawOfferLayer> layer(new DrawOfferLayer());
    layer->vsComputer = vsComputer;
    layer->blackOffers = blackOffers;
    return layer->init() ? layer : nullptr;
}

bool DrawOfferLayer::init() {
    if (!PopupLayer::init(localized("OfferDraw"), kHeight, false)) return false;
    bAnimate = false;
    Node* panel = getPanel();
    auto question = Label::createWithSystemFont("", CommonUtils::getSystemFont(), 36, Size(kPanelWidth - 96, 0),
                                                TextHAlignment::CENTER);
    question->setTextColor({135, 113, 86, 255});
    question->setPosition(kPanelWidth / 2, (kHeight - 246) / 2 + 132);
    question->setName("DrawOfferText");
    panel->addChild(question);
    // A plain pointer is enough, since the panel holds the label as its child.
    text = question.get();

    struct ButtonRow {
        const char* label;
        bool green;
        const char* name;
        void (DrawOfferLayer::*handler)(Ref*, ControlEvent);
    };
    // The order matters: showStep treats rows 0 and 1 as the Ask pair and rows 2 and 3 as the
    // Answer pair, and the buttons array follows the same order.
    const ButtonRow rows[4] = {
        {"Confirm", true, "DrawOfferConfirm", &DrawOfferLayer::confirmBtnTouchUpInside},
        {"Cancel", false, "DrawOfferCancel", &DrawOfferLayer::cancelBtnTouchUpInside},
        {"DrawAccept", true, "DrawAccept", &DrawOfferLayer::acceptBtnTouchUpInside},
        {"DrawDecline", false, "DrawDecline", &DrawOfferLayer::declineBtnTouchUpInside},
    };
    for (int i = 0; i < 4; ++i) {
        auto button = ContinueLayer::createPairButton(localized(rows[i].label), rows[i].green);
        button->setName(rows[i].name);
        auto handler = rows[i].handler;
        button->addHandler(this, [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(button);
        buttons[i] = button.get();
    }
    // Both pairs take the same places, as showStep never shows them together.
    ContinueLayer::placePair(buttons[0], buttons[1]);
    ContinueLayer::placePair(buttons[2], buttons[3]);
    showStep(Step::Ask);
    return true;
}

void DrawOfferLayer::showStep(Step next) {
    step = next;
    std::string key;
    if (step == Step::Ask)
        key = vsComputer ? "DrawOfferComputer" : blackOffers ? "DrawOfferByBlack" : "DrawOfferByRed";
    else if (step == Step::Thinking)
        key = "DrawOfferThinking";
    else
        key = blackOffers ? "DrawAnswerRed" : "DrawAnswerBlack";
    text->setString(localized(key));
    for (int i = 0; i < 4; ++i) {
        // In Ask, i = 0 and 1 are shown; in Answer, 2 and 3; in Thinking neither test holds, so
        // all four are hidden and disabled.
        const bool shown = step == Step::Ask ? i < 2 : step == Step::Answer && i >= 2;
        buttons[i]->setVisible(shown);
        buttons[i]->setEnabled(shown);
    }
}

void DrawOfferLayer::confirmBtnTouchUpInside(Ref*, ControlEvent) {
    if (step != Step::Ask) return;
    CommonUtils::playClickSound();
    if (vsComputer)
        askComputer();
    else
        showStep(Step::Answer);
}

void DrawOfferLayer::cancelBtnTouchUpInside(Ref* sender, ControlEvent event) {
    if (step != Step::Ask) return;
    PopupLayer::closeBtnTouchUpInside(sender, event);
}

void DrawOfferLayer::acceptBtnTouchUpInside(Ref*, ControlEvent) {
    if (step != Step::Answer) return;
    CommonUtils::playClickSound();
    if (auto* game = dynamic_cast<GameScene*>(getParent())) game->agreeDraw();
}

void DrawOfferLayer::declineBtnTouchUpInside(Ref*, ControlEvent) {
    if (step != Step::Answer) return;
    CommonUtils::playClickSound();
    declined(blackOffers ? "DrawDeclinedByRed" : "DrawDeclinedByBlack");
}

// The back key acts as the refusing button of the current step.
void DrawOfferLayer::backKeyPressed() {
    switch (step) {
    case Step::Ask: cancelBtnTouchUpInside(this, ControlEvent::TOUCH_UP_INSIDE); break;
    case Step::Thinking: break;  // the engine's answer is on its way
    case Step::Answer: declineBtnTouchUpInside(this, ControlEvent::TOUCH_UP_INSIDE); break;
    }
}

void DrawOfferLayer::askComputer() {
    auto* game = dynamic_cast<GameScene*>(getParent());
    if (!game) return;
    std::vector<int> codes;
    for (const auto& m : game->getMoves()) codes.push_back(moveOfCellPair(m.from, m.to));
    std::string why;
    // begin gets the start position and the whole move list, not just the present board. When it
    // returns null, why goes to stderr, while the player sees an ordinary refusal.
    offer = DrawOffer::begin(game->getStartFen(), codes, game->isPlayerFirst(), why);
    if (!offer) {
        std::fprintf(stderr, "draw offer: %s\n", why.c_str());
        declined("DrawDeclinedComputer");
        return;
    }
    waited = 0;
    showStep(Step::Thinking);
    schedule([this](float dt) { pollAnswer(dt); }, 0, kPollKey);
}

// Ends the wait on an answer or on kAnswerSeconds. An answer still pending at 14.9 seconds is
// waited for; at 15 the search is cancelled and the offer declined. An acceptance found in that
// last poll still counts, because the time limit applies only to a pending answer.
void DrawOfferLayer::pollAnswer(float dt) {
    waited += dt;
    const auto answer = offer ? offer->answer() : DrawOffer::Answer::Declined;
    if (answer == DrawOffer::Answer::Pending && waited < kAnswerSeconds) return;
    unschedule(kPollKey);
    if (answer == DrawOffer::Answer::Pending) offer->cancel();  // too late: the search is not needed
    // Dropped before agreeDraw, so that onExit finds no offer left to cancel.
    offer.reset();
    if (answer == DrawOffer::Answer::Accepted) {
        if (auto* game = dynamic_cast<GameScene*>(getParent())) game->agreeDraw();
        return;
    }
    declined("DrawDeclinedComputer");
}

void DrawOfferLayer::declined(const char* toastKey) {
    if (offer) offer->cancel();
    offer.reset();
    auto* game = dynamic_cast<GameScene*>(getParent());
    // drawDeclined may take this popup off the scene, so a reference keeps it alive until the
    // function returns.
    RefPtr<DrawOfferLayer> keep(this);
    if (game) game->drawDeclined();
    CommonUtils::showMsg(localized(toastKey), kToastSeconds);
}

void DrawOfferLayer::onExit() {
    // Gone before the answer (the scene left): the search is not waited for.
    if (offer) offer->cancel();
    PopupLayer::onExit();
}
