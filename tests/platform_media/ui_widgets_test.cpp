// Sprite sheets, sprites in small scenes (pixels), scale-9 geometry, labels, char-map labels,
// frame animations and render textures.
#include <SDL_ttf.h>

#include "platform/scene/Layer.h"
#include "platform/ui/ClippingRectangleNode.h"
#include "platform/ui/Label.h"
#include "platform/ui/CharMapLabel.h"
#include "platform/ui/RenderTexture.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFrameAnimation.h"
#include "platform/video/null/NullRenderer.h"
#include "tests/platform_media/ui_fixture.h"

namespace uitest {
namespace {

using SheetTest = UiTest;

// The body loads nothing before its first lookup, so it relies on the fixture having put the small
// sheet in the cache. A lookup that fails gives a null pointer, both for an unknown name and for a
// frame whose rectangle does not fit the image.
TEST_F(SheetTest, FramesHavePointSizesAtEachContentScale) {
    auto* cache = FrameCache::getInstance();
    SpriteFrame* red = cache->getSpriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getOriginalSize(), Size(4, 4));
    EXPECT_EQ(cache->getSpriteFrameByName("outside.png"), nullptr);  // outside the image
    EXPECT_EQ(cache->getSpriteFrameByName("nothing.png"), nullptr);

    // The twice-as-large sheet at scale 2 gives the same sizes in points.
    cache->removeSpriteFrames();
    // Frames and textures are both dropped before the search path moves, so nothing cached from
    // the first sheet can answer for the second, which uses the same file names.
    TextureCache::getInstance()->removeAllTextures();
    FileUtils::getInstance()->setSearchPaths({"fhd"});
    Director::getInstance()->setContentScaleFactor(2);
    ASSERT_TRUE(cache->loadSheet("sheet.plist"));
    SpriteFrame* big = cache->getSpriteFrameByName("nine.png");
    ASSERT_NE(big, nullptr);
    // The rectangle is in sheet pixels while the original size is in points: 24 × 12 pixels at
    // scale 2 make 12 × 6 points.
    EXPECT_EQ(big->getRectInPixels(), Rect(16, 0, 24, 12));
    EXPECT_EQ(big->getOriginalSize(), Size(12, 6));
    auto label = Label::createWithSystemFont("Ab", "PingFangSC-Regular", 20);
    Director::getInstance()->setContentScaleFactor(1);
    auto label1 = Label::createWithSystemFont("Ab", "PingFangSC-Regular", 20);
    // The same text is laid out at two content scales, and its width in points has to agree. One
    // point of slack is left because glyph widths at the two pixel sizes need not round alike.
    EXPECT_NEAR(label->getContentSize().width, label1->getContentSize().width, 1.0f);
}

TEST_F(SheetTest, BadSheetsAreRefusedWithoutTouchingTheLoadedFrames) {
    auto* files = FileUtils::getInstance();
    // The cases share a format and an empty frame map and differ in the image entry: none at all,
    // a path that climbs out with "..", and a name with no file behind it.
    struct Case {
        const char* name;
        ValueMap sheet;
    } cases[] = {
        {"noimage.plist", ValueMap{{"format", num(1)}, {"frames", Value(ValueMap{})}}},
        {"escape.plist", ValueMap{{"format", num(1)}, {"image", Value("../hd/sheet.png")}, {"frames", Value(ValueMap{})}}},
        {"missingimage.plist", ValueMap{{"format", num(1)}, {"image", Value("none.png")}, {"frames", Value(ValueMap{})}}},
    };
    for (const auto& c : cases) {
        // The write is asserted because loadSheet also returns false for a file that does not
        // exist, so a failed write would otherwise pass for a refused sheet.
        ASSERT_TRUE(files->writeValueMap(c.sheet, (root_ / "data" / c.name).string()));
        EXPECT_FALSE(FrameCache::getInstance()->loadSheet(c.name)) << c.name;
    }
    // Text cut off inside a key is a parse failure, a different path from the well-formed sheets
    // above and from the absent file below.
    files->writeStringToFile("<plist><dict><key>", (root_ / "data" / "broken.plist").string());
    EXPECT_FALSE(FrameCache::getInstance()->loadSheet("broken.plist"));
    EXPECT_FALSE(FrameCache::getInstance()->loadSheet("absent.plist"));
    // After five refused loads the frames loaded earlier must still be found, so a failed load may
    // not clear or half replace the cache.
    EXPECT_NE(FrameCache::getInstance()->getSpriteFrameByName("red.png"), nullptr);
    // A sprite of a frame no sheet has is empty and draws nothing.
    auto s = Sprite::createWithFrameName("absent.png");
    // An unknown frame name still gives a sprite object rather than null, so a caller gets
    // something it can place and add, of size 0 × 0.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
}

using SceneDrawTest = UiTest;

// Makes a sprite centred on (x, y), in the parent's coordinates. A red.png frame is 4 × 4 points,
// so scale 10 gives a 40-point square reaching 20 points to each side of the centre.
RefPtr<Sprite> blockAt(const char* frame, float x, float y, float scale) {
    auto s = Sprite::createWithFrameName(frame);
    s->setPosition(x, y);
    s->setScale(scale);
    return s;
}

TEST_F(SceneDrawTest, ZOrderThenArrivalDecidesWhatIsOnTop) {
    // Three 40-point squares overlapping at the centre.
    scene_->addChild(blockAt("red.png", 40, 40, 10), 1);
    scene_->addChild(blockAt("blue.png", 60, 60, 10), 0);   // under red despite coming later
    scene_->addChild(blockAt("red.png", 60, 40, 10), 0);
    scene_->addChild(blockAt("blue.png", 75, 40, 5), 0);    // same z, later: over the second red
    // The first red covers x and y 20 to 60, the large blue 40 to 80 both ways, the second red x
    // 40 to 80 and y 20 to 60, the small blue x 65 to 85 and y 30 to 50. So (76, 40) lies in the
    // second red and the small blue, where arrival decides, and (62, 30) lies in the second red
    // alone.
    step();
    EXPECT_EQ(pixelAt(50, 50), kRed);    // red (z 1) over blue (z 0)
    EXPECT_EQ(pixelAt(70, 70), kBlue);
    EXPECT_EQ(pixelAt(76, 40), kBlue);
    EXPECT_EQ(pixelAt(62, 30), kRed);
    EXPECT_EQ(pixelAt(5, 95), kBlack);
}

TEST_F(SceneDrawTest, ClippingRectangleHidesWhatLiesOutside) {
    // The rectangle is in the node's own coordinates, so with the node at (20, 20) it leaves x and
    // y 20 to 50 visible. The red child is centred at (35, 35) and reaches from -5 to 75, so the
    // black samples at 15 and 55 are inside the sprite and dark only through clipping.
    auto clip = ClippingRectangleNode::create(Rect(0, 0, 30, 30));
    clip->setPosition(20, 20);
    clip->addChild(blockAt("red.png", 15, 15, 20));  // 80 points, much larger than the clip
    scene_->addChild(clip);
    // This sibling is drawn after the clipping node, so it would disappear if the clip rectangle
    // stayed set once that node's children were done.
    scene_->addChild(blockAt("blue.png", 90, 90, 2));  // outside the clipping node: not clipped
    step();
    EXPECT_EQ(pixelAt(35, 35), kRed);
    EXPECT_EQ(pixelAt(21, 21), kRed);
    EXPECT_EQ(pixelAt(55, 35), kBlack);
    EXPECT_EQ(pixelAt(35, 55), kBlack);
    EXPECT_EQ(pixelAt(15, 15), kBlack);
    EXPECT_EQ(pixelAt(90, 90), kBlue);
    // Clipping can be switched off on a live node. The next step shows the red at (55, 55), which
    // the rectangle had hidden.
    clip->setClippingEnabled(false);
    step();
    EXPECT_EQ(pixelAt(55, 55), kRed);
}

TEST_F(SceneDrawTest, ColourOpacityAndAHalfTurn) {
    auto tinted = Sprite::createWithFrameName("nine.png");  // white caps
    tinted->setAnchorPoint({0, 0});
    tinted->setScale(2);
    // The colour multiplies the picture channel by channel, so white caps take exactly the tint.
    // At scale 2 the bottom-left cap covers 4 × 4 pixels from the origin, which includes the
    // sample at (1, 1).
    tinted->setColor({0, 255, 255});  // white becomes cyan
    scene_->addChild(tinted);
    auto faded = blockAt("red.png", 80, 20, 5);
    faded->setOpacity(0);
    scene_->addChild(faded);
    // A parent turned by -1: its child at (+20, +20) shows at (-20, -20) from the parent.
    auto parent = Node::create();
    parent->setPosition(70, 70);
    // The negative scale flips both axes, which equals a half turn. The child lands at 70 - 20 =
    // 50, and (90, 90), where it would be without the flip, must stay black.
    parent->setScale(-1);
    parent->addChild(blockAt("blue.png", 20, 20, 2));
    scene_->addChild(parent);
    step();
    EXPECT_EQ(pixelAt(1, 1), ColorRGBA({0, 255, 255, 255}));
    EXPECT_EQ(pixelAt(80, 20), kBlack);
    EXPECT_EQ(pixelAt(50, 50), kBlue);
    EXPECT_EQ(pixelAt(90, 90), kBlack);
}

TEST_F(SceneDrawTest, SpriteFrameChangesTheSizeAndPicture) {
    auto s = blockAt("red.png", 50, 50, 5);
    scene_->addChild(s);
    step();
    EXPECT_EQ(pixelAt(50, 50), kRed);
    // The new frame changes the content size but leaves position and scale alone: 12 × 6 points at
    // scale 5 cover 60 × 30 around (50, 50), with the top cap between y 55 and 65.
    s->setSpriteFrame("nine.png");
    EXPECT_EQ(s->getContentSize(), Size(12, 6));
    step();
    EXPECT_EQ(pixelAt(50, 50), kGreen);
    EXPECT_EQ(pixelAt(50, 64), kWhite);  // top cap: 6 points × 5 / 2 = 15 above the centre
}

// Checks the slice rectangles as plain numbers, with no scene, step or pixel involved. It does not
// use the UiTest fixture, so it sets the content scale itself and destroys the Director at the
// end.
TEST(Scale9Geometry, CornersKeepTheirSizeEdgesAndCentreStretch) {
    Director::getInstance()->setContentScaleFactor(1);
    auto tex = Texture::create(Image(12, 6));
    auto frame = SpriteFrame::create(tex, Rect(0, 0, 12, 6));
    struct Case {
        Size size;
        // With all nine pieces present the columns are 2, 30 - 4 = 26 and 2 wide, and the rows 2,
        // 10 - 4 = 6 and 2 high. In the 2 × 4 case the caps need 4 across but have 2, so each is
        // halved to 1. The height of 4 just holds both caps, so the middle row vanishes too and
        // four slices remain.
        std::vector<Rect> locals;  // bottom row first, left to right
    } cases[] = {
        // Caps: left 2, right 2, top 2, bottom 2 (insets x 2, y 2, w 8, h 2).
        {{30, 10}, {Rect(0, 0, 2, 2), Rect(2, 0, 26, 2), Rect(28, 0, 2, 2), Rect(0, 2, 2, 6), Rect(2, 2, 26, 6),
                    Rect(28, 2, 2, 6), Rect(0, 8, 2, 2), Rect(2, 8, 26, 2), Rect(28, 8, 2, 2)}},
        // Narrower than both caps: they shrink to half, the centre column vanishes.
        {{2, 4}, {Rect(0, 0, 1, 2), Rect(1, 0, 1, 2), Rect(0, 2, 1, 2), Rect(1, 2, 1, 2)}},
    };
    for (const auto& c : cases) {
        auto s9 = Scale9Sprite::createWithSpriteFrame(frame.get(), Rect(2, 2, 8, 2));
        s9->setPreferredSize(c.size);
        auto slices = s9->slices();
        // The counts must agree before the loop indexes the expected list. Empty pieces are left
        // out of the slices, so the count depends on the size.
        ASSERT_EQ(slices.size(), c.locals.size());
        for (size_t i = 0; i < slices.size(); ++i) EXPECT_EQ(slices[i].local, c.locals[i]) << i;
    }
    // Source pieces: the top-left corner comes from the image's top left.
    auto s9 = Scale9Sprite::createWithSpriteFrame(frame.get(), Rect(2, 2, 8, 2));
    // A size that keeps all nine pieces is needed here, because the fixed indices below hold only
    // when no row or column has dropped out.
    s9->setPreferredSize({30, 10});
    auto slices = s9->slices();
    EXPECT_EQ(slices[6].source, Rect(0, 0, 2, 2));    // top-left piece
    // Local rectangles count y from the bottom but source rectangles count it from the image's
    // top, so the bottom-left piece starts at source y 6 - 2 = 4.
    EXPECT_EQ(slices[0].source, Rect(0, 4, 2, 2));    // bottom-left piece
    EXPECT_EQ(slices[4].source, Rect(2, 2, 8, 2));    // centre
    Director::destroyInstance();
}

TEST_F(SceneDrawTest, Scale9StretchesTheCentreNotTheCaps) {
    auto s9 = Scale9Sprite::createWithFrameName("nine.png", Rect(2, 2, 8, 2));
    // The sprite covers x 10 to 90 and y 30 to 70. Plain stretching would make the left cap 80 × 2
    // / 12, about 13 points, wide, so white would reach x 23 and the sample at 13 would not be
    // green. The sample at y 67 tells the same for the top cap.
    s9->setPreferredSize({80, 40});
    s9->setPosition(50, 50);
    scene_->addChild(s9);
    step();
    EXPECT_EQ(pixelAt(50, 50), kGreen);   // the centre, stretched
    EXPECT_EQ(pixelAt(11, 50), kWhite);   // left cap: 2 points from the edge at x 10
    EXPECT_EQ(pixelAt(13, 50), kGreen);
    EXPECT_EQ(pixelAt(50, 69), kWhite);   // top cap
    EXPECT_EQ(pixelAt(50, 67), kGreen);
    EXPECT_EQ(pixelAt(5, 50), kBlack);
}

// Label metrics come from the font itself, with no renderer at all.
class LabelMetrics : public ::testing::Test {
protected:
    // At content scale 1 a point equals a pixel, so the pixel widths from width() can be compared
    // with label sizes and passed as label dimensions.
    void SetUp() override { Director::getInstance()->setContentScaleFactor(1); }
    void TearDown() override { Director::destroyInstance(); }
    // Measures text in pixels with the font the labels use. Limits written as the width of a given
    // text keep the tests free of fixed glyph widths.
    static int width(const std::string& text, int px) {
        return text::measure(FontLibrary::getInstance()->font("PingFangSC-Regular", px), text);
    }
};

TEST_F(LabelMetrics, TheScreensFontIsTheInstalledCjkFont) {
    auto file = FontLibrary::getInstance()->fileForName("PingFangSC-Regular");
    // The requested name is an alias: it resolves to another family's file, so text measured under
    // it has that family's metrics.
    EXPECT_NE(file.path.find("wqy"), std::string::npos) << file.path;
    EXPECT_EQ(FontLibrary::familyForName("PingFangSC-Regular"), "WenQuanYi Micro Hei");
    // A pixel size of 0 yields a null font, so a caller computing sizes has to allow for it.
    EXPECT_EQ(FontLibrary::getInstance()->font("PingFangSC-Regular", 0), nullptr);
}

TEST_F(LabelMetrics, SizeFollowsTextFontSizeOutlineAndDimensions) {
    auto one = Label::createWithSystemFont("健", "PingFangSC-Regular", 36);
    auto five = Label::createWithSystemFont("健康游戏忠", "PingFangSC-Regular", 36);
    EXPECT_GT(one->getContentSize().width, 30);
    // These CJK characters share one advance width, so five of them take five times the room of
    // one, give or take rounding. The height is that of one line whichever characters it holds.
    EXPECT_NEAR(five->getContentSize().width, 5 * one->getContentSize().width, 2);
    EXPECT_EQ(one->getContentSize().height, five->getContentSize().height);
    EXPECT_FLOAT_EQ(five->getContentSize().height, five->getLineHeight());

    auto bigger = Label::createWithSystemFont("Varnesh", "PingFangSC-Regular", 48);
    auto smaller = Label::createWithSystemFont("Varnesh", "PingFangSC-Regular", 24);
    EXPECT_NEAR(bigger->getContentSize().width, 2 * smaller->getContentSize().width, 3);

    auto outlined = Label::createWithSystemFont("Varnesh", "PingFangSC-Regular", 24);
    outlined->enableOutline({0, 0, 0, 255}, 2);
    // The outline adds its width on both sides, so a width of 2 makes the label 2 + 2 = 4 larger
    // in each direction than the same text without it.
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, smaller->getContentSize().width + 4);
    EXPECT_FLOAT_EQ(outlined->getContentSize().height, smaller->getContentSize().height + 4);

