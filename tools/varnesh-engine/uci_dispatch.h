// The UCI command table of varnesh-engine, its shared session and its output.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/engine/position.h"

namespace uci {

using Tokens = std::vector<std::string_view>;

// A handler gets the words of its line after the command word (or after "go <word>").
using Handler = std::function<void(const Tokens &args)>;

// The session every command works on: the current position (set by "position").
struct Session {
  PositionStruct pos;
  bool bQuit = false;  // set by "quit"; the main loop stops after the line
};
Session &CurrentSession();

// Registration; use a namespace-scope `const uci::Registration` object (see uci_dispatch.cpp).
void AddCommand(const std::string &strName, Handler fn);
// "go <strName> ...": handlers for the first word after "go" ("perft", "depth", ...).
void AddGoMode(const std::string &strName, Handler fn);
// "setoption name <strName> [value <v>]": fn gets the words after "value" (maybe none).
// strDeclaration is the "option name ..." line that "uci" prints.
void AddOption(const std::string &strName, const std::string &strDeclaration, Handler fn);
// Called once before the program ends (by "quit" or at the end of input), in order of adding.
void AddShutdownHook(std::function<void()> fn);
// Called by RunSearchSetup, in order of adding (e.g. to hand option values to the search).
void AddSearchSetup(std::function<void()> fn);
// Run by a command that starts a search, after any earlier search has ended and before the new
// one begins: the search record may be written only while no search runs.
void RunSearchSetup();

struct Registration {
  explicit Registration(void (*fnRegister)()) { fnRegister(); }
};

// Handles one line of input (no line break). Unknown or malformed input gets one
// "info string ..." line.
void Dispatch(std::string_view strLine);
void Shutdown();

// Writes one line to standard output and flushes it; safe from any thread.
void Send(const std::string &strLine);
void SendInfo(const std::string &strText);  // "info string <text>"

// Splits on spaces and tabs.
Tokens Split(std::string_view strLine);

}  // namespace uci
