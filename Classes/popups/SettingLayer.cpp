/*
 * Builds the settings panel in fixed coordinates counted from its foot and turns taps into stored
 * preferences. init lays out the action buttons and the row of three switches, then leaves the
 * lower part to addChoiceRows, whose chips carry their index as tag. For the piece style and the
 * hint, the tap handler stores what the tag stands for and calls the matching show method, which
 * sets the chips again from the store. The language takes another path: its handler stores the
 * choice and replaces the whole scene. Switch changes go on to the shared helpers of
 * SettingSwitches.
 */
#include "Classes/popups/SettingLayer.h"

#include <cmath>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/popups/CaptionedIconButton.h"
#include "Classes/popups/CoveringPopup.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/PanelDivider.h"
#include "Classes/popups/QnControlSwitch.h"
#include "Classes/popups/SettingSwitches.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/Navigation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"

using namespace plat;
using popup_text::localized;
using popup_text::localizedFormat;

namespace {

// The rows of choices at the bottom raise the switches and buttons above them by kChoices.
constexpr float kChoices = 476;  // the think row, the language, the pieces and the hint
// Comes to 1016, with kButtonY at 606 and kLineY at 712. These move with kChoices, while the rows
// from kThinkY down are plain distances from the panel's foot. A further row at the bottom needs a
// larger kChoices and new values for the fixed rows above it.
constexpr float kHeight = 540 + kChoices;
constexpr float kInner = PopupLayer::kPanelWidth - 48;  // the panel inside its frame
constexpr float kButtonWidth = 80;
constexpr float kButtonY = 130 + kChoices;
constexpr float kLineY = 236 + kChoices;
constexpr float kChoicesLineY = kChoices + 34;
constexpr float kThinkY = 444;       // the "Think on my time" row, its caption left, its switch right
constexpr float kThinkLineY = 412;   // the line under it
constexpr float kLanguageCaptionY = 380;
constexpr float kLanguageY = 320;
constexpr float kPieceCaptionY = 260;
// With chips 64 high, the pieces fill 166 to 230 and the hints 46 to 110, so the hint caption at
// 140 has a band of 56 points between them. A larger kChipHeight eats into that band from both
// sides.
constexpr float kPieceY = 198;
constexpr float kHintCaptionY = 140;
constexpr float kHintY = 78;
constexpr float kChipHeight = 64;
constexpr float kLanguageChipWidth = 126;
constexpr float kPieceChipWidth = 300;

struct LanguageChoice {
    const char* code;  // the stored choice, "" to follow the system
    const char* name;  // in its own words; null: the localised "LanguageSystem"
};

// A chip's tag is its index here, and languageBtnTouchUpInside looks the code up by it. The count
// follows the table, but the chip width does not: five chips take 630 points of kInner, and a
// sixth would take 126 more.
const LanguageChoice kLanguageChoices[] = {
    {"", nullptr}, {"zh-Hans", "简体中文"}, {"zh-Hant", "繁體中文"}, {"en", "English"}, {"vi", "Tiếng Việt"},
};

struct PieceChoice {
    const char* name;  // node name suffix
    const char* key;   // caption key
    const char* characters;
};

// The order matters: the tap handler takes tag 1 as traditional, and showPieceStyle compares index
// 1 with the stored flag.
const PieceChoice kPieceChoices[] = {
    {"simplified", "PieceSimplified", "帅 将 车 马"},
    {"traditional", "PieceTraditional", "帥 將 車 馬"},
};

RefPtr<Label> captionLabel(const std::string& text, float y) {
    auto label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), 28);
    label->setTextColor({153, 120, 76, 255});
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(44, y);
    return label;
}

