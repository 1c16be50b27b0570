// The SDL backend on an offscreen surface, checked pixel by pixel, and the view arithmetic.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/video/Image.h"
#include "platform/video/Renderer.h"
#include "platform/video/Texture.h"
#include "platform/video/null/NullRenderer.h"
#include "platform/video/sdl/SdlRenderer.h"
#include "platform/video/sdl/SdlWindow.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

constexpr ColorRGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

TexturedQuad filled(Rect r, ColorRGBA c) {
    TexturedQuad q;
    q.corners[0] = {r.minX(), r.minY()};
    q.corners[1] = {r.maxX(), r.minY()};
    q.corners[2] = {r.maxX(), r.maxY()};
    q.corners[3] = {r.minX(), r.maxY()};
    q.color = c;
    return q;
}

// Pixel of the frame at design point (x, y) for a 100 × 100 frame showing 100 × 100 points.
ColorRGBA at(const Image& img, float x, float y) { return img.pixel(static_cast<int>(x), static_cast<int>(100 - y)); }

class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        r_ = SdlRenderer::createOffscreen(100, 100);
        ASSERT_TRUE(r_);
        r_->setDesignResolutionSize(100, 100, ResolutionPolicy::FIXED_HEIGHT);
        r_->setClearColor(kBlack);
    }
    Image frame() {
        Image img;
        EXPECT_TRUE(r_->readFrame(img));
        return img;
    }
    std::unique_ptr<SdlRenderer> r_;
};

TEST_F(OffscreenTest, LaterQuadsCoverEarlierOnesAndYGoesUp) {
    r_->beginFrame();
    r_->drawQuad(filled(Rect(0, 0, 60, 60), kRed));
    r_->drawQuad(filled(Rect(40, 40, 60, 60), kGreen));
    r_->endFrame();
    Image img = frame();
    EXPECT_EQ(at(img, 10, 10), kRed);     // bottom left: only red
    EXPECT_EQ(at(img, 50, 50), kGreen);   // overlap: the later quad
    EXPECT_EQ(at(img, 90, 90), kGreen);   // top right
    EXPECT_EQ(at(img, 90, 10), kBlack);   // nothing drawn
    EXPECT_EQ(at(img, 10, 90), kBlack);
}

TEST_F(OffscreenTest, PicturesLaidEdgeToEdgeAtFractionalPlacesLeaveNoSeam) {
    // As the slices of a scale-9 picture drawn at a scale that puts their edges between pixels:
    // every column and row they cover is drawn.
    Image white(4, 4);
    white.fill(kWhite);
    auto tex = Texture::create(white);
    r_->beginFrame();
    const float step = 10.4f;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            TexturedQuad q = filled(Rect(1.3f + step * i, 1.3f + step * j, step, step), kWhite);
            q.texture = tex.get();
            q.source = Rect(0, 0, 4, 4);
            r_->drawQuad(q);
        }
    r_->endFrame();
    Image img = frame();
    for (int x = 2; x < 94; ++x)
        for (int y = 8; y < 98; ++y) ASSERT_EQ(img.pixel(x, y), kWhite) << "pixel " << x << ", " << y;
}

TEST_F(OffscreenTest, OpacityBlendsAndTintMultipliesTextureColours) {
    Image white(4, 4);
    white.fill(kWhite);
    auto tex = Texture::create(white);
    r_->beginFrame();
    r_->drawQuad(filled(Rect(0, 0, 100, 100), kBlue));
    r_->drawQuad(filled(Rect(0, 0, 50, 100), ColorRGBA{255, 0, 0, 128}));
    TexturedQuad q = filled(Rect(50, 0, 50, 50), ColorRGBA{0, 255, 0, 255});
    q.texture = tex.get();
    q.source = Rect(0, 0, 4, 4);
    r_->drawQuad(q);
    r_->endFrame();
    Image img = frame();
    ColorRGBA half = at(img, 25, 75);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.g, 0);
    EXPECT_NEAR(half.b, 127, 2);
    EXPECT_EQ(at(img, 75, 25), kGreen);  // white texture tinted green
    EXPECT_EQ(at(img, 75, 75), kBlue);
}

