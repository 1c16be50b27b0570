// Runs varnesh-engine (the path in VARNESH_ENGINE) as a separate program, the way another program
// drives it: the text goes to its standard input, after a line that turns its opening book off, and
// its output comes back as lines. The engine must exit cleanly.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> RunEngineWithoutBook(const std::string &strInput) {
  char szPath[] = "/tmp/varnesh-engine-input-XXXXXX";
  int fd = mkstemp(szPath);
  EXPECT_GE(fd, 0);
  close(fd);
  std::ofstream(szPath) << "setoption name OwnBook value false\n" << strInput;
  std::string strCmd = "'" VARNESH_ENGINE "' < '" + std::string(szPath) + "'";
  std::vector<std::string> lines;
  FILE *fp = popen(strCmd.c_str(), "r");
  if (fp != nullptr) {
    char sz[8192];
    while (std::fgets(sz, sizeof(sz), fp) != nullptr) {
      std::string s(sz);
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      lines.push_back(s);
    }
    EXPECT_EQ(pclose(fp), 0) << "the engine must exit cleanly";
  }
  std::remove(szPath);
  return lines;
}
