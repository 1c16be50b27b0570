// The command table of varnesh-engine.
//
// To add a command, write a file of your own in this folder (it joins the build by itself)
// with a registration function and a namespace-scope registration object:
//
//   namespace {
//   void Register() {
//     uci::AddCommand("stop", [](const uci::Tokens &args) { ... });
//     uci::AddGoMode("depth", [](const uci::Tokens &args) { ... });  // "go depth 6"
//     uci::AddOption("OwnBook", "option name OwnBook type check default true",
//                    [](const uci::Tokens &value) { ... });          // "setoption name OwnBook value false"
//   }
//   const uci::Registration kRegistration(Register);
//   }  // namespace
//
// Handlers run on the main thread, one line at a time; a long job (a search) starts a thread
// of its own so that "isready" and "stop" are still read. Print only through uci::Send.
#include "tools/varnesh-engine/uci_dispatch.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace uci {

namespace {

using HandlerMap = std::map<std::string, Handler, std::less<>>;

struct Table {
  HandlerMap commands;
  HandlerMap goModes;
  struct Option {
    std::string strDeclaration;
    Handler fn;
  };
  std::map<std::string, Option, std::less<>> options;
  std::vector<std::function<void()>> shutdownHooks;
  std::vector<std::function<void()>> searchSetups;
  bool bShutDown = false;
};

// Built on first use, so registrations from other files' static objects always find it.
Table &GetTable() {
  static Table table;
  return table;
}

std::mutex &OutputMutex() {
  static std::mutex mtx;
  return mtx;
}

// Keeps a bad word short and printable in a reply.
std::string Quote(std::string_view str) {
  std::string strOut;
  for (char ch : str.substr(0, 32)) {
    strOut += (ch >= 0x20 && ch < 0x7F) ? ch : '?';
  }
  if (str.size() > 32) strOut += "...";
  return strOut;
}

// Runs the handler that words[0] names with the words after it; one info line when none does.
void RunNamed(const HandlerMap &handlers, const Tokens &words, const char *szKind) {
  auto it = handlers.find(words[0]);
  if (it == handlers.end()) {
    SendInfo(std::string("unknown ") + szKind + ": " + Quote(words[0]));
    return;
  }
  it->second(Tokens(words.begin() + 1, words.end()));
}

}  // namespace

Session &CurrentSession() {
  static Session *lpSession = [] {
    Session *lp = new Session;  // lives for the whole program; threads may read it at exit
    lp->pos.FromFen(cszStartFen);
    return lp;
  }();
  return *lpSession;
}

void AddCommand(const std::string &strName, Handler fn) { GetTable().commands[strName] = fn; }
void AddGoMode(const std::string &strName, Handler fn) { GetTable().goModes[strName] = fn; }
void AddOption(const std::string &strName, const std::string &strDeclaration, Handler fn) {
  GetTable().options[strName] = Table::Option{strDeclaration, fn};
}
void AddShutdownHook(std::function<void()> fn) { GetTable().shutdownHooks.push_back(fn); }
void AddSearchSetup(std::function<void()> fn) { GetTable().searchSetups.push_back(fn); }
void RunSearchSetup() {
  for (auto &fn : GetTable().searchSetups) fn();
}

void Send(const std::string &strLine) {
  std::lock_guard<std::mutex> lock(OutputMutex());
  std::fwrite(strLine.data(), 1, strLine.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void SendInfo(const std::string &strText) { Send("info string " + strText); }

Tokens Split(std::string_view strLine) {
  Tokens tokens;
  size_t i = 0;
  while (i < strLine.size()) {
    while (i < strLine.size() && (strLine[i] == ' ' || strLine[i] == '\t')) i++;
    size_t j = i;
    while (j < strLine.size() && strLine[j] != ' ' && strLine[j] != '\t') j++;
    if (j > i) tokens.push_back(strLine.substr(i, j - i));
    i = j;
  }
  return tokens;
}

namespace {

void HandleGo(const Tokens &args) {
  if (args.empty()) {
    SendInfo("go needs a mode, e.g. \"go perft 3\"");
    return;
  }
  RunNamed(GetTable().goModes, args, "go mode");
}

void HandleSetOption(const Tokens &args) {
  // setoption name <name> [value <words...>]
  if (args.size() < 2 || args[0] != "name") {
    SendInfo("setoption needs \"name <option>\"");
    return;
  }
  size_t nValue = 2;
  while (nValue < args.size() && args[nValue] != "value") nValue++;
  std::string strName;
  for (size_t i = 1; i < nValue; i++) {
    if (i > 1) strName += ' ';
    strName += args[i];
  }
  const Table &table = GetTable();
  auto it = table.options.find(strName);
  if (it == table.options.end()) {
    SendInfo("unknown option: " + Quote(strName));
    return;
  }
  Tokens value;
  if (nValue < args.size()) value.assign(args.begin() + nValue + 1, args.end());
  it->second.fn(value);
}

void HandleUci(const Tokens &) {
  Send("id name Varnesh");
  Send("id author the Varnesh developers");
  for (const auto &option : GetTable().options) Send(option.second.strDeclaration);
  Send("uciok");
}

void RegisterBasics() {
  AddCommand("uci", HandleUci);
  AddCommand("isready", [](const Tokens &) { Send("readyok"); });
  AddCommand("quit", [](const Tokens &) { CurrentSession().bQuit = true; });
  AddCommand("go", HandleGo);
  AddCommand("setoption", HandleSetOption);
}

const Registration kRegistration(RegisterBasics);

}  // namespace

void Dispatch(std::string_view strLine) {
  Tokens tokens = Split(strLine);
  if (tokens.empty()) {
    SendInfo("empty line");
    return;
  }
  RunNamed(GetTable().commands, tokens, "command");
}

void Shutdown() {
  Table &table = GetTable();
  if (table.bShutDown) return;
  table.bShutDown = true;
  for (auto &fn : table.shutdownHooks) fn();
}

}  // namespace uci
