// Runs varnesh-engine (the path in VARNESH_ENGINE) as a separate program, the way another program
// drives it: the text goes to its standard input, after a line that turns its opening book off, and
// its output comes back as lines. The engine must exit cleanly.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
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

// varnesh-engine (the path in VARNESH_ENGINE) driven one line at a time, for exchanges whose
// answers depend on what was said before (a ponder and its ponderhit, searches one after another):
// the book is off, each line is sent at once, and lines are read back as they come.
class EnginePipe {
 public:
  EnginePipe() {
    int fdIn[2], fdOut[2];
    if (pipe(fdIn) != 0 || pipe(fdOut) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fdIn[0], 0);
      dup2(fdOut[1], 1);
      close(fdIn[1]);
      close(fdOut[0]);
      execl(VARNESH_ENGINE, VARNESH_ENGINE, static_cast<char *>(nullptr));
      _exit(127);
    }
    close(fdIn[0]);
    close(fdOut[1]);
    fdWrite_ = fdIn[1];
    fdRead_ = fdOut[0];
    Send("setoption name OwnBook value false");
  }
  ~EnginePipe() {
    if (pid_ <= 0) return;
    Send("quit");
    close(fdWrite_);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(fdRead_);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the engine must exit cleanly";
  }
  void Send(const std::string &strLine) {
    std::string str = strLine + "\n";
    EXPECT_EQ(write(fdWrite_, str.data(), str.size()), static_cast<ssize_t>(str.size()));
  }
  // The next line, or false when none comes within nTimeoutMs.
  bool ReadLine(std::string &strLine, int nTimeoutMs) {
    for (;;) {
      size_t nEol = buffer_.find('\n');
      if (nEol != std::string::npos) {
        strLine = buffer_.substr(0, nEol);
        buffer_.erase(0, nEol + 1);
        return true;
      }
      pollfd pfd{fdRead_, POLLIN, 0};
      if (poll(&pfd, 1, nTimeoutMs) <= 0) return false;
      char sz[4096];
      ssize_t n = read(fdRead_, sz, sizeof(sz));
      if (n <= 0) return false;
      buffer_.append(sz, static_cast<size_t>(n));
    }
  }
  // Lines up to and including the first that starts with strPrefix (a generous bound: a hang
  // guard); lines read are appended to lpLines when given.
  std::string WaitFor(const std::string &strPrefix, std::vector<std::string> *lpLines = nullptr,
                      int nTimeoutMs = 120000) {
    std::string strLine;
    while (ReadLine(strLine, nTimeoutMs)) {
      if (lpLines != nullptr) lpLines->push_back(strLine);
      if (strLine.rfind(strPrefix, 0) == 0) return strLine;
    }
    ADD_FAILURE() << "no line starting with \"" << strPrefix << "\"";
    return "";
  }

 private:
  pid_t pid_ = -1;
  int fdWrite_ = -1, fdRead_ = -1;
  std::string buffer_;
};
