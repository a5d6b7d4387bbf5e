/*
 * Checks how the program's paths are derived: the executable name and daemon path from the
 * executable's location, the help, skin and package folders from the data root, and the per-user
 * files from the user data folder, and also how the data root is searched for.
 */
#include "app/app_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace tarnel {
namespace {

TEST(AppPaths, BuiltFromTheDataRootAndTheUserFolder) {
    AppPaths p = BuildAppPaths("/opt/tarnel/bin/tarnel", "/opt/tarnel/share/tarnel");
    EXPECT_EQ(p.exeFileName, "tarnel");
    EXPECT_EQ(p.exeDir, "/opt/tarnel/share/tarnel/");
    EXPECT_EQ(p.helpDir, "/opt/tarnel/share/tarnel/Help/");
    EXPECT_EQ(p.skinMainIni, "/opt/tarnel/share/tarnel/Skins/Main.ini");
    EXPECT_EQ(p.skinDir, "/opt/tarnel/share/tarnel/Skins/");
    EXPECT_EQ(p.lightTemplatePrefix, "/opt/tarnel/share/tarnel/Skins/UserDengColor_");
    EXPECT_EQ(p.magicFnSkinDir, "/opt/tarnel/share/tarnel/Skins/");
    EXPECT_EQ(p.packageDir, "/opt/tarnel/share/tarnel/Package");
#ifndef _WIN32
    EXPECT_EQ(p.daemonPath, "/opt/tarnel/bin/Osvrik");
#endif
    // The user folder stays empty until SetUserDataPaths is called with the base data folder.
    EXPECT_TRUE(p.userDataDir.empty());

    SetUserDataPaths(p, "/home/u/.local/share");
    EXPECT_EQ(p.userDataDir, "/home/u/.local/share/Vornak_TX48RGB");
    EXPECT_EQ(p.userSettingsIni, "/home/u/.local/share/Vornak_TX48RGB/wskb.ini");
    EXPECT_EQ(p.userLightPrefix, "/home/u/.local/share/Vornak_TX48RGB/UserDengColor_");
}

TEST(AppPaths, DataRootIsTheFirstFolderHoldingSkins) {
    namespace fs = std::filesystem;
    // A fresh folder under the system temp directory, named by the clock so that runs do not
    // collide; it is removed at the end.
    fs::path dir = fs::temp_directory_path() / ("tarnel_paths_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::string bin = (dir / "bin").string(), build = (dir / "build").string();
    fs::create_directories(dir / "bin");
    // Nowhere: the configured folder, where the program then reports the missing skin.
    EXPECT_EQ(FindDataRoot(bin, "/usr/share/tarnel"), "/usr/share/tarnel/");
    fs::create_directories(dir / "build/Skins");
    // Candidates are tried in order, and the first one holding a Skins folder wins: here the build
    // folder, returned with a trailing slash.
    EXPECT_EQ(FindDataRoot(bin, {"/nowhere", build}), build + "/");
    // A relocated or unpacked tree: <exe dir>/../share/tarnel, named without "bin/..".
    fs::create_directories(dir / "share/tarnel/Skins");
    EXPECT_EQ(FindDataRoot(bin, {"/nowhere", build}), (dir / "share/tarnel/").string());
    // The executable's own folder first.
    fs::create_directories(dir / "bin/Skins");
    EXPECT_EQ(FindDataRoot(bin, {"/nowhere", build}), bin + "/");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tarnel
