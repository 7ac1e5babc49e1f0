#pragma once
// Limits, tables, run-mode flags and every path the program uses. Paths are
// composed on each call from ProjectPath, the storage root and the private
// folder, so changing ProjectPath moves every project path at once.
//
// Code off the main thread must not read ProjectPath or isGame: it is handed
// explicit folders instead.
#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <utility>

#include "engine/math.h"

class Config {
public:
    Config() = default;

    // ---- constants ----
    static constexpr int MinJVar = 0;
    static constexpr int MinInputVar = 1;
    static constexpr int MaxInputVar = 9999;
    static constexpr int MinInputTimer = 1;
    static constexpr int MaxInputTimer = 9999;
    static constexpr int MaxJudgeVar = 9999999;
    static constexpr int MinJudgeVar = -9999999;
    static constexpr int MaxGoldVar = 99999;
    static constexpr int MapMinWidth = 10;
    static constexpr int MapMinHeight = 10;
    static constexpr int MapMaxWidth = 96;
    static constexpr int MapMaxHeight = 96;
    static constexpr int ImgMaxWidth = 1000;
    static constexpr int ImgMaxHeight = 1000;
    static constexpr int NoMax = 100;
    static constexpr int MaxMapCount = 1000;
    static constexpr int CommonEventStarID = 10000;
    static constexpr int EventLayer = 3;
    static constexpr int TilePixelWidth = 32;
    static constexpr int TileSceneWidth = 1;
    static constexpr std::string_view DataVersion = "1.3";

    // ---- tables ----
    static constexpr std::array<float, 5> MoveFrequency{4.f, 3.f, 1.5f, 0.8f, 0.2f};
    static constexpr std::array<int, 5> MoveSpeed{1, 2, 3, 4, 5};
    static constexpr int DefaultCameraSize = 9;
    static constexpr eng::Vec3 EventPosOffset{0.5f, -0.5f, -0.9f};
    static constexpr eng::Vec2 CharPivot{0.5f, 0.2f};
    static constexpr std::array<int, 3> MapLayerDepth{0, -1, -2};
    static constexpr float YZscale = 0.1f;
    static constexpr int TopZ = -9;
    static constexpr int EvDepthEdit = -18;
    // Picture anchor i is (0.5 * (i mod 3), 0.5 * (i div 3)).
    static constexpr std::array<eng::Vec2, 9> pivot{{{0, 0}, {0.5f, 0}, {1, 0},
                                                     {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f},
                                                     {0, 1}, {0.5f, 1}, {1, 1}}};
    static constexpr std::array<eng::Color, 8> colorlist{{{1, 0.5f, 0, 1},
                                                          {1, 0.92156863f, 0.015686275f, 1},
                                                          {0, 1, 0, 1},
                                                          {0, 1, 1, 1},
                                                          {0, 0, 1, 1},
                                                          {1, 0, 1, 1},
                                                          {1, 0, 0, 1},
                                                          {0, 0, 0, 1}}};
    static constexpr std::array<eng::Color, 13> brushColor{{{1, 0, 0, 1},
                                                            {0.945f, 0.376f, 0.121f, 1},
                                                            {1, 0.752f, 0, 1},
                                                            {0.439f, 0.803f, 0.384f, 1},
                                                            {0.078f, 0.764f, 0.603f, 1},
                                                            {0.102f, 0.827f, 0.937f, 1},
                                                            {0.105f, 0.627f, 0.937f, 1},
                                                            {0.262f, 0.372f, 0.764f, 1},
                                                            {0.361f, 0.255f, 0.627f, 1},
                                                            {0.753f, 0.31f, 0.725f, 1},
                                                            {0.5f, 0.5f, 0.5f, 1},
                                                            {0, 0, 0, 1},
                                                            {1, 1, 1, 1}}};
    static constexpr std::array<eng::Color, 5> attrColor{{{1, 0, 0, 1},
                                                          {0, 1, 0, 1},
                                                          {1, 0.92156863f, 0.015686275f, 1},
                                                          {0, 0, 1, 1},
                                                          {0, 1, 1, 1}}};
    static constexpr std::array<std::string_view, 2> imageExt{".png", ".jpg"};
    static constexpr std::array<std::string_view, 3> audioExt{".mp3", ".wav", ".ogg"};
    static constexpr std::string_view IconRelatePath = "/icon/icon.png";

    // ---- run mode ----
    static inline std::atomic<bool> isGame{true};
    static inline bool isDebug = false;
    static inline bool isLand = false;
    // Folder of the open project, without a trailing "/"; empty in a game.
    static inline std::string ProjectPath;
    // File of the map open in the map editor.
    static inline std::string MapPath;

    // The application's product name and version (set from the package at
    // start-up).
    static inline std::string AppName = "Quillora";
    static inline std::string Version = "1.0.0";

    // ---- roots ----
    // Storage root on shared storage, ending with "/" ("/mnt/sdcard/Quillora/"
    // on the phone).
    static std::string RootPath();
    // The package assets' path followed by "/NewProject".
    static std::string NewProject();
    // Base of the online pages: the "SiteURL" setting followed by
    // "/quillora"; empty while the setting is empty (online pages off).
    static std::string RootURL();

    // ---- paths (P private folder, R storage root, J ProjectPath) ----
    static std::string ProjectListPath();
    static std::string PaintFolder();
    static std::string PaintEventFolder();
    static std::string PaintTilesetFolder();
    static std::string NewPListPath();
    static std::string ZipCacheFolder();
    static std::string ReleaseZipPath();
    static std::string ReleasePath();
    static std::string CacheFolder();
    static std::string SaveLibFolder();
    static std::string SavePath();
    static std::string StatisticsPath();
    static std::string DataLibFolder();
    static std::string SystemPath();
    static std::string MapListPath();
    static std::string TilesPath();
    static std::string CommonEvPath();
    static std::string RolesPath();
    static std::string GoodsPath();
    static std::string WeaponPath();
    static std::string ArmorPath();
    static std::string CareerPath();
    static std::string EnemyPath();
    static std::string AnimationPath();
    static std::string DataVersionPath();
    static std::string ImageLibFolder();
    static std::string CharacterLibFolder();
    static std::string AnimationLibFolder();
    static std::string TilesetLibFolder();
    static std::string ParallaxLibFolder();
    static std::string TitleLibFolder();
    static std::string OverLibFolder();
    static std::string PictureLibFolder();
    static std::string ItemIconFolder();
    static std::string ItemIconPath();
    static std::string SkinPath();
    static std::string IconFolder();
    static std::string AudioLibFolder();
    static std::string AudioBGMLibFolder();
    static std::string AudioEnvLibFolder();
    static std::string AudioEffLibFolder();
    static std::string SplashFolder();
    static std::string SplashPath();

    static std::string MateralURL();
    static std::string HelpURL();
    static std::string TalkURL();
    static std::string ProjectURL();
    static std::string UpdateURL();
    static std::string NoticeURL();

    // A new array each call: {2, 5, 9} in landscape, else {4, 9, 14}.
    static std::array<int, 3> CameraScaleLevel();

    // Stored preferences "notice" (default "0.0.0") and "Backup" (default 1).
    static std::string Notice();
    static void SetNotice(const std::string& v);
    static int Backup();
    static void SetBackup(int v);

    // A loadable address: the package assets' path in a game, else
    // "file:///", followed by root and path.
    static std::string GetRightPath(const std::string& path, const std::string& root);
};