TEST_F(OffscreenTest, TextureSourceRectanglesAndMirroredCorners) {
    // Left half red, right half blue; top row of the image is at the top of the quad.
    Image img(4, 2);
    for (int x = 0; x < 4; ++x) {
        img.setPixel(x, 0, x < 2 ? kRed : kBlue);
        img.setPixel(x, 1, kGreen);
    }
    auto tex = Texture::create(img);
    tex->setSmooth(false);
    r_->beginFrame();
    TexturedQuad q = filled(Rect(0, 50, 100, 50), kWhite);
    q.texture = tex.get();
    q.source = Rect(0, 0, 4, 2);
    r_->drawQuad(q);
    // The same picture turned half round (what a scale of -1 does): corners swapped.
    TexturedQuad t = q;
    t.corners[0] = {100, 50};
    t.corners[1] = {0, 50};
    t.corners[2] = {0, 0};
    t.corners[3] = {100, 0};
    r_->drawQuad(t);
    r_->endFrame();
    Image out = frame();
    EXPECT_EQ(at(out, 10, 90), kRed);
    EXPECT_EQ(at(out, 90, 90), kBlue);
    EXPECT_EQ(at(out, 50, 60), kGreen);
    // Turned: red at the bottom right, green row at the top of the lower half.
    EXPECT_EQ(at(out, 90, 10), kRed);
    EXPECT_EQ(at(out, 10, 10), kBlue);
    EXPECT_EQ(at(out, 50, 40), kGreen);
}

TEST_F(OffscreenTest, ClipsNestAndIntersect) {
    r_->beginFrame();
    r_->pushClip(Rect(10, 10, 50, 50));
    r_->pushClip(Rect(30, 30, 50, 50));  // together: 30..60
    r_->drawQuad(filled(Rect(0, 0, 100, 100), kRed));
    r_->popClip();
    r_->drawQuad(filled(Rect(0, 0, 20, 20), kGreen));  // clipped to 10..20
    r_->popClip();
    r_->pushClip(Rect(90, 90, 0, 0));  // empty: hides everything
    r_->drawQuad(filled(Rect(0, 0, 100, 100), kBlue));
    r_->popClip();
    r_->endFrame();
    Image img = frame();
    EXPECT_EQ(at(img, 45, 45), kRed);
    EXPECT_EQ(at(img, 25, 25), kBlack);   // inside the first clip only: red was clipped away
    EXPECT_EQ(at(img, 70, 70), kBlack);   // inside the second only
    EXPECT_EQ(at(img, 15, 15), kGreen);
    EXPECT_EQ(at(img, 5, 5), kBlack);
    EXPECT_EQ(at(img, 95, 95), kBlack);
}

TEST_F(OffscreenTest, RenderTargetsAreDrawnIntoAndReadBackUpright) {
    auto target = Texture::createTarget(20, 10);
    r_->beginFrame();
    ASSERT_TRUE(r_->beginTarget(*target, true, ColorRGBA{0, 0, 0, 0}));
    r_->drawQuad(filled(Rect(0, 0, 10, 10), kRed));      // left half
    r_->drawQuad(filled(Rect(10, 5, 10, 5), kGreen));    // top right quarter
    r_->endTarget();
    TexturedQuad q = filled(Rect(0, 0, 100, 50), kWhite);
    q.texture = target.get();
    q.source = Rect(0, 0, 20, 10);
    r_->drawQuad(q);
    r_->endFrame();

    Image pixels;
    ASSERT_TRUE(r_->readTarget(*target, pixels));
    ASSERT_EQ(pixels.width(), 20);
    ASSERT_EQ(pixels.height(), 10);
    EXPECT_EQ(pixels.pixel(2, 5), kRed);
    EXPECT_EQ(pixels.pixel(15, 2), kGreen);                 // image row 2 is near the top
    EXPECT_EQ(pixels.pixel(15, 8).a, 0);                   // untouched: transparent
    Image img = frame();
    EXPECT_EQ(at(img, 20, 25), kRed);
    EXPECT_EQ(at(img, 75, 40), kGreen);
    EXPECT_EQ(at(img, 75, 10), kBlack);
    EXPECT_EQ(at(img, 50, 75), kBlack);

    // Drawing a non-target texture as a target is refused.
    auto plain = Texture::create(Image(2, 2));
    EXPECT_FALSE(r_->beginTarget(*plain, true, {}));
}

