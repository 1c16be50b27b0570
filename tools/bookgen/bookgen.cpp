// bookgen: writes the opening-book file from the text repertoire.
//
//   bookgen <repertoire.txt> <book>
//
// Refuses (exit status 1, nothing written) when any row of the repertoire is unsound; prints
// the number of positions and records on success.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Classes/engine/pregen.h"
#include "tools/bookgen/repertoire.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bookgen <repertoire.txt> <book>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "bookgen: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();

  PreGenInit();
  bookgen::BuildResult res = bookgen::BuildBook(text.str());
  for (const std::string &e : res.errors) std::fprintf(stderr, "%s: %s\n", argv[1], e.c_str());
  if (!res.errors.empty()) return 1;

  // Written beside the target and renamed, so a failed run never leaves half a book.
  std::string strTmp = std::string(argv[2]) + ".tmp";
  std::string bytes = bookgen::EncodeBook(res.records);
  {
    std::ofstream out(strTmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "bookgen: cannot write %s\n", strTmp.c_str());
      std::remove(strTmp.c_str());
      return 1;
    }
  }
  if (std::rename(strTmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "bookgen: cannot replace %s\n", argv[2]);
    std::remove(strTmp.c_str());
    return 1;
  }
  std::printf("%d positions (%d mirror images left out), %zu records, %zu bytes, deepest ply %d\n",
              res.nPositions, res.nMirrorSkipped, res.records.size(), bytes.size(), res.nMaxPly);
  return 0;
}
