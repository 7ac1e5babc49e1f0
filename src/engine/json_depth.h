#pragma once
// Nesting depth of JSON text, measured before parsing: the library's parser
// takes any depth, but every later walk of the tree (writing it out,
// comparing, copying) recurses, so readers of outside files refuse text
// nested deeper than their formats need.
#include <string_view>

namespace eng {

// Deepest nesting of arrays and objects in text (brackets inside strings do
// not count), stopping as soon as it exceeds limit. Text that is not JSON
// gives some depth too; the parser rejects it afterwards.
int JsonNestingDepth(std::string_view text, int limit);

}  // namespace eng
