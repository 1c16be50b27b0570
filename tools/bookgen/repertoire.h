// Builds opening-book records from the text repertoire (see repertoire.txt for the format).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/engine/book.h"

struct PositionStruct;

namespace bookgen {

struct BuildResult {
  std::vector<BookStruct> records;  // sorted by dwLock, each position's moves heaviest first
  int nPositions = 0;               // positions stored
  int nMirrorSkipped = 0;           // rows whose mirror image was stored already
  int nMaxPly = 0;                  // deepest stored position
  std::vector<std::string> errors;  // "line N: ..." for every refused row; empty when sound
};

// Reads the repertoire text. Every row is replayed from the start position with the engine's
// rules; a row with an unknown or illegal move, a weight outside 1..65535, a position listed twice
// or two positions sharing one lock is refused with a message. PreGenInit must have run.
BuildResult BuildBook(const std::string &strText);

// The records as the book file's bytes: 8 bytes each, little-endian.
std::string EncodeBook(const std::vector<BookStruct> &records);

}  // namespace bookgen
