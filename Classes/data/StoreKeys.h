// Groups and entry keys of the protected store. A key followed by "+ level" in a comment takes
// the level number appended in decimal with no separator (entryKeyForLevel).
#pragma once

#include <string>

namespace store {

inline constexpr const char* kGroupBase = "Base";
inline constexpr const char* kGroupGame = "Game";
inline constexpr const char* kGroupPlay = "Play";

// "Base": profile and counters.
inline constexpr const char* kRelives = "FA34D255-B4AF-45EB-B7CB-E81A0504D338";
inline constexpr const char* kHints = "E3AD5F35-1A27-411C-9756-3E0CE9EE634B";
inline constexpr const char* kUndos = "B2B53C9B-83B8-4EA4-A61E-FA25614D8710";
inline constexpr const char* kCoins = "C85E45E6-7AD1-4F07-B3EE-2EF57E32FFD5";
inline constexpr const char* kUnlockedLevel = "B8FA0410-194C-48FB-8516-74EFBB1565BB";
inline constexpr const char* kRatedVersion = "FD579D40-E087-4D79-B3F1-30DDEDEE8C4D";
inline constexpr const char* kSharedVersion = "F1D3FA6C-5DA0-430B-B7DF-42D998D23E6B";
inline constexpr const char* kShareTime = "ED222664-0079-484E-BA3D-EED0BB5432B7";
inline constexpr const char* kPlayInfoPrefix = "EA78A32E-E3B0-45FB-8471-C25028AC106F";  // + level
inline constexpr const char* kFirstMovePrefix = "A86B5BE4-F721-40BF-9F22-A613AF31B0C3";  // + level
inline constexpr const char* kFirstStartTime = "A12FDF14-EED6-4B53-BA88-0C4D4664FE6B";
inline constexpr const char* kHelpShownTime = "A56CDE46-6939-4EAE-A055-638A5243A874";
// The encrypted header of the last finished game counted in the statistics (a plain value,
// already in the encrypted-text form): a game is counted only when it differs.
inline constexpr const char* kLastCountedGame = "C3E1A7B2-5D94-4F60-8A1E-7B2C9D04E6F5";

// "Game": level choice, saved games (and, written by older versions, interrupted games).
inline constexpr const char* kLastChoiceLevel = "FD190B02-1EF4-4335-830A-03474E3E5849";
inline constexpr const char* kSavedGames = "E99EFAD0-B373-4FCB-9DF9-AB959F5614F8";
inline constexpr const char* kTwoPlayerSnapshot = "CB0354EB-ECA7-4719-9881-9B94376E1E07";
inline constexpr const char* kLevelSnapshotPrefix = "D780F192-90A6-49A2-A0A2-B7AE3B898725";  // + level
// The encrypted header of the last finished game appended to the saved games (a plain value,
// already in the encrypted-text form), written with the list.
inline constexpr const char* kLastRecordedGame = "9A4D6E21-C8B3-4F07-A5E9-3B1F7C2D8E64";

// "Play": the game under way, small so that a move writes little: the interrupted games (the
// two snapshot keys above) and the decided game not yet confirmed in the saved games.
inline constexpr const char* kDecidedGame = "B5F0C2D8-3A71-4E96-9C4B-1D8E6F2A7053";
// "Play" also: the one game from a set-up position under way (either mode, any level).
inline constexpr const char* kSetupSnapshot = "1F2C2B53-5083-4171-BBA6-ED2FD7888A32";

inline std::string entryKeyForLevel(const char* prefix, int level) { return prefix + std::to_string(level); }

}  // namespace store
