/*
 * Looks up and changes a game's tags by exact name, and words a move refusal or a notation for
 * output.
 */
#include "Classes/notation/Pgn.h"

// The first tag of that name wins. The pointer reaches into game.tags, so adding a tag may leave
// it dangling.
const std::string *findTag(const PgnGame &game, std::string_view name) {
  for (const PgnTag &tag : game.tags) {
    if (tag.name == name) return &tag.value;
  }
  return nullptr;
}

void setTag(PgnGame &game, std::string_view name, std::string_view value) {
  for (PgnTag &tag : game.tags) {
    if (tag.name == name) {
      tag.value = value;
      return;
    }
  }
  game.tags.push_back({std::string(name), std::string(value)});
}

std::string describeRefusal(const MoveRefusal &refusal) {
  return "move " + std::to_string(refusal.moveNumber) + (refusal.black ? " (black) " : " (red) ") +
         refusal.text + ": " + moveErrorText(refusal.reason);
}

const char *formatTagValue(Notation notation) {
  switch (notation) {
    case Notation::Chinese: return "Chinese";
    case Notation::Wxf: return "WXF";
    case Notation::Iccs: return "ICCS";
    case Notation::Algebraic: return "Algebraic";
  }
  return "";
}
