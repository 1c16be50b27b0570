// Shows every widget of the platform layer on one screen: labels (Chinese and Latin, outline,
// wrapping, alignment), scale-9 sprites at several sizes, a button in its states, a table view
// scrolled to the middle, a clipped node, a render texture, a timeline playing and a node
// turned half round. Opens a window, or renders offscreen and saves a picture:
//
//   platform-gallery                                   a window (close it to quit)
//   platform-gallery --screenshot gallery.png [--frames N]
//
// The resources are those of the game (VARNESH_RESOURCES, else the source tree's).
#include <cstdio>
#include <string>

#include "platform/base/Application.h"
#include "platform/base/FileUtils.h"
#include "platform/bridge/DesktopActivity.h"
#include "platform/scene/Director.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/ClippingRectangleNode.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/RenderTexture.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFrame.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Timeline.h"

using namespace plat;

namespace {

const char* kFont = "PingFangSC-Regular";
const ColorRGBA kInk{88, 60, 30, 255};
const ColorRGBA kCaption{245, 225, 190, 255};

// The anchor is the lower left corner, so x and y say where the text begins, and captions of
// different lengths line up on the left.
RefPtr<Label> caption(const std::string& text, float x, float y) {
    auto l = Label::createWithSystemFont(text, kFont, 22);
    l->setTextColor(kCaption);
    l->setAnchorPoint({0, 0});
    l->setPosition(x, y);
    return l;
}

// The picture is a child placed at half the background's size, which centres it. Position and
// scale set on the returned node therefore carry both sprites along.
RefPtr<Node> piece(const char* background, const char* picture) {
    auto bg = Sprite::createWithFrameName(background);
    auto pic = Sprite::createWithFrameName(picture);
    pic->setPosition(bg->getContentSize().width / 2, bg->getContentSize().height / 2);
    bg->addChild(pic);
    return bg;
}

// One scene that builds all its samples in init and is also the data source of its own table: the
// table asks this object for the number of rows, their size and their cells.
class GalleryScene : public Scene, public TableViewDataSource {
public:
    // Construction and init are separate because init can fail. In that case the caller gets null,
    // and the half-built scene is let go with s.
    static RefPtr<GalleryScene> create() {
        RefPtr<GalleryScene> s(new GalleryScene());
        return s->init() ? s : nullptr;
    }

