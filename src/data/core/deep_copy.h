#pragma once
// Independent copies of records. Every record here copies deeply by value
// (command rows sit behind DeepPtr, whose copy clones), so both ways of the
// editors collapse to the copy constructor: editing a copy never changes the
// source, and every element keeps its own dynamic class.
#include <memory>
#include <optional>

#include "data/commands/command_item.h"

class DeepCopy {
public:
    DeepCopy() = default;

    template <class T>
    static T DeepClone(const T& obj) { return obj; }
    // A row reached through its base keeps its class.
    static CommandPtr DeepClone(const CommandItemModel& obj) { return CommandPtr(obj.Clone()); }

    // The member-by-member copy (map-list entries, pages); absent gives absent.
    template <class T>
    static T CopyOjbect(const T& obj) { return obj; }
    template <class T>
    static std::optional<T> CopyOjbect(const std::optional<T>& obj) { return obj; }
};
