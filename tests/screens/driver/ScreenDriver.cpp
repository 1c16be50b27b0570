/*
 * Runs the real application in the test's own process and thread, where one call to the director's
 * step is one frame, so program time moves only when a test asks for it. Launch, shutdown and the
 * restarts share one writable directory, and the singletons are destroyed between launches so that
 * only what reached the disk carries over. Input goes to the event dispatcher as raw touches and
 * keys, and the helpers then step frames so the scenes can react. Finding walks the node tree and
 * hands out plain pointers, which hold only while the tree keeps those nodes.
 */
#include "tests/screens/driver/ScreenDriver.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/engine/facade.h"
#include "Classes/scenes/LoadingScene.h"
#include "Classes/scenes/MenuScene.h"
#include "platform/base/FileUtils.h"
#include "platform/base/UserDefault.h"
#include "platform/bridge/DesktopJavaSide.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"
#include "platform/scene/Animation.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/Transition.h"
#include "platform/ui/CharMapLabel.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpriteFrame.h"
#include "platform/video/Texture.h"

using namespace plat;

namespace {

const char* kToastName = "MyTipsMsgSprite";

// mkdtemp writes the chosen name over the six X characters in place, hence the writable,
// null-terminated copy of the pattern. The result ends in a slash because callers append file
// names directly; it is empty when no directory could be made.
std::string makeHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnesh-screens-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return std::string(buf.data()) + "/";
}

// Drops every store, table and cache, so the next launch reads the writable directory afresh.
void destroySingletons() {
    Director::destroyInstance();
    AnimationCache::destroyInstance();
    FrameCache::destroyInstance();
    TextureCache::destroyInstance();
    LocalLanguage::destroyInstance();
    InfoUtils::destroyInstance();
    UserDefault::destroyInstance();
    AudioEngine::destroyInstance();
    FileUtils::destroyInstance();
}

// A node is tested before its children, and the children are sorted before they are visited, so
// the order of matches does not depend on whether a frame has run since a child was added.
void collect(Node* node, const std::function<bool(Node*)>& pred, std::vector<Node*>& out) {
    if (pred(node)) out.push_back(node);
    node->sortAllChildren();
    for (const auto& child : node->getChildren()) collect(child.get(), pred, out);
}

}  // namespace

ScreenDriver::ScreenDriver(DriverOptions options) : options_(std::move(options)) {
    home_ = makeHome();
    setenv("VARNESH_HOME", home_.c_str(), 1);
    setenv("VARNESH_RESOURCES", VARNESH_SOURCE_RESOURCES, 1);
    const std::string& l = options_.language;
    // The two short names are expanded and anything else passes through: "zh" becomes
    // "zh_CN.UTF-8", while "vi_VN" stays "vi_VN".
    const std::string locale = l == "zh" ? "zh_CN.UTF-8" : l == "en" ? "en_US.UTF-8" : l;
    setenv("LC_ALL", locale.c_str(), 1);
    // The last argument 0 keeps a driver already chosen in the environment, whereas the variables
    // above are overwritten for each new driver object.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    launch();
}

ScreenDriver::~ScreenDriver() {
    shutdown();
    destroySingletons();
    // With an error_code the removals report failure instead of throwing, which matters in a
    // destructor.
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
    for (const auto& image : images_) std::filesystem::remove_all(image, ec);
}

void ScreenDriver::launch() {
    destroySingletons();
    DesktopJavaSide& java = DesktopJavaSide::shared();
    DesktopJavaSettings settings = DesktopJavaSettings::defaults();
    settings.analyticsLogPath = home_ + "analytics.log";
    settings.opener = {"true"};
    settings.waitForOpener = true;
    settings.sponsorSeconds = 0.05;
    java.configure(settings);
    JavaBridge::getInstance();
    // The handler holds its own share of the counter, so it stays valid even if the shared Java
    // side keeps the handler longer than this driver lives. The count is not reset by a restart.
    std::shared_ptr<int> exits = exits_;
    java.setExitHandler([exits] { ++*exits; });

    Director* director = Director::getInstance();
    director->setFrameSize(options_.frameSize);
    // Headless: the launch's request for a view succeeds without one; nothing is drawn.
    director->setViewFactory([](const std::string&, Size) { return true; });
    app_ = std::make_unique<AppDelegate>();
    launched_ = app_->applicationDidFinishLaunching();
    step();
    // The result of the wait is dropped: launched() gives only the delegate's answer, so a test
    // that depends on the menu has to check the scene itself.
    if (options_.skipLoading)
        waitForScene<MenuScene>(LoadingScene::kDelaySeconds + 2);
}

