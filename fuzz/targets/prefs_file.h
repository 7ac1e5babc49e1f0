#pragma once
// Fuzz entry for the stored preferences file of the private folder.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "common.h"
#include "engine/paths.h"
#include "engine/prefs.h"

namespace fuzzentry {

// The preferences file: whatever it holds, every getter answers, and a
// change written by the program leaves every other value as it read.
inline void PrefsFile(std::string_view bytes) {
    QuietLog quiet;
    const std::string oldRoot = eng::Paths::PrivateRoot();
    eng::Paths::SetPrivateRoot(Scratch() + "/private");
    PutFile("private/prefs.json", bytes);
    eng::Prefs::Reload();

    std::vector<std::string> keys = {"notice", "Backup", "IsFlat", "DeviceUniqueIdentifierID", ""};
    auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_object())
        for (auto& [k, v] : parsed.items())
            if (keys.size() < 64) keys.push_back(k);
    struct Seen {
        bool has;
        int i;
        float f;
        std::string s;
    };
    auto read = [&] {
        std::vector<Seen> out;
        for (const auto& k : keys)
            out.push_back({eng::Prefs::HasKey(k), eng::Prefs::GetInt(k, -7), eng::Prefs::GetFloat(k, -7.f),
                           eng::Prefs::GetString(k, "none")});
        return out;
    };
    const auto before = read();
    eng::Prefs::SetString("fuzz.written", "x");
    eng::Prefs::Reload();
    const auto after = read();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "fuzz.written") continue;
        const auto &a = before[i], &b = after[i];
        Check(a.has == b.has && a.i == b.i && a.s == b.s && (a.f == b.f || (a.f != a.f && b.f != b.f)),
              "preference \"" + keys[i] + "\" changed when another was written");
    }
    Check(eng::Prefs::GetString("fuzz.written") == "x", "a written preference did not read back");
    eng::Paths::SetPrivateRoot(oldRoot);
    eng::Prefs::Reload();
}

}  // namespace fuzzentry