// A choice: the shop's tab picture, pressed when disabled (the choice in force).
RefPtr<ControlButton> createChip(const std::string& text, float fontSize, float width) {
    auto title = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), fontSize);
    title->setTextColor({255, 255, 255, 255});
    title->enableOutline({76, 57, 38, 255}, 2);
    auto chip = ControlButton::create(title, Scale9Sprite::createWithFrameName("window-store-box.png",
                                                                               Rect(30, 30, 240, 20)));
    chip->setBackgroundSpriteForState(
        Scale9Sprite::createWithFrameName("window-store-box-click.png", Rect(30, 30, 240, 20)), ControlState::DISABLED);
    chip->setPreferredSize({width, kChipHeight});
    return chip;
}

}  // namespace

// A failed init gives null and the RefPtr lets the half-built layer go, so callers have to test
// the result.
RefPtr<SettingLayer> SettingLayer::create() {
    RefPtr<SettingLayer> layer(new SettingLayer());
    return layer->init() ? layer : nullptr;
}

RefPtr<ControlButton> SettingLayer::createActionButton(const std::string& icon, const std::string& labelKey) {
    return createCaptionedIconButton(icon, labelKey, kButtonWidth);
}

bool SettingLayer::init() {
    if (!PopupLayer::init(localized("Setting"), kHeight, true)) return false;
    Node* panel = getPanel();

    struct Action {
        const char* icon;
        const char* label;
        void (SettingLayer::*handler)(Ref*, ControlEvent);
    };
    const Action actions[] = {
        {"window-setting-share.png", "Share", &SettingLayer::shareBtnTouchUpInside},
        {"window-setting-rate.png", "Rate", &SettingLayer::rateBtnTouchUpInside},
        {"window-setting-help.png", "Help", &SettingLayer::helpBtnTouchUpInside},
    };
    const int n = 3;
    // The width the buttons leave free is split into three, half a share on either side of a
    // button, which puts each button in the middle of its third. If kInner were 600, gap would be
    // 120 and the centres 124, 324 and 524.
    const float gap = (kInner - kButtonWidth * n) / n;
    for (int k = 0; k < n; ++k) {
        auto button = createActionButton(actions[k].icon, actions[k].label);
        button->setPosition(gap / 2 + 24 + kButtonWidth / 2 + (kButtonWidth + gap) * k, kButtonY);
        button->setName(actions[k].label);
        // Copied out because actions ends with init while the button's handler lives on, so the
        // lambda has to hold the member pointer by value.
        auto handler = actions[k].handler;
        button->addHandler(this, [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(button);
    }

    addPanelDivider(panel, kLineY);

    const SettingSwitchEntry switches[] = {
        {"Music", CommonUtils::getMusicAvailable(), "Music",
         [this](Ref* s, ControlEvent e) { musicSwitchValueChange(s, e); }},
        {"Sound", CommonUtils::getSoundAvailable(), "Sound",
         [this](Ref* s, ControlEvent e) { soundSwitchValueChange(s, e); }},
        {"Mark", CommonUtils::getMarkAvailable(), "Mark",
         [this](Ref* s, ControlEvent e) { markSwitchValueChange(s, e); }},
    };
    // The row gets the band between the line and the title, 1016 - 90 - 712 = 214 points high,
    // with its middle at 819.
    addSettingSwitchRow(panel, this, switches, kInner, kHeight, kLineY);
    addChoiceRows(panel);
    return true;
}

void SettingLayer::addChoiceRows(Node* panel) {
    addPanelDivider(panel, kChoicesLineY);

    panel->addChild(captionLabel(localized("ThinkOnMyTime"), kThinkY));
    auto think = createSettingSwitch(CommonUtils::getThinkOnMyTime(), kThinkSwitchName, this,
                                     [this](Ref* s, ControlEvent e) { thinkSwitchValueChange(s, e); });
    if (think) {
        // The right edge of the switch ends 20 points inside the frame: a switch 100 wide has its
        // centre 70 points left of the inner edge.
        think->setPosition(24 + kInner - 20 - think->getContentSize().width / 2, kThinkY);
        panel->addChild(think);
    }
    addPanelDivider(panel, kThinkLineY);

    panel->addChild(captionLabel(localized("Language"), kLanguageCaptionY));
    const std::string chosen = LocalLanguage::getLanguageChoice();
    const int nLanguages = static_cast<int>(sizeof(kLanguageChoices) / sizeof(kLanguageChoices[0]));
    // Five chips have six equal gaps, counting both ends. With kInner at 690 the gap would be (690
    // - 630) / 6 = 10 and the first centre 24 + 10 + 63 = 97.
    const float languageGap = (kInner - kLanguageChipWidth * nLanguages) / (nLanguages + 1);
    for (int k = 0; k < nLanguages; ++k) {
        const LanguageChoice& choice = kLanguageChoices[k];
        auto chip = createChip(choice.name ? choice.name : localized("LanguageSystem"), 22, kLanguageChipWidth);
        chip->setTag(k);
        chip->setName(std::string(kLanguageButtonPrefix) + (*choice.code ? choice.code : "system"));
        // On whole points: the picture's slices then meet without a seam.
        chip->setPosition(std::round(24 + languageGap * (k + 1) + kLanguageChipWidth * k + kLanguageChipWidth / 2),
                          kLanguageY);
        // Comparing a std::string with a C string compares the text, not the addresses. A stored
        // choice that matches no row leaves all the chips tappable. These chips are not kept in a
        // member, since a tap builds the popup anew instead of refreshing them.
        chip->setEnabled(chosen != choice.code);
        chip->addHandler(this, [this](Ref* s, ControlEvent e) { languageBtnTouchUpInside(s, e); },
                         ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(chip);
    }

    panel->addChild(captionLabel(localized("PieceStyle"), kPieceCaptionY));
    for (int k = 0; k < 2; ++k) {
        const PieceChoice& choice = kPieceChoices[k];
        auto chip = createChip(localized(choice.key) + "  " + choice.characters, 26, kPieceChipWidth);
        chip->setTag(k);
        chip->setName(std::string(kPieceButtonPrefix) + choice.name);
        // The centres lie 150 + 8 = 158 points to either side of the panel's middle, which leaves
        // 16 points between the two chips.
        chip->setPosition(PopupLayer::kPanelWidth / 2 + (k == 0 ? -1 : 1) * (kPieceChipWidth / 2 + 8), kPieceY);
        chip->addHandler(this, [this](Ref* s, ControlEvent e) { pieceStyleBtnTouchUpInside(s, e); },
                         ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(chip);
        // A plain pointer: the local RefPtr ends with this pass, and it is the panel's hold on its
        // child that keeps the chip alive. The chip must stay on the panel as long as
        // showPieceStyle can run.
        pieceButtons_.push_back(chip.get());
    }
    // Has to follow the loop, because it goes over pieceButtons_ and would find nothing to set
    // before the chips are in it.
    showPieceStyle();

    panel->addChild(captionLabel(localized("SettingHint"), kHintCaptionY));
    const char* hintKeys[2] = {"SettingHintPlay", "SettingHintArrow"};
    // Laid out like the pieces. Index 1 means the arrow in the name, in hintBtnTouchUpInside and
    // in showHintChoice, so the two keys cannot be swapped alone.
    for (int k = 0; k < 2; ++k) {
        auto chip = createChip(localized(hintKeys[k]), 26, kPieceChipWidth);
        chip->setTag(k);
        chip->setName(std::string(kHintButtonPrefix) + (k == 0 ? "play" : "arrow"));
        chip->setPosition(PopupLayer::kPanelWidth / 2 + (k == 0 ? -1 : 1) * (kPieceChipWidth / 2 + 8), kHintY);
        chip->addHandler(this, [this](Ref* s, ControlEvent e) { hintBtnTouchUpInside(s, e); },
                         ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(chip);
        hintButtons_.push_back(chip.get());
    }
    showHintChoice();
}

// Disables the chip whose index matches the flag: with arrow true, chip 0 gives false != true and
// is enabled, chip 1 gives true != true and is disabled. It reads the store instead of taking an
// argument, so one method serves both the first drawing and the refresh after a tap.
void SettingLayer::showHintChoice() {
    const bool arrow = CommonUtils::getHintShowsArrow();
    for (size_t k = 0; k < hintButtons_.size(); ++k) hintButtons_[k]->setEnabled((k == 1) != arrow);
}

void SettingLayer::hintBtnTouchUpInside(Ref* sender, ControlEvent) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    CommonUtils::playClickSound();
    // Stored before the refresh, because showHintChoice reads the value back.
    CommonUtils::setHintShowsArrow(node->getTag() == 1);
    showHintChoice();
}

// The same comparison as in showHintChoice, with index 1 as the traditional characters.
void SettingLayer::showPieceStyle() {
    const bool traditional = CommonUtils::getTraditionalPieces();
    for (size_t k = 0; k < pieceButtons_.size(); ++k) pieceButtons_[k]->setEnabled((k == 1) != traditional);
}

void SettingLayer::shareBtnTouchUpInside(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    Vec2 at;
    // The button's own position counts from the panel, so it is turned into world coordinates for
    // the share call. A sender that is no node leaves the point at its default.
    if (auto* node = dynamic_cast<Node*>(sender)) at = node->convertToWorldSpaceAR({});
    CommonUtils::share(at, localizedFormat("AppShareWord", localized("AppName")), "", nullptr, true);
}

void SettingLayer::rateBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    CommonUtils::rateUs();
}

void SettingLayer::helpBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // Created before anything is covered, so that a failure leaves the settings standing as they
    // were.
    auto help = HelpLayer::create();
    if (!help) return;
    // The help takes the settings' place at once, without popping in.
    help->bAnimate = false;
    coverPopup(this, help);
}

void SettingLayer::musicSwitchValueChange(Ref* sender, ControlEvent) { applyMusicSwitch(sender); }

void SettingLayer::soundSwitchValueChange(Ref* sender, ControlEvent) { applySoundSwitch(sender); }

void SettingLayer::markSwitchValueChange(Ref* sender, ControlEvent) {
    // The setter goes in as a plain function pointer, which lets one helper serve this switch and
    // the thinking switch.
    applyPreferenceSwitch(sender, &CommonUtils::setMarkAvailable);
}

void SettingLayer::thinkSwitchValueChange(Ref* sender, ControlEvent) {
    applyPreferenceSwitch(sender, &CommonUtils::setThinkOnMyTime);
}

void SettingLayer::languageBtnTouchUpInside(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    auto* chip = dynamic_cast<Node*>(sender);
    const int nLanguages = static_cast<int>(sizeof(kLanguageChoices) / sizeof(kLanguageChoices[0]));
    // The tag indexes kLanguageChoices below, so it is checked against both ends first.
    if (!chip || chip->getTag() < 0 || chip->getTag() >= nLanguages) return;
    // Must come before the create calls, since the new settings fetch their texts while they are
    // being built. If either creation fails, the choice stays stored and the present scene stays
    // up.
    LocalLanguage::setLanguageChoice(kLanguageChoices[chip->getTag()].code);
    // Every text follows at once: the menu and these settings are built again in the new
    // language, the settings standing open on the new menu without popping in (closing them
    // still pops out: the close button sets the animation again).
    auto menu = MenuScene::create();
    auto settings = SettingLayer::create();
    if (!menu || !settings) return;
    settings->bAnimate = false;
    // Added before the scenes change, so the new menu arrives with the settings already open on
    // it.
    menu->addChild(settings, 100);
    Navigation::replace(menu);
}

void SettingLayer::pieceStyleBtnTouchUpInside(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    auto* chip = dynamic_cast<Node*>(sender);
    if (!chip) return;
    CommonUtils::setTraditionalPieces(chip->getTag() == 1);
    showPieceStyle();
}

void SettingLayer::closeBtnTouchUpInside(Ref* sender, ControlEvent event) {
    // Set before the base call, which does the closing; popups opened by languageBtnTouchUpInside
    // still carry false here.
    bAnimate = true;
    PopupLayer::closeBtnTouchUpInside(sender, event);
}
