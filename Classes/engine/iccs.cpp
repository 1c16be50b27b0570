/*
 * Converts moves between text and move codes by offsetting files and ranks to board coordinates.
 */
#include "Classes/engine/iccs.h"

#include "Classes/engine/pregen.h"

int IccsToMove(std::string_view str) {
  if (str.size() != 4) return 0;
  for (int i = 0; i < 4; i += 2) {
    if (str[i] < 'a' || str[i] > 'i' || str[i + 1] < '0' || str[i + 1] > '9') return 0;
  }
  // Text ranks run against y: "h2" gives x = 7 + 3 and y = 12 - 2, both 10.
  int sqSrc = COORD_XY(str[0] - 'a' + 3, 12 - (str[1] - '0'));
  int sqDst = COORD_XY(str[2] - 'a' + 3, 12 - (str[3] - '0'));
  return MOVE(sqSrc, sqDst);
}

// mv is not checked: off-board squares yield characters outside a-i and 0-9.
std::string MoveToIccs(int mv) {
  std::string str(4, ' ');
  str[0] = static_cast<char>('a' + FILE_X(SRC(mv)) - 3);
  str[1] = static_cast<char>('0' + 12 - RANK_Y(SRC(mv)));
  str[2] = static_cast<char>('a' + FILE_X(DST(mv)) - 3);
  str[3] = static_cast<char>('0' + 12 - RANK_Y(DST(mv)));
  return str;
}