    auto empty = Label::createWithSystemFont("", "PingFangSC-Regular", 24);
    // An empty string has no height either, not even that of one line. Setting a text later must
    // measure the label again.
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    empty->setString("a");
    EXPECT_GT(empty->getContentSize().width, 0);

    // Given dimensions replace the measured size, even when the text needs far less room.
    auto fixed = Label::createWithSystemFont("a", "PingFangSC-Regular", 24, Size(200, 80));
    EXPECT_EQ(fixed->getContentSize(), Size(200, 80));
}

TEST_F(LabelMetrics, WrapsAtSpacesBetweenCjkCharactersAndInsideLongWords) {
    const int px = 20;
    struct Case {
        std::string text;
        // The limit is inclusive: a line exactly as wide as the limit still fits. Zero means no
        // limit, yet newlines still break, and two in a row leave an empty line. The space at
        // which a line breaks belongs to neither line.
        int width;  // pixels
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb ccc", width("aaa bbb", px), {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", width("aaa bbb ccc", px), {"aaa bbb ccc"}},
        {"aaa bbb ccc", 0, {"aaa bbb ccc"}},
        {"one\ntwo", 0, {"one", "two"}},
        {"抵制不良游戏", width("抵制不", px), {"抵制不", "良游戏"}},
        {"ab 中文字", width("ab 中", px), {"ab 中", "文字"}},
        {"abcdefgh", width("abcd", px), {"abcd", "efgh"}},
        {"x\n\ny", 100, {"x", "", "y"}},
        // A full stop or a closing mark never starts a line, an opening mark never ends one.
        {"抵制不良游戏。", width("抵制不良游戏", px), {"抵制不良游", "戏。"}},
        {"好的（中文）", width("好的（", px), {"好的", "（中", "文）"}},
        {"一二，三", width("一二", px), {"一", "二，", "三"}},
    };
    // The punctuation rule works by moving a character down. In the last case two characters fit,
    // but the comma would then start the second line, so 二 goes down with it: 一 / 二， / 三. With
    // brackets, （ moves down rather than end the first line, then 文 follows so that ） does not
    // start the third.
    for (const auto& c : cases) {
        auto lines = text::wrap(FontLibrary::getInstance()->font("PingFangSC-Regular", px), c.text, c.width);
        EXPECT_EQ(lines, c.lines) << c.text << " at " << c.width;
    }
    // A label wrapping at a width keeps that width and grows a line a wrap.
    auto label = Label::createWithSystemFont("aaa bbb ccc", "PingFangSC-Regular", px);
    float oneLine = label->getContentSize().height;
    // A height of 0 leaves the height free, so it follows the number of lines, while the width
    // stays as given.
    label->setDimensions(static_cast<float>(width("aaa bbb", px)), 0);
    EXPECT_EQ(label->getLines().size(), 2u);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * oneLine);
    EXPECT_FLOAT_EQ(label->getContentSize().width, static_cast<float>(width("aaa bbb", px)));
}

