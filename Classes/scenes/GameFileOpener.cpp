/*
 * Takes a path or an already parsed game to the replay, or says in a toast why it cannot. open
 * reads the file and either hands its only game to openGame or lays a list of the games over the
 * shown scene. Both functions test for a running game themselves, because openGame can also be
 * called without open. A dropped file goes through open like any other path.
 */
#include "Classes/scenes/GameFileOpener.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/engine/pregen.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/OpenFileLayer.h"
#include "Classes/scenes/GameFileWords.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/ReplayScene.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"

using namespace plat;
using popup_text::localized;
using popup_text::localizedFormat;

namespace {
constexpr float kToastSeconds = 3;

void say(const std::string& text) { CommonUtils::showMsg(text, kToastSeconds); }

// Shows the toast itself when it returns true, so the callers only have to give up.
bool duringGame() {
    if (!dynamic_cast<GameScene*>(Navigation::shownScene())) return false;
    say(localized("FileNotDuringGame"));
    return true;
}
}  // namespace

std::optional<PgnFile> GameFileOpener::read(const std::string& path, std::string& refusal) {
    // The notation floor reads moves on the engine's tables; no search runs outside a game.
    PreGenInit();
    PgnReader reader;
    PgnFile file = reader.readFile(path);
    // A refusal counts even if some games were read. A file with neither refusal nor games is
    // refused too, and fileRefusalWords has words for that case.
    if (!file.refusal.empty() || file.games.empty()) {
        refusal = localizedFormat("FileRefused", fileRefusalWords(file));
        return std::nullopt;
    }
    return file;
}

bool GameFileOpener::open(const std::string& path) {
    if (duringGame()) return false;
    std::string refusal;
    std::optional<PgnFile> file = read(path, refusal);
    if (!file) {
        say(refusal);
        return false;
    }
    if (file->games.size() == 1) return openGame(file->games.front());
    Scene* shown = Navigation::shownScene();
    // The games are moved into the list, so file must not be read after this line.
    RefPtr<OpenFileLayer> list = OpenFileLayer::createForGames(std::move(*file), path);
    if (!shown || !list) return false;
    shown->addChild(list, 100);
    return true;
}

bool GameFileOpener::openGame(const PgnGame& game) {
    if (duringGame()) return false;
    if (game.startRefused) {
        say(localizedFormat("FileRefused", startRefusalWords(game)));
        return false;
    }
    // A problem alone does not refuse a game: if it has moves, they are replayed. A game with no
    // moves and no problem also goes on to the replay.
    if (game.moves.empty() && !game.problem.empty()) {
        say(localizedFormat("FileRefused", gameProblemWords(game)));
        return false;
    }
    RefPtr<ReplayScene> replay = ReplayScene::createFromGame(game);
    if (!replay) {
        say(localizedFormat("FileRefused", game.problem.empty() ? localized("FileWhyStart") : gameProblemWords(game)));
        return false;
    }
    // The note belongs to the replay: it shows once the replay has slid in.
    if (game.refusal) {
        const std::string note = localizedFormat("FileMoveRefused", moveRefusalWords(*game.refusal));
        // The lambda holds its own copy of note, since it runs after this function has returned.
        // The extra 0.05 s puts the toast just past the end of the slide.
        replay->scheduleOnce([note](float) { say(note); }, Navigation::kSlideSeconds + 0.05f, "fileNote");
    }
    Navigation::forward(replay);
    return true;
}

void GameFileOpener::listenForDrops() {
    Director::getInstance()->getEventDispatcher()->addCustomEventListener(kFileDroppedEvent, [](CustomEvent* e) {
        // The event carries a pointer to the path, and one without a path is ignored.
        if (const auto* path = static_cast<const std::string*>(e->getUserData())) open(*path);
    });
}
