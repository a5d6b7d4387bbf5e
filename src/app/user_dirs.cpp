/*
 * Works out the per-user folders from an injected environment. ResolveUserDirs reads only through
 * the UserDirsEnv functions, so a test can hand it a made-up environment, while ProcessUserDirsEnv
 * connects those functions to the real process. Absolute XDG variables win, and the other folders
 * are built under the home folder. The runtime folder is taken from $XDG_RUNTIME_DIR, then
 * /run/user/<uid>, then a folder under the cache that the caller must create.
 */
#include "app/user_dirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tarnel {
namespace {

// A value counts only when it is set, non-empty and starts with '/'. Trailing slashes are trimmed,
// but a lone "/" is kept: "/home/u//" becomes "/home/u".
std::optional<std::string> absoluteVar(const UserDirsEnv& env, const char* name) {
    auto value = env.getenv ? env.getenv(name) : std::nullopt;
    if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
    while (value->size() > 1 && value->back() == '/') value->pop_back();
    return value;
}

}  // namespace

UserDirs ResolveUserDirs(const UserDirsEnv& env) {
    std::string home = absoluteVar(env, "HOME").value_or("");
    if (home.empty() && env.passwdHome) home = env.passwdHome();
    if (home.empty() || home[0] != '/') home = "/";
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    // A root home gives an empty base, so that the fallbacks read "/.config" rather than
    // "//.config".
    const std::string base = home == "/" ? "" : home;

    UserDirs d;
    d.configHome = absoluteVar(env, "XDG_CONFIG_HOME").value_or(base + "/.config");
    d.dataHome = absoluteVar(env, "XDG_DATA_HOME").value_or(base + "/.local/share");
    d.stateHome = absoluteVar(env, "XDG_STATE_HOME").value_or(base + "/.local/state");
    if (auto runtime = absoluteVar(env, "XDG_RUNTIME_DIR")) {
        d.runtimeDir = *runtime;
        return d;
    }
    // Used only when isPrivateDir accepts it; otherwise the cache fallback below applies.
    const std::string systemRuntime = "/run/user/" + std::to_string(env.uid);
    if (env.isPrivateDir && env.isPrivateDir(systemRuntime)) {
        d.runtimeDir = systemRuntime;
        return d;
    }
    const std::string cache = absoluteVar(env, "XDG_CACHE_HOME").value_or(base + "/.cache");
    // Nothing here creates the folder, hence the runtimeNeedsCreating flag.
    d.runtimeDir = cache + "/tarnel-runtime";
    d.runtimeNeedsCreating = true;
    return d;
}

UserDirsEnv ProcessUserDirsEnv() {
    UserDirsEnv env;
    env.getenv = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        return std::string(v);
    };
    env.passwdHome = [] {
        const passwd* pw = getpwuid(getuid());
        return pw && pw->pw_dir ? std::string(pw->pw_dir) : std::string();
    };
    env.isPrivateDir = [](const std::string& path) {
        struct stat st {};
        // (st_mode & 077) == 0 means no permission bits at all for the group or for others.
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
               (st.st_mode & 077) == 0;
    };
    env.uid = getuid();
    return env;
}

}  // namespace tarnel
