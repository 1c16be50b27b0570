// The words of a game file's refusal in the language of the screens: the notation floor says
// why a file or a move was refused in English for the logs and the command line; a player reads
// the same reason in the words of the string tables.
#pragma once

#include <string>

#include "Classes/notation/Pgn.h"

// Why the file as a whole was refused (its kind); the reader's own line for a kind without
// words of its own.
std::string fileRefusalWords(const PgnFile& file);
// "move 12 (black) 马８进７: illegal" in the screens' words: the move's number, the side, the
// move as written and why it did not read.
std::string moveRefusalWords(const MoveRefusal& refusal);
// Why a game's start position (its FEN tag) was refused: what is wrong with the position, in the
// words of the position editor, or that it does not read at all.
std::string startRefusalWords(const PgnGame& game);
// What the reader noted of a game (a comment never closed, a damaged tag line, ...): the first
// such thing, which is what the rest follows from; the reader's own line when it noted no kind.
std::string gameProblemWords(const PgnGame& game);
