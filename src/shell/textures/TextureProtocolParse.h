#pragma once
// The bracketed URL form that shows one cell of a 4 by 4 character sheet:
//   "[cutqtr://][<sheet URL>][<fallback ui:// URL>][<cell index>]"
// The sheet URL is "file:///" + a path, or an http or https address.
#include <string>
#include <string_view>

struct TextureLoaderProtocolModel {
    bool IsProtocol = false;
    std::string ProtocolTitle;  // first part: the scheme
    std::string RealData;       // second part: the sheet's URL
    std::string Data;           // fourth part: the cell index as decimal text
    std::string BackupData;     // third part: the fallback package URL
};

class TextureProtocolParse {
public:
    static constexpr const char* IMG_CUT_QTR = "cutqtr://";
    // The editor package's default character picture.
    static constexpr const char* cuturl = "ui://glvlvwg8sixe2u";
    static constexpr const char* Pattern = "(\\[([\\S\\s]+?)\\])";

    // Bracketed parts are an opening bracket, at least one character, and
    // the first closing bracket after it; more than one part makes the form.
    static TextureLoaderProtocolModel Parse(std::string_view input);
    static std::string Structure(const std::string& realData, const std::string& placeholderData);
    // The form the screens build: "[cutqtr://][file:///<folder><file>][<fallback>][<index>]".
    static std::string CharacterCell(const std::string& folder, const std::string& file, int index,
                                     const std::string& fallback = cuturl);
};