using LabelDrawTest = UiTest;

TEST_F(LabelDrawTest, TextIsDrawnInItsColourAndAlignedInItsWidth) {
    // The box is much wider than the text, so right alignment has to leave its left half without
    // ink.
    auto label = Label::createWithSystemFont("III", "PingFangSC-Regular", 30, Size(100, 40), TextHAlignment::RIGHT,
                                             TextVAlignment::CENTER);
    label->setTextColor(kGreen);
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 30);
    scene_->addChild(label);
    step();
    Image img;
    ASSERT_TRUE(renderer_->readFrame(img));
    int inkLeft = 0, inkRight = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 0; x < 100; ++x) {
            ColorRGBA p = img.pixel(x, y);
            // The thresholds count clearly green pixels and skip the faint blended edges of the
            // glyphs.
            if (p.g > 128 && p.r < 64) (x < 50 ? inkLeft : inkRight)++;
        }
    EXPECT_EQ(inkLeft, 0);
    EXPECT_GT(inkRight, 20);
    // Nothing above or below the label's box.
    for (int x = 0; x < 100; ++x) EXPECT_EQ(img.pixel(x, 15), kBlack);
}

TEST_F(LabelDrawTest, OutlineSurroundsTheText) {
    auto label = Label::createWithSystemFont("O", "PingFangSC-Regular", 40);
    label->setTextColor(kWhite);
    label->enableOutline(kRed, 3);
    label->setPosition(50, 50);
    scene_->addChild(label);
    step();
    Image img;
    ASSERT_TRUE(renderer_->readFrame(img));
    int red = 0, white = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            ColorRGBA p = img.pixel(x, y);
            // Blended pixels between text and outline match neither test. Finding both colours
            // shows that the outline is drawn and that it does not cover the text.
            if (p.r > 200 && p.g < 60) ++red;
            if (p.r > 200 && p.g > 200) ++white;
        }
    EXPECT_GT(red, 30);
    EXPECT_GT(white, 10);
}

