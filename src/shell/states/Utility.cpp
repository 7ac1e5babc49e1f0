/*
 * Two ASCII character tests on strings: the first passes letters and dots and the empty string,
 * the second rejects it.
 */
#include "shell/states/StateManager.h"

bool Utility::isLegalNumber(const std::string& str) {
    for (char c : str) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool Utility::firstIsNumber(const std::string& str) { return !str.empty() && str[0] >= '0' && str[0] <= '9'; }
