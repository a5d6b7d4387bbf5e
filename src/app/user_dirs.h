// Where the tray program keeps its per-user files, following the XDG base directories: settings
// under $XDG_CONFIG_HOME, user data under $XDG_DATA_HOME, the simulated keyboard's default state
// under $XDG_STATE_HOME, and the instance lock and socket under $XDG_RUNTIME_DIR (never /tmp,
// whose cleaners delete them). A test gives the program a whole private home through these
// variables. No Qt here: the environment and the file system are asked through functions.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace tarnel {

struct UserDirs {
    std::string configHome;  // settings
    std::string dataHome;    // base of the user data folder (Vornak_TX48RGB/)
    std::string stateHome;   // the demo's simulated keyboard
    std::string runtimeDir;  // instance lock and socket; private to the user
    bool runtimeNeedsCreating = false;  // a fallback folder the program must create (mode 0700)
};

struct UserDirsEnv {
    // The value of an environment variable; nothing when unset.
    std::function<std::optional<std::string>(const char*)> getenv;
    // The home folder from the user database, used when $HOME is unset or empty.
    std::function<std::string()> passwdHome;
    // Whether `path` is an existing folder owned by this user and closed to others.
    std::function<bool(const std::string&)> isPrivateDir;
    unsigned uid = 0;
};

// Relative values count as unset, as the XDG rules say. The runtime folder falls back to
// /run/user/<uid> when that is this user's private folder, else to a folder of the user's cache.
UserDirs ResolveUserDirs(const UserDirsEnv& env);

// The environment of this process (getenv, getpwuid, stat, getuid).
UserDirsEnv ProcessUserDirsEnv();

}  // namespace tarnel
