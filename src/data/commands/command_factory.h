#pragma once
// The fixed table of command class names. Built at static initialisation and
// read-only afterwards, so readers on any thread may use it.
#include <string_view>
#include <vector>

#include "data/commands/command_item.h"

class CommandFactory {
public:
    // A new default row of that class; empty for any other name.
    static CommandPtr Create(std::string_view type);
    static bool IsKnown(std::string_view type);
    // One of the six older formats that the reader converts.
    static bool IsOld(std::string_view type);
    // The nineteen current classes, and the six older ones, in table order.
    static const std::vector<std::string_view>& CurrentTypes();
    static const std::vector<std::string_view>& OldTypes();
};
