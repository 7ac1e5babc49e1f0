// The one source compiled per fuzz binary: its target's name. Everything else
// (fuzz_main.cpp and the readers it instantiates) is compiled once per layer.
#include "target_name.h"

extern const char kFuzzTargetName[] = QUILLORA_FUZZ_TARGET;
