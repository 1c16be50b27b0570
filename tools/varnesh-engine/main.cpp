// varnesh-engine: the engine's command line, speaking UCI on standard input and output.
//
// Input is read byte by byte into lines of at most kMaxLine bytes; a longer line is consumed
// to its end and answered with one "info string" line, as is a line with bytes that are not
// text. Every output line is flushed, so the program can be driven through pipes.
#include <cstdio>
#include <string>

#include "Classes/engine/pregen.h"
#include "tools/varnesh-engine/uci_dispatch.h"

namespace {

constexpr size_t kMaxLine = 64 * 1024;

enum class LineStatus { kOk, kTooLong, kEnd };

// Reads one line without its "\n" (and a "\r" before it). kEnd at the end of input with
// nothing read.
LineStatus ReadLine(std::FILE *fp, std::string &strLine) {
  strLine.clear();
  bool bAny = false, bTooLong = false;
  for (;;) {
    int ch = std::getc(fp);
    if (ch == EOF) {
      if (!bAny) return LineStatus::kEnd;
      break;
    }
    bAny = true;
    if (ch == '\n') break;
    if (strLine.size() < kMaxLine) {
      strLine += static_cast<char>(ch);
    } else {
      bTooLong = true;
    }
  }
  if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
  return bTooLong ? LineStatus::kTooLong : LineStatus::kOk;
}

bool IsText(const std::string &strLine) {
  for (unsigned char ch : strLine) {
    if ((ch < 0x20 && ch != '\t') || ch >= 0x7F) return false;
  }
  return true;
}

}  // namespace

int main() {
  PreGenInit();
  uci::CurrentSession();  // the start position
  std::string strLine;
  for (;;) {
    LineStatus status = ReadLine(stdin, strLine);
    if (status == LineStatus::kEnd) break;
    if (status == LineStatus::kTooLong) {
      uci::SendInfo("line longer than " + std::to_string(kMaxLine) + " bytes, ignored");
    } else if (!IsText(strLine)) {
      uci::SendInfo("line with bytes that are not text, ignored");
    } else {
      uci::Dispatch(strLine);
      if (uci::CurrentSession().bQuit) break;
    }
  }
  uci::Shutdown();
  return 0;
}
