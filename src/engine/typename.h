#pragma once
// Names of C++ types as the scene uses them for objects: the full name
// ("State1_0::UStateStack") and the short one ("UStateStack").
#include <string>
#include <string_view>

namespace shell_detail {

template <class T>
constexpr std::string_view RawTypeName() {
    return __PRETTY_FUNCTION__;
}

inline std::string ParseTypeName(std::string_view raw) {
    size_t p = raw.find("T = ");
    if (p == std::string_view::npos) return std::string(raw);
    raw.remove_prefix(p + 4);
    size_t e = raw.find_first_of(";]");
    return std::string(raw.substr(0, e));
}

}  // namespace shell_detail

template <class T>
std::string FullTypeName() {
    static const std::string name = shell_detail::ParseTypeName(shell_detail::RawTypeName<T>());
    return name;
}

inline std::string ShortTypeName(std::string_view full) {
    size_t p = full.rfind("::");
    return std::string(p == std::string_view::npos ? full : full.substr(p + 2));
}

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(FullTypeName<T>());
}
