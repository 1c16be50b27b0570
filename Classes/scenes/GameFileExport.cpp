/*
 * Writes one game to a new file and words the outcome for a toast. exportGame settles the folder,
 * creates it and writes the text under a time-stamped name; a failure at any of these steps leaves
 * ok false and puts its reason in error. describe builds its line from that Outcome alone.
 */
#include "Classes/scenes/GameFileExport.h"

#include <filesystem>
#include <system_error>

#include "Classes/engine/pregen.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/scenes/GameFileFolders.h"
#include "Classes/scenes/MoveListView.h"
#include "platform/base/UniqueFile.h"

namespace game_file_export {

Outcome exportGame(const PgnGame& game, std::time_t now, const std::string& folder) {
    Outcome out;
    const std::string target = folder.empty() ? game_file_folders::documentsFolder() : folder;
    if (target.empty()) {
        out.error = "no documents folder (HOME is not set)";
        return out;
    }
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    // A folder that exists already is no error for create_directories, so ec means that the path
    // could not be made or checked.
    if (ec) {
        out.error = target + ": " + ec.message();
        return out;
    }
    std::tm local{};
    localtime_r(&now, &local);
    // The stem takes 23 characters with a four-digit year, which leaves ample room for the
    // terminator.
    char stem[48];
    std::strftime(stem, sizeof stem, "varnesh-%Y%m%d-%H%M%S", &local);
    // The writer reads the moves on the engine's tables.
    PreGenInit();
    PgnWriter writer;
    const plat::UniqueFileResult written =
        plat::writeUniqueFile(target, stem, ".pgn", writer.write(game, MoveListView::preferredNotation()));
    out.ok = written.ok;
    out.path = written.path;
    if (!written.ok) out.error = target + ": " + written.error;
    return out;
}

std::string describe(const Outcome& outcome) {
    if (!outcome.ok) return popup_text::localizedFormat("FileExportFailed", outcome.error);
    // The file's name on a line of its own: a long path then breaks after its folder, not in
    // the middle of the name.
    const size_t slash = outcome.path.rfind('/');
    // A path without a slash, or with nothing after the last one, is shown unchanged.
    // "/home/a/x.pgn" becomes "/home/a/" with "x.pgn" on the next line.
    const std::string shown = slash == std::string::npos || slash + 1 == outcome.path.size()
                                  ? outcome.path
                                  : outcome.path.substr(0, slash + 1) + "\n" + outcome.path.substr(slash + 1);
    return popup_text::localizedFormat("FileExported", shown);
}

}  // namespace game_file_export