void ScreenDriver::shutdown() {
    // app_ is null once a shutdown has run, so a second call does nothing.
    if (!app_) return;
    cancelTouch();
    app_->applicationDidEnterBackground();
    Director::getInstance()->end();
    // The worker has to be idle before the caller goes on to destroy the singletons or replace the
    // files.
    tavrin::end();
    tavrin::waitidle();
    DesktopJavaSide::shared().waitForSponsor();
    // Functions the workers queued for the main thread are dropped with the director.
    app_.reset();
}

void ScreenDriver::restart() {
    shutdown();
    launch();
}

std::string ScreenDriver::takeDiskImage() {
    const std::string image = makeHome();
    if (image.empty()) return image;
    // Recorded before the copying, so the destructor removes the folder even if a copy fails.
    images_.push_back(image);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(home_, ec))
        if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), image + entry.path().filename().string(), ec);
    return image;
}

void ScreenDriver::restartAfterKill(const std::string& diskImage) {
    // This ordinary shutdown may still save files, which is why the directory is emptied and
    // refilled from the image only afterwards.
    shutdown();
    destroySingletons();  // before the files go back: nothing of this run may be written after
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(home_, ec)) std::filesystem::remove_all(entry.path(), ec);
    for (const auto& entry : std::filesystem::directory_iterator(diskImage, ec))
        std::filesystem::copy(entry.path(), home_ + entry.path().filename().string(), ec);
    launch();
}

// ---- time ------------------------------------------------------------------------------------

void ScreenDriver::step(int frames) {
    Director* director = Director::getInstance();
    for (int i = 0; i < frames; ++i) director->step(kFrame);
}

// Adding 0.5 rounds to the nearest frame: 0.5 s gives 30 frames even if the division lands just
// under 30, where plain truncation would give 29.
void ScreenDriver::advance(float seconds) { step(static_cast<int>(seconds / kFrame + 0.5f)); }

bool ScreenDriver::waitUntil(const std::function<bool()>& cond, float maxSeconds) {
    const int frames = static_cast<int>(maxSeconds / kFrame + 0.5f);
    // The condition is checked before each step, so one that already holds costs no frame.
    for (int i = 0; i <= frames; ++i) {
        if (cond()) return true;
        // Frames run faster than real time, so without this sleep the bound could pass before a
        // worker had finished. With the default 10 s, about 600 idle frames give workers at least
        // 0.6 s of real time.
        if (Director::getInstance()->getScheduler()->pendingFunctionCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        step();
    }
    return cond();
}

// ---- scenes ----------------------------------------------------------------------------------

Scene* ScreenDriver::runningScene() const { return Director::getInstance()->getRunningScene(); }

bool ScreenDriver::inTransition() const {
    return dynamic_cast<TransitionScene*>(Director::getInstance()->getRootScene()) != nullptr;
}

bool ScreenDriver::show(const RefPtr<Scene>& scene) {
    if (!scene) return false;
    Director::getInstance()->replaceScene(scene);
    Scene* wanted = scene.get();
    return waitUntil([this, wanted] { return !inTransition() && runningScene() == wanted && wanted->isRunning(); },
                     2);
}

// ---- input -----------------------------------------------------------------------------------

void ScreenDriver::press(Vec2 p) {
    Director::getInstance()->getEventDispatcher()->touchBegan(kTouchId, p);
    down_ = true;
    last_ = p;
}

void ScreenDriver::moveTo(Vec2 p) {
    Director::getInstance()->getEventDispatcher()->touchMoved(kTouchId, p);
    last_ = p;
}

void ScreenDriver::release(Vec2 p) {
    Director::getInstance()->getEventDispatcher()->touchEnded(kTouchId, p);
    down_ = false;
}

void ScreenDriver::cancelTouch() {
    if (!down_) return;
    // Checked first because getInstance is meant for a director that exists; after a teardown
    // there is nothing left to cancel on.
    if (Director::peekInstance()) Director::getInstance()->getEventDispatcher()->touchCancelled(kTouchId);
    down_ = false;
}

void ScreenDriver::tap(Vec2 p) {
    press(p);
    step();
    release(p);
    step();
}

bool ScreenDriver::tap(const Node* node) {
    if (!node || !node->isVisibleInTree() || !node->isRunning()) return false;
    // The touch is sent to a point, not to the node, so true means that a tap was made there, not
    // that this node received it.
    tap(centerOf(node));
    return true;
}

void ScreenDriver::drag(Vec2 from, Vec2 to, int steps) {
    press(from);
    step();
    // At least one move keeps the division below valid and makes the last one land on the target:
    // 4 steps give fractions 0.25, 0.5, 0.75 and 1.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        moveTo(from + (to - from) * f);
        step();
    }
    release(to);
    step();
}