TEST_F(LabelDrawTest, CharMapLabelPicksGlyphsByCharacter) {
    // Digits 0..3 are the four grey blocks x_1..x_4 (2 × 2 each) of the sheet's bottom-left strip.
    auto strip = SpriteFrame::create(FrameCache::getInstance()->getSpriteFrameByName("red.png")->getTexture(),
                                     Rect(0, 4, 8, 2));
    // Registering the strip under a name lets the label find it in the frame cache, with no file
    // called digits.png.
    FrameCache::getInstance()->addSpriteFrame(strip, "digits.png");
    // The glyph index is the character minus the start character, and each cell is 2 wide, so '3'
    // reads the strip from x 6. Scaled by 10 and centred at 50, the label covers x 20 to 80 in
    // three 20-point cells, which the samples at 25, 45 and 65 hit in turn.
    auto label = CharMapLabel::create("302", "digits.png", 2, 2, '0');
    EXPECT_EQ(label->getContentSize(), Size(6, 2));
    label->setScale(10);
    label->setPosition(50, 50);
    scene_->addChild(label);
    step();
    EXPECT_EQ(pixelAt(25, 50).r, 200);  // '3': the fourth shade
    EXPECT_EQ(pixelAt(45, 50).r, 50);   // '0': the first
    EXPECT_EQ(pixelAt(65, 50).r, 150);  // '2': the third
    label->setString("9");              // outside the strip: takes room, draws nothing
    EXPECT_EQ(label->getContentSize(), Size(2, 2));
    step();
    EXPECT_EQ(pixelAt(50, 50), kBlack);
    auto missing = CharMapLabel::create("12", "no-such-digits.png", 10, 10, '0');
    // The size comes from the cell size and the character count alone, 2 × 10 by 10, so a missing
    // strip does not change the layout.
    EXPECT_EQ(missing->getContentSize(), Size(20, 10));
}

