// The words on the buttons fit their buttons, in every language and in both layouts, as a player
// reaches each screen by taps: the history with its file list, the replay with its File popup,
// the review, and the game's pause popup with the resignation and draw questions. A caption
// stays clear of a button's rounded ends (a third of its height from each side) and no taller
// than the button; the replay's "move N of M" stays between its neighbours.
#include "tests/screens/records_support.h"

#include <cmath>
#include <sstream>

#include "Classes/popups/DrawOfferLayer.h"
#include "Classes/popups/GameFileLayer.h"
#include "Classes/popups/OpenFileLayer.h"
#include "Classes/popups/PauseLayer.h"
#include "Classes/scenes/ReviewScene.h"
#include "platform/ui/ControlButton.h"

using namespace records_test;
using plat::Node;
using plat::Rect;
using plat::Size;

namespace {

struct Case {
    const char* language;  // the system language the program sees
    Size frame;
};

const Case kCases[] = {
    {"zh", {768, 1366}},          {"zh_TW.UTF-8", {768, 1366}}, {"en", {768, 1366}},
    {"vi_VN.UTF-8", {768, 1366}}, {"zh", {1366, 768}},          {"zh_TW.UTF-8", {1366, 768}},
    {"en", {1366, 768}},          {"vi_VN.UTF-8", {1366, 768}}, {"vi_VN.UTF-8", {768, 1663}},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.language << " " << c.frame.width << "x" << c.frame.height;
}

Rect worldBox(const Node* n) {
    const Size s = n->getContentSize();
    const plat::Vec2 a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({s.width, s.height});
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The buttons of the running scene whose caption does not fit or is squeezed to fit, as
// "where: name "text" width, room and scale".
std::vector<std::string> captionsOutOfTheirButtons(ScreenDriver& d, const std::string& where) {
    std::vector<std::string> out;
    for (Node* n : d.findAll([](Node* n) { return dynamic_cast<plat::ControlButton*>(n) && n->isVisibleInTree(); })) {
        auto* button = static_cast<plat::ControlButton*>(n);
        const plat::Label* title = button->getTitleLabel();
        if (!title || !title->isVisible() || title->getString().empty()) continue;
        const Rect caption = worldBox(title), box = worldBox(button);
        const float ends = box.size.height / 3;
        const bool shrunk = title->getScaleX() < 0.75f;  // a caption squeezed to fit is hard to read
        if (caption.size.width > box.size.width - 2 * ends + 0.5f || caption.size.height > box.size.height + 0.5f ||
            shrunk) {
            std::ostringstream s;
            s << where << ": " << button->getName() << " \"" << title->getString() << "\" " << caption.size.width
              << " wide in " << box.size.width - 2 * ends << " at scale " << title->getScaleX();
            out.push_back(s.str());
        }
    }
    return out;
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

class CaptionsFitTest : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(CaptionsFitTest, EveryButtonOfTheRecordsAndTheGamesPopupsHoldsItsWords) {
    DriverOptions options;
    options.language = GetParam().language;
    options.frameSize = GetParam().frame;
    ScreenDriver d(options);
    std::vector<std::string> outside;
    auto look = [&](const std::string& where) {
        d.advance(0.4f);  // pop-ins over
        for (std::string& s : captionsOutOfTheirButtons(d, where)) outside.push_back(std::move(s));
    };

    Player::recordGame(makeRecord(1, 1, true, 61, 64, "0", 1766000000, kMateCells));
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    look("history");
    ASSERT_TRUE(d.tap(d.findByName("openFileBtn")));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<OpenFileLayer>() != nullptr; }, 2));
    look("open file");
    d.backKey();
    ASSERT_TRUE(d.waitUntil([&] { return d.find<OpenFileLayer>() == nullptr; }, 2));

    ASSERT_TRUE(tapRowButton(d, history, 0, true));
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    auto* replay = d.scene<ReplayScene>();
    ASSERT_TRUE(d.tap(d.findByName("lastBtn")));  // "move 13 of 13", the widest count
    d.waitUntil([&] { return !replay->isAnimating(); }, 3);
    look("replay");
    // The count stands clear of the buttons beside it.
    Node* counter = d.findByName("moveCounter");
    ASSERT_NE(counter, nullptr);
    for (const char* name : {"fileBtn", "reviewBtn"}) {
        Node* button = d.findByName(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(overlaps(worldBox(counter), worldBox(button)))
            << options.language << ": the count runs into " << name;
    }
    ASSERT_TRUE(d.tap(d.findByName("fileBtn")));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameFileLayer>() != nullptr; }, 2));
    look("file popup");
    d.backKey();
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameFileLayer>() == nullptr; }, 2));
    ASSERT_TRUE(d.tap(d.findByName("reviewBtn")));
    ASSERT_TRUE(d.waitForScene<ReviewScene>());
    look("review");
    d.backKey();
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    d.backKey();
    ASSERT_TRUE(d.waitForScene<HistoryScene>());
    d.backKey();
    ASSERT_TRUE(d.waitForScene<MenuScene>());

    // The game's popups: pause, the resignation question, the draw offer and its answer.
    GameScene* game = startTwoPlayerGame(d);
    ASSERT_NE(game, nullptr);
    look("game");
    ASSERT_TRUE(playByTaps(d, {70, 67, 19, 22}));
    ASSERT_TRUE(d.waitUntil([&] { return !game->isAnimating(); }, 3));
    ASSERT_TRUE(d.tap(d.findByName("PauseButton")));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<PauseLayer>() != nullptr; }, 2));
    look("pause");
    ASSERT_TRUE(d.tap(d.findByName("ResignButton")));
    look("resign question");
    d.backKey();
    d.advance(0.4f);
    if (!d.find<PauseLayer>()) {
        ASSERT_TRUE(d.tap(d.findByName("PauseButton")));
        d.advance(0.4f);
    }
    ASSERT_TRUE(d.tap(d.findByName("OfferDrawButton")));
    look("draw offer");
    ASSERT_TRUE(d.tap(d.findByName("DrawOfferConfirm")));
    ASSERT_TRUE(d.waitUntil([&] { return d.findByName("DrawAccept") != nullptr; }, 2));
    look("draw answer");

    EXPECT_EQ(outside, std::vector<std::string>{}) << options.language << " " << options.frameSize.width << "x"
                                                   << options.frameSize.height;
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionsFitTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.language;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + "_" + std::to_string(static_cast<int>(info.param.frame.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.frame.height));
                         });