TEST_F(OffscreenTest, ScreenshotIsAPngThatReadsBackTheSame) {
    r_->beginFrame();
    r_->drawQuad(filled(Rect(0, 0, 50, 100), kRed));
    r_->drawQuad(filled(Rect(50, 0, 50, 100), kBlue));
    r_->endFrame();
    fs::path file = fs::temp_directory_path() / ("varnesh-shot-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(r_->saveScreenshot(file.string()));
    Image back;
    ASSERT_TRUE(back.loadFile(file.string()));
    EXPECT_EQ(back.width(), 100);
    EXPECT_EQ(back.pixel(10, 10), kRed);
    EXPECT_EQ(back.pixel(90, 90), kBlue);
    fs::remove(file);
    // Bad targets fail without a crash.
    EXPECT_FALSE(r_->saveScreenshot("/nonexistent-dir/x.png"));
    EXPECT_FALSE(Image().savePng(file.string()));
    EXPECT_FALSE(back.loadFile("/nonexistent.png"));
    EXPECT_TRUE(back.empty());
}

TEST(ImageFiles, DamagedPngGivesAnEmptyImage) {
    fs::path file = fs::temp_directory_path() / ("varnesh-bad-" + std::to_string(getpid()) + ".png");
    Image img(8, 8);
    img.fill(kRed);
    ASSERT_TRUE(img.savePng(file.string()));
    fs::resize_file(file, fs::file_size(file) / 2);  // cut in the middle
    Image back;
    EXPECT_FALSE(back.loadFile(file.string()));
    EXPECT_TRUE(back.empty());
    fs::remove(file);
}

TEST(ViewMapping, FixedHeightShowsTheWholeHeightAndResizesKeepTheLayout) {
    struct Case {
        Size frame;
        Size visible;    // after setting the design size on this frame
        Size resizedTo;  // the window is resized afterwards
        float scale;     // output pixels a point after the resize
        Vec2 offset;     // pixels of the visible area's top left
    } cases[] = {
        {{768, 1366}, {768, 1366}, {768, 1366}, 1.0f, {0, 0}},
        {{384, 683}, {384 * 1366 / 683.0f, 1366}, {384, 683}, 0.5f, {0, 0}},
        {{1366, 1366}, {1366, 1366}, {683, 1366}, 0.5f, {0, 341.5f}},   // narrower: bars above and below
        {{768, 1366}, {768, 1366}, {1536, 1366}, 1.0f, {384, 0}},       // wider: bars at the sides
        // Narrower than the design from the start: all of it, scaled to the width, with bars.
        {{500, 1366}, {768, 1366}, {500, 1366}, 500 / 768.0f, {0, (1366 - 1366 * 500 / 768.0f) / 2}},
        {{200, 1600}, {768, 1366}, {200, 1600}, 200 / 768.0f, {0, (1600 - 1366 * 200 / 768.0f) / 2}},
    };
    for (const auto& c : cases) {
        NullRenderer r(c.frame);
        r.setDesignResolutionSize(768, 1366, ResolutionPolicy::FIXED_HEIGHT);
        EXPECT_NEAR(r.getVisibleSize().width, c.visible.width, 0.01f);
        EXPECT_FLOAT_EQ(r.getVisibleSize().height, c.visible.height);
        r.resizeFrame(c.resizedTo);
        EXPECT_NEAR(r.getVisibleSize().width, c.visible.width, 0.01f) << "a resize keeps the visible size";
        EXPECT_FLOAT_EQ(r.viewScale(), c.scale);
        EXPECT_NEAR(r.viewOffset().x, c.offset.x, 0.01f);
        EXPECT_NEAR(r.viewOffset().y, c.offset.y, 0.01f);
        // The output's top-left pixel of the visible area is the design point (0, height).
        Vec2 p = r.convertFrameToDesign(c.offset);
        EXPECT_NEAR(p.x, 0, 0.01f);
        EXPECT_NEAR(p.y, 1366, 0.01f);
    }
}

TEST(ViewMapping, WindowShrinksToFitASmallerDesktop) {
    struct Case {
        Size desktop, window;
    } cases[] = {
        {{1920, 2000}, {768, 1366}},   // fits
        {{1920, 1032}, {581, 1032}},   // too low: shrunk by 1032/1366, the width rounded up
        {{500, 2000}, {500, 889}},     // too narrow
        {{0, 0}, {768, 1366}},         // unknown desktop: the design size
    };
    for (const auto& c : cases) {
        Size w = SdlWindow::fitToDesktop({768, 1366}, c.desktop);
        EXPECT_EQ(w, c.window) << c.desktop.width << "x" << c.desktop.height;
    }
}

// A PNG decoded on a worker: the texture knows its size at once and has its pixels at the first
// use; a file whose body is damaged behind a good header leaves a transparent texture of the
// announced size; the header reader refuses what is not a PNG.
TEST(BackgroundDecoding, SizeAtOncePixelsOnUseDamageLeavesItTransparent) {
    const fs::path dir = fs::temp_directory_path() / ("varnesh-decode-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Image img(7, 5);
    img.fill(kBlue);
    img.setPixel(6, 4, kRed);
    const std::string good = (dir / "good.png").string(), damaged = (dir / "damaged.png").string(),
                      text = (dir / "text.png").string(), cut = (dir / "cut.png").string();
    ASSERT_TRUE(img.savePng(good));
    {
        std::string bytes;
        std::FILE* f = std::fopen(good.c_str(), "rb");
        ASSERT_TRUE(f);
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
        std::fclose(f);
        auto write = [](const std::string& path, const std::string& content) {
            std::FILE* out = std::fopen(path.c_str(), "wb");
            std::fwrite(content.data(), 1, content.size(), out);
            std::fclose(out);
        };
        std::string broken = bytes;
        for (size_t i = 40; i < broken.size(); ++i) broken[i] = static_cast<char>(0x5a);
        write(damaged, broken);
        write(text, "not a picture at all, just some words");
        write(cut, bytes.substr(0, 20));
    }
    struct Case {
        const std::string& path;
        bool readable;
    };
    const Case headers[] = {{good, true}, {damaged, true}, {text, false}, {cut, false}};
    for (const Case& c : headers) {
        int w = 0, h = 0;
        EXPECT_EQ(Image::readPngSize(c.path, w, h), c.readable) << c.path;
        if (c.readable) {
            EXPECT_EQ(w * 10 + h, 75) << c.path;
        }
    }

    auto decoded = Texture::createDecoding(Image::loadFileInBackground(good), 7, 5);
    EXPECT_EQ(decoded->pixelsWide(), 7);
    EXPECT_EQ(decoded->pixelsHigh(), 5);
    EXPECT_EQ(decoded->image().pixel(6, 4), kRed);
    EXPECT_EQ(decoded->image().pixel(0, 0), kBlue);
    EXPECT_EQ(decoded->opaqueCore(Rect(0, 0, 7, 5)), Rect(0, 0, 7, 5));

    auto broken = Texture::createDecoding(Image::loadFileInBackground(damaged), 7, 5);
    ASSERT_EQ(broken->image().width(), 7);
    EXPECT_EQ(broken->image().pixel(3, 3).a, 0);

    // Drawn by the SDL backend, whose upload is the first use.
    auto r = SdlRenderer::createOffscreen(7, 5);
    ASSERT_TRUE(r);
    r->setDesignResolutionSize(7, 5, ResolutionPolicy::FIXED_HEIGHT);
    auto drawn = Texture::createDecoding(Image::loadFileInBackground(good), 7, 5);
    TexturedQuad q = filled(Rect(0, 0, 7, 5), kWhite);
    q.texture = drawn.get();
    q.source = Rect(0, 0, 7, 5);
    r->beginFrame();
    r->drawQuad(q);
    r->endFrame();
    Image frame;
    ASSERT_TRUE(r->readFrame(frame));
    EXPECT_EQ(frame.pixel(6, 4), kRed);
    fs::remove_all(dir);
}

TEST(NullBackend, RecordsQuadsWithTheirClipAndTarget) {
    NullRenderer r({100, 100});
    auto target = Texture::createTarget(10, 10);
    r.beginFrame();
    r.drawQuad(filled(Rect(0, 0, 1, 1), kRed));
    r.pushClip(Rect(0, 0, 50, 50));
    ASSERT_TRUE(r.beginTarget(*target, true, {}));
    r.drawQuad(filled(Rect(0, 0, 1, 1), kGreen));
    r.endTarget();
    r.popClip();
    r.endFrame();
    ASSERT_EQ(r.recorded().size(), 2u);
    EXPECT_FALSE(r.recorded()[0].clipped);
    EXPECT_TRUE(r.recorded()[1].clipped);
    EXPECT_EQ(r.recorded()[1].targetDepth, 1);
    EXPECT_EQ(r.quadsThisFrame(), 2);
}

}  // namespace