    bool init() override {
        if (!Scene::init()) return false;
        const Size size = getContentSize();
        const float w = size.width, h = size.height;

        auto bg = Sprite::createWithFrameName("game-bg.png");
        // Scaled to cover the whole screen: first to the full height, then further if the width
        // still falls short. On 768 by 1366, a picture of 500 by 1000 gets 1.366, which is only
        // 683 wide, so the factor grows to 1.536 and the width to 768. The max keeps an empty
        // picture's height from dividing by zero.
        float s = h / std::max(1.0f, bg->getContentSize().height);
        if (bg->getContentSize().width * s < w) s *= w / (bg->getContentSize().width * s);
        bg->setScale(s);
        bg->setPosition(w / 2, h / 2);
        // The lowest order in the scene, below the table's frame at -1 and the samples at 0.
        addChild(bg, -9);

        auto title = Label::createWithSystemFont("Varnesh 平台组件", kFont, 52);
        title->enableOutline({76, 57, 38, 255}, 3);
        title->setPosition(w / 2, h - 60);
        addChild(title);

        // Labels.
        addChild(caption("Labels", 24, h - 150));
        auto cjk = Label::createWithSystemFont("健康游戏忠告", kFont, 40);
        cjk->setTextColor({255, 236, 200, 255});
        cjk->enableOutline({120, 40, 20, 255}, 2);
        cjk->setAnchorPoint({0, 1});
        cjk->setPosition(24, h - 160);
        addChild(cjk);
        auto wrapped = Label::createWithSystemFont(
            "A long English line that wraps inside a width of three hundred points, left aligned.", kFont, 24,
            Size(330, 0), TextHAlignment::LEFT);
        wrapped->setTextColor({255, 250, 235, 255});
        // Anchored at the top left, so further wrapped lines extend downwards from this point.
        wrapped->setAnchorPoint({0, 1});
        wrapped->setPosition(24, h - 220);
        addChild(wrapped);
        auto right = Label::createWithSystemFont("抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。", kFont, 26,
                                                 Size(320, 0), TextHAlignment::RIGHT);
        right->setTextColor({255, 190, 140, 255});
        // Anchored at the top right, which holds the text's right edge 24 points from the side
        // whatever the screen's width.
        right->setAnchorPoint({1, 1});
        right->setPosition(w - 24, h - 160);
        addChild(right);

        // Scale-9 sprites at three sizes.
        const float y9 = h - 420;
        addChild(caption("Scale-9", 24, y9 + 60));
        float x = 24;
        // Each box starts 12 points after the one before: x is 24, 156 and 388, and the last box
        // ends at 748, inside a width of 768. The small inner rectangle is the part that
        // stretches, so the corners keep their shape at all three sizes.
        for (Size sz : {Size(120, 44), Size(220, 60), Size(360, 96)}) {
            auto box = Scale9Sprite::createWithFrameName("game-player-box.png", Rect(19, 19, 2, 2));
            box->setPreferredSize(sz);
            box->setAnchorPoint({0, 1});
            box->setPosition(x, y9 + 40);
            addChild(box);
            x += sz.width + 12;
        }
        auto coin = Scale9Sprite::createWithFrameName("game-coin.png", Rect(61, 29, 1, 2));
        coin->setPreferredSize({260, 60});
        coin->setAnchorPoint({0, 1});
        coin->setPosition(24, y9 - 70);
        addChild(coin);
        auto coins = Label::createWithSystemFont("10000", kFont, 36);
        // The coin box spans 260 by 60 with its top at y9 - 70, so y9 - 100 is its middle height.
        // The number sits 30 points right of the box's centre.
        coins->setPosition(24 + 260 / 2 + 30, y9 - 100);
        addChild(coins);

        // A button in its states.
        const float yb = h - 620;
        addChild(caption("ControlButton: normal, pressed, disabled", 24, yb + 40));
        const char* names[] = {"Normal", "Pressed", "Disabled"};
        // The centres fall at 134, 374 and 614, leaving 20 points between buttons 220 wide. All
        // three get the same colours for each state, so the differences seen come from the state
        // alone.
        for (int i = 0; i < 3; ++i) {
            auto label = Label::createWithSystemFont(names[i], kFont, 30);
            auto button = ControlButton::create(label, Scale9Sprite::createWithFrameName("game-video-bg.png",
                                                                                               Rect(14, 14, 2, 2)));
            button->setTitleColorForState({129, 57, 7}, ControlState::NORMAL);
            button->setTitleColorForState({255, 255, 255}, ControlState::HIGHLIGHTED);
            button->setTitleColorForState({150, 150, 150}, ControlState::DISABLED);
            button->setPreferredSize({220, 58});
            button->setPosition(24 + 110 + i * 240, yb);
            if (i == 0) {
                // Taps count on the first button, to try the window's input.
                ControlButton* b = button.get();
                // The handler captures a plain pointer, since a counted one held by the button's
                // own handler would keep the button alive for good. The count lives inside the
                // lambda, which is why it is mutable: the first tap shows "Tapped 1".
                button->addHandler(this, [b, taps = 0](Ref*, ControlEvent) mutable {
                    b->setTitleForState("Tapped " + std::to_string(++taps), ControlState::NORMAL);
                }, ControlEvent::TOUCH_UP_INSIDE);
            }
            // These two states are set by hand, so that a saved picture shows them without any
            // input.
            if (i == 1) button->setHighlighted(true);
            if (i == 2) button->setEnabled(false);
            addChild(button);
        }

        // A table view scrolled to the middle, and a clipped node beside it.
        const float yt = 350;
        addChild(caption("TableView scrolled to the middle", 24, yt + 330));
        table_ = TableView::create(this, Size(340, 320));
        table_->setPosition(24, yt);
        addChild(table_);
        table_->reloadData();
        // The rows are 30 * 64 = 1920 high and the view shows 320, so 1600 can scroll and the
        // middle is -800. The 30 and the 64 repeat what the data source methods below return;
        // change them together. The offset is set after reloadData, once the table has its rows.
        const float middle = -(30 * 64 - 320) / 2.0f;
        table_->setContentOffset(Vec2(0, middle));
        auto frame = Scale9Sprite::createWithFrameName("common-bar.png", Rect(4, 4, 2, 2));
        // Four points larger than the table on each side, and added at -1 so that it lies behind
        // the rows but above the background.
        frame->setPreferredSize({348, 328});
        frame->setColor({88, 60, 30});
        frame->setOpacity(90);
        frame->setAnchorPoint({0, 0});
        frame->setPosition(20, yt - 4);
        addChild(frame, -1);

        addChild(caption("ClippingRectangleNode", w - 344, yt + 330));
        auto clip = ClippingRectangleNode::create(Rect(0, 0, 320, 320));
        clip->setPosition(w - 344, yt);
        auto board = Sprite::createWithFrameName("game-chessboard.png");
        // Positions inside the clip count from its own lower left corner, so 160, 160 is the
        // middle of the 320 square. Whatever the enlarged board or king has beyond that square is
        // cut off.
        board->setPosition(160, 160);
        board->setScale(1.2f);
        clip->addChild(board);
        auto king = piece("game-chessbg-r1.png", "game-chessr-king1.png");
        king->setPosition(160, 160);
        king->setScale(1.5f);
        clip->addChild(king);
        addChild(clip);

        // A render texture of a few pieces, and a node turned half round.
        const float yr = 80;
        addChild(caption("RenderTexture", 24, yr + 240));
        // This node is never added to the scene. It exists only to be drawn once into the texture,
        // and the texture is what the scene shows.
        auto content = Node::create();
        auto rtbg = LayerColor::create({240, 220, 180, 255}, 300, 200);
        content->addChild(rtbg);
        const char* pics[] = {"game-chessr-car1.png", "game-chessr-horse1.png", "game-chessb-cannon1.png"};
        for (int i = 0; i < 3; ++i) {
            auto p = piece(i < 2 ? "game-chessbg-r1.png" : "game-chessbg-b1.png", pics[i]);
            // At x 60, 150 and 240 and half the height, the three pieces are spread evenly about
            // the centre of the 300 by 200 area.
            p->setPosition(60 + i * 90, 100);
            content->addChild(p);
        }
        auto rt = RenderTexture::create(300, 200);
        // Drawing must fall between beginWithClear and end. Clearing to alpha 0 leaves the texture
        // transparent wherever the content paints nothing.
        if (rt && rt->beginWithClear(0, 0, 0, 0)) {
            rt->drawNode(content.get());
            rt->end();
        }
        if (rt) {
            rt->setAnchorPoint({0, 0});
            rt->setPosition(24, yr + 20);
            addChild(rt);
        }

        addChild(caption("Turned by -1", 345, yr + 240));
        auto upright = piece("game-chessbg-b1.png", "game-chessb-horse1.png");
        upright->setPosition(390, yr + 160);
        addChild(upright);
        auto turned = piece("game-chessbg-b1.png", "game-chessb-horse1.png");
        turned->setPosition(390, yr + 60);
        // A scale of -1 flips both axes, which equals a half turn: a point at (10, 5) from the
        // anchor lands at (-10, -5). The untouched piece above it is there for comparison.
        turned->setScale(-1);
        addChild(turned);

        // A timeline playing (looped here so a window keeps showing it).
        addChild(caption("Timeline start.csb", w - 250, yr + 240));
        auto effect = TimelineLoader::createNode("start.csb");
        auto timeline = TimelineLoader::createTimeline("start.csb");
        effect->setScale(0.45f);
        effect->setPosition(w - 150, yr + 120);
        addChild(effect, 5);
        // The node and its timeline are loaded separately from the same file. Running the timeline
        // on the node joins them, and playback is started after that.
        effect->runAction(timeline);
        timeline->playFromFrame(0, true);
        return true;
    }

