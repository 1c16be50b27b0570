// The opening book of varnesh-engine: "setoption name OwnBook value true|false" (default true)
// and "setoption name BookFile value <path>" (default the resource data/book, in the resource
// root the program's own search order finds: $VARNESH_RESOURCES, then the folder installed beside
// the executable, then the build's resource folder; platform/base/FileUtils.h).
//
// A search command hands the book to the search through Search.szBookPath, so a book position
// is answered at once with a book move chosen at random by weight, exactly as the game does. The
// random stream is seeded from the clock once per program run, before the first search. Both
// are written only once the previous search has ended (RunSearchSetup), never under it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/engine/search.h"
#include "platform/base/FileUtils.h"
#include "tools/varnesh-engine/uci_dispatch.h"

#ifndef VARNESH_RESOURCE_DIR
#error "VARNESH_RESOURCE_DIR must name the installed Resources folder"
#endif

namespace {

struct BookOptions {
  bool bOwnBook = true;
  std::string strFile;  // empty: the installed book
  bool bSeeded = false;
};

BookOptions &Options() {
  static BookOptions options;
  return options;
}

std::string InstalledBook() {
  return plat::FileUtils::findResourceRoot(plat::FileUtils::executablePath(), std::getenv("VARNESH_RESOURCES"),
                                           VARNESH_RESOURCE_DIR) +
         "data/book";
}

std::string BookPath() {
  const BookOptions &options = Options();
  if (!options.bOwnBook) return "";
  return options.strFile.empty() ? InstalledBook() : options.strFile;
}

bool Readable(const std::string &strPath) {
  FILE *fp = std::fopen(strPath.c_str(), "rb");
  if (fp == nullptr) return false;
  std::fclose(fp);
  return true;
}

// Runs before every search, with no search running: it reads the book path and the stream.
void BeforeSearch() {
  BookOptions &options = Options();
  if (!options.bSeeded) {
    Search.rcRandom.InitRand();
    options.bSeeded = true;
  }
  std::string strPath = BookPath();
  if (strPath.size() >= sizeof(Search.szBookPath)) strPath.clear();  // reported by setoption
  std::memcpy(Search.szBookPath, strPath.c_str(), strPath.size() + 1);
}

void ReportBook() {
  std::string strPath = BookPath();
  if (strPath.empty()) return;
  if (strPath.size() >= sizeof(Search.szBookPath)) {
    uci::SendInfo("book file path longer than " + std::to_string(sizeof(Search.szBookPath) - 1) +
                  " bytes; searching without the book");
  } else if (!Readable(strPath)) {
    uci::SendInfo("book file " + strPath + " cannot be read; searching without the book");
  }
}

void HandleOwnBook(const uci::Tokens &value) {
  if (value.size() == 1 && (value[0] == "true" || value[0] == "false")) {
    Options().bOwnBook = value[0] == "true";
    ReportBook();
  } else {
    uci::SendInfo("OwnBook takes the value true or false");
  }
}

void HandleBookFile(const uci::Tokens &value) {
  std::string strFile;
  for (size_t i = 0; i < value.size(); i++) {
    if (i > 0) strFile += ' ';
    strFile += value[i];
  }
  if (strFile == "<empty>") strFile.clear();
  Options().strFile = strFile;
  ReportBook();
}

void Register() {
  uci::AddOption("OwnBook", "option name OwnBook type check default true", HandleOwnBook);
  uci::AddOption("BookFile", "option name BookFile type string default <empty>", HandleBookFile);
  uci::AddSearchSetup(BeforeSearch);
}

const uci::Registration kRegistration(Register);

}  // namespace