using AnimationTest = UiTest;

TEST_F(AnimationTest, SpritesShowTheFramesInTurn) {
    auto anim = createAnimationWithFrameNames({"x_1.png", "x_2.png", "absent.png", "x_3.png", "x_4.png"}, 0.1f);
    // The absent frame takes no time slot either. An empty slot would stretch the run to 30 steps
    // and break the 24 shades expected below.
    ASSERT_EQ(anim->getFrames().size(), 4u);  // the absent frame is left out
    auto sprite = Sprite::createWithFrameName("red.png");
    sprite->setScale(10);
    sprite->setPosition(50, 50);
    scene_->addChild(sprite);
    sprite->runAction(Animate::create(anim));
    // Each frame shows for 6 steps of 1/60 s; the first step is time 0.
    std::vector<int> shades;
    for (int i = 0; i < 24; ++i) {
        step();
        shades.push_back(pixelAt(50, 50).r);
    }
    std::vector<int> expected;
    for (int k = 1; k <= 4; ++k) expected.insert(expected.end(), 6, 50 * k);
    EXPECT_EQ(shades, expected);
    // The last step is at 23/60 s, still within the fourth frame, so the sprite has the size of
    // x_4 and no longer the 4 × 4 of the frame it was created with.
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
}

using RenderTextureTest = UiTest;

