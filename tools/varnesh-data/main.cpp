// varnesh-data: the player's protected store from the command line, for players and support.
//
//   varnesh-data dump                      both groups with every entry decrypted
//   varnesh-data verify                    whether each group file matches its token
//   varnesh-data set <group> <key> <text>  stores an encrypted text through the store (not
//                                          over saved games or interrupted games)
//   varnesh-data device-id                 the device identifier the tokens are made with
//
// The store is the one in the writable directory: $VARNESH_HOME when set. `set` takes the
// directory's instance lock (platform/base/InstanceLock.h) and refuses to write, with one line
// and exit status 1, while the game or another writer holds it: a running game keeps each group
// in memory and its next write would replace the change. A group that failed its check is kept
// aside (".rejected-<date>" beside it) before `set` replaces it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/data/StoredRecord.h"
#include "platform/base/FileUtils.h"
#include "platform/base/InstanceLock.h"
#include "platform/base/Plist.h"
#include "platform/base/UserDefault.h"

namespace {

const char* const kGroups[] = {store::kGroupBase, store::kGroupGame, store::kGroupPlay};

int usage() {
    std::fprintf(stderr,
                 "usage: varnesh-data dump | verify | set <group> <key> <text> | device-id\n"
                 "  groups: Base, Game, Play; the store lives in $VARNESH_HOME (or the default data folder)\n"
                 "  `set` refuses to write while the game runs on the same data folder\n");
    return 2;
}

std::string groupPath(const std::string& group) {
    return plat::FileUtils::getInstance()->getWritablePath() + "VarneshInfo" + group + ".plist";
}

// What an entry key means, for the reader of a dump.
std::string describeKey(const std::string& key) {
    static const std::pair<const char*, const char*> fixed[] = {
        {store::kRelives, "relives"},
        {store::kHints, "hints"},
        {store::kUndos, "undos"},
        {store::kCoins, "coins"},
        {store::kUnlockedLevel, "highest unlocked level"},
        {store::kRatedVersion, "rated version"},
        {store::kSharedVersion, "shared version"},
        {store::kShareTime, "time of the last share"},
        {store::kFirstStartTime, "time of the first start"},
        {store::kHelpShownTime, "time the help was first shown"},
        {store::kLastChoiceLevel, "level chosen last"},
        {store::kSavedGames, "saved games"},
        {store::kTwoPlayerSnapshot, "interrupted two-player game"},
        {store::kDecidedGame, "decided games whose end is not yet confirmed"},
        {store::kLastRecordedGame, "header of the last game put into the saved games"},
        {store::kLastCountedGame, "header of the last game counted in the statistics"},
    };
    for (const auto& [k, what] : fixed)
        if (key == k) return what;
    static const std::pair<const char*, const char*> perLevel[] = {
        {store::kPlayInfoPrefix, "statistics of level "},
        {store::kFirstMovePrefix, "player moves first at level "},
        {store::kLevelSnapshotPrefix, "interrupted game at level "},
    };
    for (const auto& [prefix, what] : perLevel) {
        const std::size_t n = std::strlen(prefix);
        if (key.size() > n && key.compare(0, n, prefix) == 0) return what + key.substr(n);
    }
    return "unknown entry";
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The plain text of a stored text, or a note saying why there is none.
std::string plainText(const plat::Value& value) {
    if (value.getType() != plat::Value::Type::STRING) return "<not a text>";
    const std::string stored = value.asString();
    if (stored.empty()) return "\"\"";
    const std::string plain = CommonUtils::decrypt(stored);
    if (plain.empty()) return "<not an encrypted text: " + quoted(stored) + ">";
    return quoted(plain);
}

// A saved game or snapshot: a header text and a list of move texts, all encrypted; a game kept
// from a file has its tags as a third entry.
bool printGame(const plat::Value& value, const char* indent) {
    if (value.getType() != plat::Value::Type::VECTOR) return false;
    const auto& parts = value.asValueVector();
    if (parts.size() < 2 || parts.size() > 3 || parts[1].getType() != plat::Value::Type::VECTOR) return false;
    std::printf("%sheader %s\n", indent, plainText(parts[0]).c_str());
    if (const std::string fen = stored_record::readStartFen(value); !fen.empty())
        std::printf("%sstart %s\n", indent, quoted(fen).c_str());
    std::printf("%smoves ", indent);
    for (const auto& move : parts[1].asValueVector()) {
        const std::string plain = move.getType() == plat::Value::Type::STRING ? CommonUtils::decrypt(move.asString()) : "";
        std::printf(" %s", plain.empty() ? "?" : plain.c_str());
    }
    std::printf("  (%zu)\n", parts[1].asValueVector().size());
    if (parts.size() == 3 && parts[2].getType() == plat::Value::Type::MAP) {
        for (const auto& [name, tag] : parts[2].asValueMap())
            std::printf("%stag %s %s\n", indent, name.c_str(), plainText(tag).c_str());
    }
    return true;
}

void printEntry(const std::string& key, const plat::Value& value) {
    std::printf("  %s (%s)\n", key.c_str(), describeKey(key).c_str());
    if (key == store::kSavedGames && value.getType() == plat::Value::Type::VECTOR) {
        const auto& records = value.asValueVector();
        std::printf("    %zu saved games, oldest first\n", records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            std::printf("    [%zu]\n", i);
            if (!printGame(records[i], "      ")) std::printf("      <not a saved game>\n");
        }
        return;
    }
    if (value.getType() == plat::Value::Type::VECTOR) {
        if (!printGame(value, "    ")) std::printf("    <a list that is not a game record>\n");
        return;
    }
    std::printf("    = %s\n", plainText(value).c_str());
}

const char* checkText(const std::string& group, bool& fileExists, bool& valid) {
    auto* files = plat::FileUtils::getInstance();
    const std::string path = groupPath(group);
    fileExists = files->fileExists(path);
    valid = false;
    if (!fileExists) return "no file: the group is empty and every value has its default";
    switch (InfoUtils::checkGroupBytes("VarneshInfo" + group, files->readText(path))) {
        case InfoUtils::FileCheck::Valid: valid = true; return "ok";
        case InfoUtils::FileCheck::ValidPrevious:
            valid = true;
            return "ok (matches the token kept during an interrupted write)";
        case InfoUtils::FileCheck::Mismatch: break;
    }
    return "token does not match: the game reads this group as empty";
}

int dump() {
    for (const char* group : kGroups) {
        bool exists = false, valid = false;
        const char* check = checkText(group, exists, valid);
        std::printf("group %s  %s\n  check: %s\n", group, groupPath(group).c_str(), check);
        if (!exists) continue;
        const plat::ValueMap values = plat::FileUtils::getInstance()->readValueMap(groupPath(group));
        if (!valid && !values.empty()) std::printf("  entries in the file (not used by the game):\n");
        for (const auto& [key, value] : values) printEntry(key, value);
    }
    return 0;
}

int verify() {
    int status = 0;
    for (const char* group : kGroups) {
        bool exists = false, valid = false;
        std::printf("%s: %s\n", group, checkText(group, exists, valid));
        if (exists && !valid) status = 1;
    }
    return status;
}

// Entries that hold game records (lists), never a text: a text there would lose the games.
bool holdsGames(const std::string& key) {
    const std::size_t n = std::strlen(store::kLevelSnapshotPrefix);
    return key == store::kSavedGames || key == store::kTwoPlayerSnapshot || key == store::kDecidedGame ||
           (key.size() > n && key.compare(0, n, store::kLevelSnapshotPrefix) == 0);
}

int set(const std::string& group, const std::string& key, const std::string& text) {
    if (group != store::kGroupBase && group != store::kGroupGame && group != store::kGroupPlay) {
        std::fprintf(stderr, "varnesh-data: unknown group \"%s\" (Base, Game or Play)\n", group.c_str());
        return 2;
    }
    if (key.empty()) {
        std::fprintf(stderr, "varnesh-data: empty entry key\n");
        return 2;
    }
    if (holdsGames(key)) {
        std::fprintf(stderr, "varnesh-data: %s (%s) holds games, not a text; nothing changed\n", key.c_str(),
                     describeKey(key).c_str());
        return 2;
    }
    plat::InstanceLock::Outcome outcome{};
    std::string why;
    const auto lock =
        plat::InstanceLock::tryAcquire(plat::FileUtils::getInstance()->getWritablePath(), &outcome, &why);
    if (!lock) {
        std::fprintf(stderr, "varnesh-data: nothing changed: %s\n", why.c_str());
        return 1;
    }
    bool exists = false, valid = false;
    checkText(group, exists, valid);
    if (exists && !valid)
        std::fprintf(stderr, "varnesh-data: %s failed its check; its file is kept as %s.rejected-<date>\n",
                     group.c_str(), groupPath(group).c_str());
    const bool ok = InfoUtils::getInstance()->setStringForKey(group, key, text);
    plat::UserDefault::destroyInstance();
    if (!ok) {
        std::fprintf(stderr, "varnesh-data: could not write %s\n", groupPath(group).c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "dump" && argc == 2) return dump();
    if (command == "verify" && argc == 2) return verify();
    if (command == "set" && argc == 5) return set(argv[2], argv[3], argv[4]);
    if (command == "device-id" && argc == 2) {
        std::printf("%s\n", CommonUtils::getDeviceUID().c_str());
        return 0;
    }
    return usage();
}
