// The evaluation's pre-evaluated tables as bytes, to tell which position they were built for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Classes/engine/preeval.h"

inline std::vector<uint8_t> EvalTables() {
  std::vector<uint8_t> bytes(sizeof(PreEval) + offsetof(PreEvalStructEx, ucPopCnt16));
  std::memcpy(bytes.data(), &PreEval, sizeof(PreEval));
  std::memcpy(bytes.data() + sizeof(PreEval), &PreEvalEx, offsetof(PreEvalStructEx, ucPopCnt16));
  return bytes;
}