void ScreenDriver::backKey() { key(KeyCode::KEY_BACK); }

void ScreenDriver::key(KeyCode code) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->keyPressed(code);
    d->keyReleased(code);
    step();
}

void ScreenDriver::wheel(Vec2 p, float steps) {
    Director::getInstance()->getEventDispatcher()->mouseScrolled(p, steps);
    step();
}

void ScreenDriver::resize(Size frame) {
    Director::getInstance()->setFrameSize(frame);
    step();
}

void ScreenDriver::enterBackground() { app_->applicationDidEnterBackground(); }

void ScreenDriver::enterForeground() { app_->applicationWillEnterForeground(); }

// ---- finding ---------------------------------------------------------------------------------

Vec2 ScreenDriver::centerOf(const Node* node) {
    const Size s = node->getContentSize();
    // Half the content size is a point in the node's own space; the conversion turns it into the
    // world position that touches use.
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

std::vector<Node*> ScreenDriver::findAll(const std::function<bool(Node*)>& pred, Node* root) const {
    std::vector<Node*> out;
    if (!root) root = runningScene();
    if (root) collect(root, pred, out);
    return out;
}

Node* ScreenDriver::findByName(const std::string& name, Node* root) const {
    auto all = findAll([&](Node* n) { return n->getName() == name; }, root);
    return all.empty() ? nullptr : all.front();
}

std::vector<std::string> ScreenDriver::texts(Node* root) const {
    std::vector<std::string> out;
    for (Node* n : findAll([](Node* n) { return n->isVisibleInTree(); }, root)) {
        if (auto* l = dynamic_cast<Label*>(n)) out.push_back(l->getString());
        if (auto* c = dynamic_cast<CharMapLabel*>(n)) out.push_back(c->getString());
    }
    return out;
}

bool ScreenDriver::hasText(const std::string& text, Node* root) const {
    // Only a label's whole text counts as a match, so "Start" is not found in "Start game".
    for (const auto& t : texts(root))
        if (t == text) return true;
    return false;
}

std::string ScreenDriver::toastText() const {
    Scene* scene = runningScene();
    Node* toast = scene ? scene->getChildByName(kToastName) : nullptr;
    // Returning here matters, because a null root would make the search below cover the whole
    // running scene and return some other label's text.
    if (!toast) return {};
    Label* label = find<Label>({}, toast);
    return label ? label->getString() : std::string();
}

// ---- platform ------------------------------------------------------------------------------

void ScreenDriver::rewardVideoFromJavaThread() {
    std::thread java([] { JavaBridge::getInstance().callNativeMethod(java::kActivity, java::kVideoRewardNative); });
    // After the join the native call has returned, but work it queued for the main thread still
    // needs a step to run.
    java.join();
}
