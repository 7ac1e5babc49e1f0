#pragma once
// Stored preferences: one JSON file ("prefs.json") in the private folder,
// rewritten atomically on every change.
#include <string>

namespace eng {

class Prefs {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int v);
    static void SetFloat(const std::string& key, float v);
    static void SetString(const std::string& key, const std::string& v);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Drops the in-memory copy; the next access reads the file of the
    // current private folder again.
    static void Reload();
    static std::string FilePath();
};

}  // namespace eng
