#include "Classes/engine/preeval.h"

PreEvalStruct PreEval;
PreEvalStructEx PreEvalEx;
