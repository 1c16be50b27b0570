/*
 * Builds the help popup once, in init, as one tall column of labels inside a vertical scroll view.
 * Each section's heading and text lines are stacked downward from 0, then the whole stack is
 * lifted so that it fills 0 to its total height. The first successful build also stores the
 * current time, which is what neverShown looks for, so a caller must ask neverShown before it
 * calls create.
 */
#include "Classes/popups/HelpLayer.h"

#include <ctime>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/popups/LocalizedFormat.h"
#include "platform/scene/Layer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kHeight = 960;
constexpr float kMarginX = 20;
constexpr float kMarginY = 15;
constexpr float kAreaWidth = PopupLayer::kPanelWidth - 48 - 2 * kMarginX;  // 636
constexpr float kAreaHeight = kHeight - 90 - 24 - 2 * kMarginY;            // 816

RefPtr<Label> makeText(const std::string& text, float size, ColorRGBA color) {
    auto label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), size, Size(kAreaWidth, 0));
    label->setTextColor(color);
    label->setAnchorPoint({0, 0.5f});
    return label;
}

// An empty text gives one empty piece, and "a\n" gives "a" and "", because start may equal the
// size for one last round; init skips the empty pieces.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        pieces.push_back(text.substr(start, stop - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

}  // namespace

RefPtr<HelpLayer> HelpLayer::create() {
    RefPtr<HelpLayer> layer(new HelpLayer());
    return layer->init() ? layer : nullptr;
}

int HelpLayer::sectionCount() { return LocalLanguage::getInstance()->isChinese() ? 6 : 5; }

bool HelpLayer::neverShown() {
    return InfoUtils::getInstance()->valueForKey(store::kGroupBase, store::kHelpShownTime).isNull();
}

bool HelpLayer::init() {
    if (!PopupLayer::init(localized("Help"), kHeight, true)) return false;

    auto content = Layer::create();
    std::vector<Label*> labels;
    float h = 0;
    // The label is anchored at half its height, so its centre goes half a height below the current
    // end. With heights 40 and 30 and 10 between them, the centres are -20 and -65 and h ends at
    // 80; the lift after the loop makes them 60 and 15.
    auto place = [&](const RefPtr<Label>& label) {
        const float height = label->getContentSize().height;
        label->setPosition(0, -h - height / 2);
        content->addChild(label);
        labels.push_back(label.get());
        h += height;
    };
    const int sections = sectionCount();
    for (int i = 0; i < sections; ++i) {
        if (i > 0) h += 20;
        const std::string number = std::to_string(i);
        place(makeText(localized("Help_" + number + "_0"), 32, {153, 120, 76, 255}));
        h += 5;
        for (const std::string& piece : splitLines(localized("Help_" + number + "_1"))) {
            if (piece.empty()) continue;
            h += 5;
            place(makeText(piece, 30, {135, 113, 86, 255}));
        }
    }
    // The content spans 0..h.
    for (Label* label : labels) label->setPositionY(label->getPositionY() + h);
    content->setContentSize({kAreaWidth, h});

    auto view = ScrollView::create({kAreaWidth, kAreaHeight}, content.get());
    view->setDirection(ScrollDirection::VERTICAL);
    view->setContainerSize({kAreaWidth, h});
    // Starts at the top of the text: with h = 1000 the offset is 816 - 1000 = -184, which lines up
    // the content's top edge with the view's.
    view->setContentOffset(view->clampOffset({0, kAreaHeight - h}));
    view->setPosition(44, 39);
    view->setName("helpScroll");
    getPanel()->addChild(view);

    auto* store = InfoUtils::getInstance();
    if (neverShown()) {
        store->setStringForKey(store::kGroupBase, store::kHelpShownTime,
                               std::to_string(static_cast<long long>(std::time(nullptr))));
    }
    return true;
}
