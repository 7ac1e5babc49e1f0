#pragma once
// The fuzz target a binary runs ("map", "config", ...), defined by its
// target_name.cpp from QUILLORA_FUZZ_TARGET.
extern const char kFuzzTargetName[];
