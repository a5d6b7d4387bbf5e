/*
 * Checks how the user's config, data, state and runtime folders are resolved from XDG variables,
 * $HOME and the user database, using a fake environment built by resolve.
 */
#include "app/user_dirs.h"

#include <gtest/gtest.h>

#include <map>

namespace tarnel {
namespace {

// Builds the environment from a variable map. The only folder counted as private is
// /run/user/1000, and only when systemRuntimeIsOurs is set; uid is 1000.
UserDirs resolve(std::map<std::string, std::string> vars, bool systemRuntimeIsOurs = false,
                 std::string passwdHome = "/home/pw") {
    UserDirsEnv env;
    env.getenv = [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
    env.passwdHome = [passwdHome] { return passwdHome; };
    env.isPrivateDir = [systemRuntimeIsOurs](const std::string& path) {
        return systemRuntimeIsOurs && path == "/run/user/1000";
    };
    env.uid = 1000;
    return ResolveUserDirs(env);
}

TEST(UserDirs, XdgVariablesWin) {
    UserDirs d = resolve({{"HOME", "/home/u"},
                          {"XDG_CONFIG_HOME", "/x/config/"},
                          {"XDG_DATA_HOME", "/x/data"},
                          {"XDG_STATE_HOME", "/x/state"},
                          {"XDG_RUNTIME_DIR", "/x/run"}});
    // A trailing slash is dropped from an XDG value.
    EXPECT_EQ(d.configHome, "/x/config");
    EXPECT_EQ(d.dataHome, "/x/data");
    EXPECT_EQ(d.stateHome, "/x/state");
    EXPECT_EQ(d.runtimeDir, "/x/run");
    EXPECT_FALSE(d.runtimeNeedsCreating);
}

TEST(UserDirs, FallbacksWhenUnsetEmptyOrRelative) {
    // An empty or relative XDG value is treated as unset and falls back under $HOME.
    UserDirs d = resolve({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "rel"}});
    EXPECT_EQ(d.configHome, "/home/u/.config");
    EXPECT_EQ(d.dataHome, "/home/u/.local/share");
    EXPECT_EQ(d.stateHome, "/home/u/.local/state");
    // No runtime folder of our own: one in the user's cache, never /tmp.
    EXPECT_EQ(d.runtimeDir, "/home/u/.cache/tarnel-runtime");
    EXPECT_TRUE(d.runtimeNeedsCreating);

    // The system runtime folder for uid 1000 is used when it is private; with XDG_CACHE_HOME set,
    // the fallback goes under that folder.
    EXPECT_EQ(resolve({{"HOME", "/home/u"}}, true).runtimeDir, "/run/user/1000");
    EXPECT_EQ(resolve({{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "/c"}}).runtimeDir,
              "/c/tarnel-runtime");
    // Without $HOME the user database names the home folder.
    EXPECT_EQ(resolve({}).configHome, "/home/pw/.config");
    // An empty home from the user database makes the paths start at the root.
    EXPECT_EQ(resolve({}, false, "").configHome, "/.config");
}

}  // namespace
}  // namespace tarnel
