#include "Classes/scenes/GameFileOpener.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/engine/pregen.h"
#include "Classes/notation/Pgn.h"
#include "Classes/popups/LocalizedFormat.h"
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
}  // namespace

bool GameFileOpener::open(const std::string& path) {
    if (dynamic_cast<GameScene*>(Navigation::shownScene())) {
        say(localized("FileNotDuringGame"));
        return false;
    }
    // The notation floor reads moves on the engine's tables; no search runs outside a game.
    PreGenInit();
    PgnReader reader;
    const PgnFile file = reader.readFile(path);
    if (!file.refusal.empty() || file.games.empty()) {
        say(localizedFormat("FileRefused", file.refusal.empty() ? std::string("no game") : file.refusal));
        return false;
    }
    const PgnGame& game = file.games.front();
    if (game.moves.empty() && !game.problem.empty()) {
        say(localizedFormat("FileRefused", game.problem));
        return false;
    }
    RefPtr<ReplayScene> replay = ReplayScene::createFromGame(game);
    if (!replay) {
        say(localizedFormat("FileRefused", game.problem.empty() ? std::string("its start position cannot arise in a game")
                                                                  : game.problem));
        return false;
    }
    std::string note;
    if (game.refusal)
        note = localizedFormat("FileMoveRefused", describeRefusal(*game.refusal));
    else if (file.games.size() > 1)
        note = localizedFormat("FileSeveralGames", static_cast<long long>(file.games.size()));
    // The note belongs to the replay: it shows once the replay has slid in.
    if (!note.empty())
        replay->scheduleOnce([note](float) { say(note); }, Navigation::kSlideSeconds + 0.05f, "fileNote");
    Navigation::forward(replay);
    return true;
}

void GameFileOpener::listenForDrops() {
    Director::getInstance()->getEventDispatcher()->addCustomEventListener(kFileDroppedEvent, [](CustomEvent* e) {
        if (const auto* path = static_cast<const std::string*>(e->getUserData())) open(*path);
    });
}