TEST_F(RenderTextureTest, DrawnNodesAreSavedAsAPngAndReadBack) {
    auto rt = RenderTexture::create(20, 10);
    ASSERT_TRUE(rt);
    auto red = Sprite::createWithFrameName("red.png");
    red->setAnchorPoint({0, 0});
    red->setScale(2.5f);  // 10 × 10 points on the left half
    // Clears to opaque blue, with channels from 0 to 1. Drawing goes between this call and end(),
    // and the node drawn need not belong to a scene.
    ASSERT_TRUE(rt->beginWithClear(0, 0, 1, 1));
    rt->drawNode(red.get());
    rt->end();
    std::string savedPath;
    bool savedOk = false;
    int calls = 0;
    EXPECT_TRUE(rt->saveToFile("share.png", [&](RenderTexture*, const std::string& path, bool ok) {
        savedPath = path;
        savedOk = ok;
        ++calls;
    }));
    // No step runs between the save and this check, so the callback has to be called before
    // saveToFile returns, and exactly once. It receives the full path although the caller gave
    // only a name.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(savedOk);
    EXPECT_EQ(savedPath, FileUtils::getInstance()->getWritablePath() + "share.png");
    Image back;
    ASSERT_TRUE(back.loadFile(savedPath));
    EXPECT_EQ(back.width(), 20);
    EXPECT_EQ(back.height(), 10);
    EXPECT_EQ(back.pixel(3, 5), kRed);
    EXPECT_EQ(back.pixel(15, 5), kBlue);

    // Shown in the scene through its sprite.
    rt->setPosition(50, 50);
    rt->setAnchorPoint({0.5f, 0.5f});
    scene_->addChild(rt);
    step();
    EXPECT_EQ(pixelAt(45, 50), kRed);
    EXPECT_EQ(pixelAt(55, 50), kBlue);

    // A file that cannot be written is reported as such.
    bool failedOk = true;
    // A failed write shows both in the return value and in the callback. The flag starts as true,
    // so it can become false only if the callback really runs.
    EXPECT_FALSE(rt->saveToFile("no-such-dir/share.png", [&](RenderTexture*, const std::string&, bool ok) { failedOk = ok; }));
    EXPECT_FALSE(failedOk);
    // A width of zero gives a null pointer, so the result of create has to be checked before use.
    EXPECT_FALSE(RenderTexture::create(0, 10));
}

}  // namespace
}  // namespace uitest
