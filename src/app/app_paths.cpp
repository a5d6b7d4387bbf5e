/*
 * Works out where the program's data and user files lie, as strings with forward slashes.
 * FindDataRoot probes candidate folders on disk for a marker and returns the first that holds it.
 * BuildAppPaths then derives the fixed table of paths from that root and from the executable's own
 * path. SetUserDataPaths fills the per-user entries of the same table later, so it must run after
 * BuildAppPaths, which leaves them empty.
 */
#include "app/app_paths.h"

#include <filesystem>
#include <system_error>

namespace tarnel {
namespace {

// An empty folder stays empty, so paths built on it stay relative: "" gives "Help/", not "/Help/".
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

#ifdef _WIN32
constexpr const char* kProgramSuffix = ".exe";
#else
constexpr const char* kProgramSuffix = "";
#endif

// Keeps the trailing slash: "/opt/t/Skins/Main.ini" gives "/opt/t/Skins/", and a name with no
// slash gives an empty folder.
std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

std::string FindDataRoot(const std::string& exeDir, const std::vector<std::string>& fallbacks) {
    return FindDataRoot(exeDir, fallbacks, "Skins/");
}

std::string FindDataRoot(const std::string& exeDir, const std::vector<std::string>& fallbacks,
                         const std::string& marker) {
    const bool markerIsFolder = !marker.empty() && marker.back() == '/';
    std::vector<std::string> candidates{exeDir};
    // Example: exeDir "/opt/t/bin" without Skins/, but with "/opt/t/share/tarnel/Skins/" on disk,
    // gives "/opt/t/share/tarnel/".
    if (!exeDir.empty()) candidates.push_back(withSlash(exeDir) + "../share/tarnel");
    candidates.insert(candidates.end(), fallbacks.begin(), fallbacks.end());
    for (const auto& dir : candidates) {
        std::error_code ec;
        if (dir.empty()) continue;
        const std::filesystem::path held = std::filesystem::path(dir) / marker;
        // A marker that cannot be checked (the error code set) counts as absent, so no filesystem
        // error escapes the search.
        if (markerIsFolder ? !std::filesystem::is_directory(held, ec)
                           : !std::filesystem::exists(held, ec))
            continue;
        // A relocated tree is named plainly: no "bin/../" in the paths the user sees.
        return withSlash(std::filesystem::path(dir).lexically_normal().string());
    }
    // Nothing matched, and this result is not checked on disk again.
    return withSlash(fallbacks.empty() ? exeDir : fallbacks.front());
}

AppPaths BuildAppPaths(const std::string& exePath, const std::string& dataRoot) {
    AppPaths p;
    p.exePath = exePath;
    size_t slash = exePath.find_last_of('/');
    p.exeFileName = slash == std::string::npos ? exePath : exePath.substr(slash + 1);
    // exeDir holds the data root, not the executable's folder; daemonPath is the one path taken
    // from the executable's own folder.
    p.exeDir = withSlash(dataRoot);
    const std::string& root = p.exeDir;
    p.helpDir = root + "Help/";
    p.skinMainIni = root + "Skins/Main.ini";
    p.skinDir = folderOf(p.skinMainIni);
    p.lightTemplatePrefix = root + "Skins/UserDengColor_";
    p.profileSkinIni = root + "Skins/Profile.ini";
    p.profileSkinDir = folderOf(p.profileSkinIni);
    p.compositeSkinIni = root + "Skins/Composite.ini";
    p.compositeSkinDir = folderOf(p.compositeSkinIni);
    p.magicFnSkinIni = root + "Skins/MagicFN.ini";
    p.magicFnSkinDir = folderOf(p.magicFnSkinIni);
    p.packageDir = root + "Package";
    p.daemonPath = folderOf(exePath) + "Osvrik" + kProgramSuffix;
    return p;
}

void SetUserDataPaths(AppPaths& paths, const std::string& localAppDataDir) {
    paths.userDataDir = withSlash(localAppDataDir) + kUserDataFolderName;
    paths.userSettingsIni = paths.userDataDir + "/wskb.ini";
    paths.userLightPrefix = paths.userDataDir + "/UserDengColor_";
}

}  // namespace tarnel
