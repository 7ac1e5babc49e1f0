/*
 * Composes the program's file paths and online addresses by joining strings, and wraps two stored
 * preferences. Paths start from the shared root, the private root or ProjectPath, and larger ones
 * are built from the folder functions, so changing a folder here moves everything below it. Folder
 * functions end with "/", which lets a file name be appended directly. ProjectPath is read at each
 * call, so it must be set before a project path is asked for, and a string obtained earlier does
 * not follow a later change.
 */
#include "data/config.h"

#include "engine/paths.h"
#include "engine/prefs.h"

std::string Config::RootPath() { return eng::Paths::SharedRoot() + "/Quillora/"; }
std::string Config::NewProject() { return eng::Paths::AssetsRoot() + "/NewProject"; }

std::string Config::RootURL() {
    // Trailing slashes are cut before the empty test, so a setting made up of slashes alone counts
    // as unset. A setting without "://" gets the https scheme, while one that names a scheme keeps
    // it.
    std::string site = eng::Prefs::GetString("SiteURL", "");
    while (!site.empty() && site.back() == '/') site.pop_back();
    if (site.empty()) return "";
    if (site.find("://") == std::string::npos) site = "https://" + site;
    return site + "/quillora";
}

namespace {
std::string P() { return eng::Paths::PrivateRoot(); }
// ProjectPath has no trailing slash, so the paths below add "/" themselves. An empty ProjectPath
// gives "/data/" for DataLibFolder, a form that can follow the assets root directly.
std::string J() { return Config::ProjectPath; }
std::string Url(const char* page) {
    std::string root = Config::RootURL();
    // Keeps an unset site visible as an empty address; joining regardless would give a bare
    // "/help".
    return root.empty() ? std::string() : root + page;
}
}  // namespace

std::string Config::ProjectListPath() { return RootPath() + "projectlist.json"; }
std::string Config::PaintFolder() { return RootPath() + "Painting/"; }
std::string Config::PaintEventFolder() { return RootPath() + "Painting/Char/"; }
std::string Config::PaintTilesetFolder() { return RootPath() + "Painting/Tile/"; }
std::string Config::NewPListPath() { return P() + "/projectlist"; }
std::string Config::ZipCacheFolder() { return P() + "/cachezip/"; }
// The release archive and the release folder both lie inside the zip cache folder, so removing
// that folder removes them too.
std::string Config::ReleaseZipPath() { return ZipCacheFolder() + "release.zip"; }
std::string Config::ReleasePath() { return ZipCacheFolder() + "release/"; }
std::string Config::CacheFolder() { return P() + "/caches/"; }
std::string Config::SaveLibFolder() { return P() + "/save/"; }
std::string Config::SavePath() { return SaveLibFolder() + "save.json"; }
std::string Config::StatisticsPath() { return P() + "/statis.data"; }
std::string Config::DataLibFolder() { return J() + "/data/"; }
std::string Config::SystemPath() { return DataLibFolder() + "system.json"; }
std::string Config::MapListPath() { return DataLibFolder() + "mapinfos.json"; }
std::string Config::TilesPath() { return DataLibFolder() + "tilesets.json"; }
std::string Config::CommonEvPath() { return DataLibFolder() + "commonevent.json"; }
std::string Config::RolesPath() { return DataLibFolder() + "rolelist.json"; }
std::string Config::GoodsPath() { return DataLibFolder() + "items.json"; }
std::string Config::WeaponPath() { return DataLibFolder() + "weapons.json"; }
std::string Config::ArmorPath() { return DataLibFolder() + "armors.json"; }
std::string Config::CareerPath() { return DataLibFolder() + "careers.json"; }
std::string Config::EnemyPath() { return DataLibFolder() + "enemies.json"; }
std::string Config::AnimationPath() { return DataLibFolder() + "animations.json"; }
std::string Config::DataVersionPath() { return DataLibFolder() + "version.json"; }
std::string Config::ImageLibFolder() { return J() + "/image/"; }
std::string Config::CharacterLibFolder() { return ImageLibFolder() + "character/"; }
std::string Config::AnimationLibFolder() { return ImageLibFolder() + "animation/"; }
std::string Config::TilesetLibFolder() { return ImageLibFolder() + "tileset/"; }
std::string Config::ParallaxLibFolder() { return ImageLibFolder() + "parallax/"; }
std::string Config::TitleLibFolder() { return ImageLibFolder() + "title/"; }
std::string Config::OverLibFolder() { return ImageLibFolder() + "over/"; }
std::string Config::PictureLibFolder() { return ImageLibFolder() + "picture/"; }
std::string Config::ItemIconFolder() { return ImageLibFolder() + "system/"; }
std::string Config::ItemIconPath() { return ImageLibFolder() + "system/IconSet.png"; }
std::string Config::SkinPath() { return ImageLibFolder() + "system/Skin.png"; }
std::string Config::IconFolder() { return J() + "/icon/"; }
std::string Config::AudioLibFolder() { return J() + "/audio/"; }
std::string Config::AudioBGMLibFolder() { return AudioLibFolder() + "BGM/"; }
std::string Config::AudioEnvLibFolder() { return AudioLibFolder() + "ENV/"; }
std::string Config::AudioEffLibFolder() { return AudioLibFolder() + "SE/"; }
std::string Config::SplashFolder() { return J() + "/splash/"; }
std::string Config::SplashPath() { return J() + "/splash/splash.png"; }

std::string Config::MateralURL() { return Url("/materal"); }
std::string Config::HelpURL() { return Url("/help"); }
std::string Config::TalkURL() { return Url("/talk"); }
std::string Config::ProjectURL() { return Url("/project"); }
std::string Config::UpdateURL() { return Url("/version"); }
std::string Config::NoticeURL() { return Url("/notice"); }

std::array<int, 3> Config::CameraScaleLevel() {
    // isLand is read at each call, so levels fetched before it changes have to be fetched again.
    if (isLand) return {2, 5, 9};
    return {4, 9, 14};
}

// Getter and setter must use the same key, and renaming it would leave values already stored under
// the old one unread.
std::string Config::Notice() { return eng::Prefs::GetString("notice", "0.0.0"); }
void Config::SetNotice(const std::string& v) { eng::Prefs::SetString("notice", v); }
int Config::Backup() { return eng::Prefs::GetInt("Backup", 1); }
void Config::SetBackup(int v) { eng::Prefs::SetInt("Backup", v); }

std::string Config::GetRightPath(const std::string& path, const std::string& root) {
    // The result puts root before path, the reverse of the parameter order. In a game, path
    // "a.png" with root "/image/title/" gives the assets root followed by "/image/title/a.png". No
    // separator is added between the two, so root has to end with "/" unless path starts with one.
    if (isGame) return eng::Paths::AssetsRoot() + root + path;
    return "file:///" + root + path;
}
