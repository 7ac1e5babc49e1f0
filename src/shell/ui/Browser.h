#pragma once
// Opens a web page in the desktop's browser: xdg-open started with an
// argument list (never a shell line) when a display exists, else only the
// log. Only http and https addresses are opened: a link comes from text the
// program did not write, and anything else (another scheme, or a text that
// the opener would read as an option) is refused.
#include <string>

class Browser {
public:
    // Whether the address was handed to the opener.
    static bool OpenURL(const std::string& url);
    static bool IsWebAddress(const std::string& url);
};