    Size tableCellSizeForIndex(TableView* t, long) override { return {t->getViewSize().width, 64}; }
    long numberOfCellsInTableView(TableView*) override { return 30; }
    // A cell handed back by the table for reuse may still hold the row it showed before, so its
    // children are removed before the new ones go in; otherwise rows would pile up on each other.
    // Indexes start at 0 and labels at 1, so idx 0 reads "Row 1".
    RefPtr<TableViewCell> tableCellAtIndex(TableView* t, long idx) override {
        RefPtr<TableViewCell> cell = t->dequeueCell();
        if (!cell) cell = TableViewCell::create();
        cell->removeAllChildren();
        auto row = Scale9Sprite::createWithFrameName("home-history-bg.png", Rect(29, 29, 2, 2));
        // Six points lower and eight narrower than the cell, which leaves a gap of 3 above and
        // below and 4 at each side.
        row->setPreferredSize({t->getViewSize().width - 8, 58});
        row->setPosition(t->getViewSize().width / 2, 32);
        cell->addChild(row);
        auto label = Label::createWithSystemFont("第 " + std::to_string(idx + 1) + " 行  Row " + std::to_string(idx + 1),
                                                 kFont, 26);
        label->setTextColor(kInk);
        label->setPosition(t->getViewSize().width / 2, 32);
        cell->addChild(label);
        return cell;
    }

private:
    RefPtr<TableView> table_;
};

// Prepares the view, the resource paths and the sprite sheet, in that order, before the scene is
// created. The order matters because the scene looks up its sprites by frame name while it is
// being built.
class Gallery : public Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* director = Director::getInstance();
        // A view that already exists is used as it is; one is created only when there is none, and
        // failing that the start is given up.
        if (!director->hasView() && !director->createView("Varnesh", Size(768, 1366))) return false;
        // The height stays at 1366 while the width may differ from 768, so the scene reads its own
        // size and places the right-hand samples from w.
        director->setDesignResolutionSize(768, 1366, ResolutionPolicy::FIXED_HEIGHT);
        auto* files = FileUtils::getInstance();
        // The path fixed at build time applies only when the environment variable is not set.
        if (!std::getenv("VARNESH_RESOURCES")) files->setDefaultResourceRootPath(VARNESH_GALLERY_RESOURCES);
        files->setSearchPaths({"data", "sound", "hd"});
        director->setContentScaleFactor(1);
        if (!FrameCache::getInstance()->loadSheet("texture.plist")) return false;
        director->runWithScene(GalleryScene::create());
        return true;
    }
};

}  // namespace

// Bad arguments end with status 2 before anything is started. Otherwise the options are handed
// over before run, and run's result becomes the exit status. The application object lives on this
// stack frame, so it outlasts the run.
int main(int argc, char** argv) {
    ActivityOptions options;
    std::string error;
    if (!ActivityOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "platform-gallery: %s\nusage: platform-gallery [--screenshot <file.png> [--frames N]] [--headless]\n",
                     error.c_str());
        return 2;
    }
    DesktopActivity::instance().setOptions(options);
    Gallery app;
    return DesktopActivity::instance().run(app);
}
