/*
 * Finds a font file for a family name through fontconfig and opens it with SDL_ttf. Get asks
 * Resolve for the face, which falls back step by step when the family is not installed, then opens
 * that face at the wanted size and weight. Both steps cache their results for the whole run,
 * failures included, so a missing font is searched for and logged once rather than at every text
 * layout.
 */
#include "ui/fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <map>
#include <mutex>
#include <tuple>

#include "engine/log.h"
#include "ui/stage.h"

namespace ui {

namespace {

// The face fontconfig picks for a pattern, and whether its family is the
// one asked for (fontconfig always answers with something).
bool Match(const std::string& pattern, const std::string& wantFamily, FontFace& out) {
    if (!FcInit()) return false;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return false;
    // FcFontMatch expects both substitutions to have been applied to the pattern: first the
    // configured rules, then the defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!m) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(m, FC_INDEX, 0, &index);
        // An empty wantFamily accepts whatever fontconfig answers.
        bool familyOk = wantFamily.empty();
        FcChar8* fam = nullptr;
        std::string firstFamily;
        // A font can carry several family names, for instance in different languages, so each is
        // compared, ignoring case.
        for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
            if (i == 0) firstFamily = reinterpret_cast<const char*>(fam);
            if (!wantFamily.empty() && strcasecmp(reinterpret_cast<const char*>(fam), wantFamily.c_str()) == 0)
                familyOk = true;
        }
        if (familyOk) {
            // The strings belong to m, so they are copied before m is destroyed. On a rejected
            // match out stays untouched, and its empty file name marks failure.
            out.file = reinterpret_cast<const char*>(file);
            out.index = index;
            out.family = firstFamily;
            ok = true;
        }
    }
    FcPatternDestroy(m);
    return ok;
}

// Entries are never erased and map nodes don't move, so the references Resolve returns stay valid.
std::map<std::string, FontFace>& FaceCache() {
    static auto* m = new std::map<std::string, FontFace>();
    return *m;
}

}  // namespace

const FontFace& Fonts::Resolve(const std::string& familyIn) {
    std::string family = familyIn;
    if (family.empty() || family == "default") family = Config::defaultFont;
    auto& cache = FaceCache();
    if (auto it = cache.find(family); it != cache.end()) return it->second;
    FontFace f;
    bool ok = !family.empty() && Match(family, family, f);
    if (!ok) ok = Match(kStandIn, kStandIn, f);
    if (!ok) ok = Match("sans-serif:lang=zh-cn", "", f);
    if (!ok) eng::Log::Error("no font found for \"" + family + "\"");
    return cache.emplace(family, f).first->second;
}

TTF_Font* Fonts::Get(const std::string& family, int size, bool bold) {
    if (size < 1) size = 1;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        eng::Log::Error(std::string("font engine failed: ") + TTF_GetError());
        return nullptr;
    }
    const FontFace& face = Resolve(family);
    if (face.file.empty()) return nullptr;
    static auto* open = new std::map<std::tuple<std::string, int, int, bool>, TTF_Font*>();
    auto key = std::make_tuple(face.file, face.index, size, bold);
    // A hit may be a null pointer from an earlier failed open, which is not tried again.
    if (auto it = open->find(key); it != open->end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(face.file.c_str(), size, face.index);
    if (!f) {
        eng::Log::Error("cannot open font " + face.file + ": " + TTF_GetError());
    } else {
        // Layout sums glyph advances; without kerning the rendered runs match.
        TTF_SetFontKerning(f, 0);
        TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
        // Match does not ask for a weight, so bold is a style SDL_ttf applies to the same face.
        if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    (*open)[key] = f;
    return f;
}

}  // namespace ui
