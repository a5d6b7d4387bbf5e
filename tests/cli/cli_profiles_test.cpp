// backup, restore, show and assign against the simulated keyboard: what lands in its memory and
// in profile files, invalid files and bad input refused before any write, an unplug mid-way.
#include <map>
#include <regex>

#include "cli_fixture.h"
#include "model/key_action.h"
#include "model/macro_area.h"
#include "sim/sim_keyboard.h"
#include "storage/profile_image.h"

namespace tarnel::testing {
namespace {

using sim::FaultKind;
using sim::SimArea;
using sim::SimKeyboard;

// Adds three helpers to CliTest. shown() reduces a profile file to its assignments. commandsSent()
// takes the command bytes out of a --trace run. wrote() says whether any of those bytes is one the
// tests count as a write.
class CliProfilesTest : public CliTest {
protected:
    // "profile/key" -> the assignment's kind, as `show --json` lists the file.
    std::map<std::string, std::string> shown(const std::string& file) {
        CliRun r = run({"--json", "show", file});
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_EQ(r.exitCode, ExitOk) << r.err;
        std::map<std::string, std::string> kinds;
        const nlohmann::json document = r.json();
        // Each entry is keyed "profile/key", e.g. profile 2 and key "Tab" give "2/Tab", and holds
        // action.kind. A repeated key in the same profile keeps the last kind.
        for (const auto& profile : document.at("profiles"))
            for (const auto& key : profile.at("keys"))
                kinds[std::to_string(profile.at("profile").get<int>()) + "/" +
                      key.at("key").get<std::string>()] = key.at("action").at("kind");
        return kinds;
    }
    // The command bytes of the requests of a --trace run.
    static std::vector<std::string> commandsSent(const CliRun& r) {
        std::vector<std::string> commands;
        // Only request lines ("> ") count. The two characters at offset 11 are read as the
        // command's hex byte, so the trace format must keep the command there.
        for (const auto& line : r.errLines())
            if (line.rfind("> ", 0) == 0) commands.push_back(line.substr(11, 2));
        return commands;
    }
    static bool wrote(const CliRun& r) {
        for (const auto& c : commandsSent(r))
            if (c == "04" || c == "06" || c == "08" || c == "0A" || c == "11") return true;
        return false;
    }
};

// Assigns keys given in several spellings, backs up, and checks that show names each key in its
// canonical form under the right profile with the right kind. It then checks that returning keys
// to their factory action drops them from the listing.
TEST_F(CliProfilesTest, ShowOfABackupListsEveryAssignment) {
    // The spellings vary on purpose: "right shift" is lower case, "0x001" is a hex id and
    // "KEY_09C" is an id name. The expected map below reads them back as Right Shift, Esc and Num
    // Enter, and FUNC_G3 as G3.
    const std::vector<std::vector<std::string>> assignments = {
        {"A", "key:B"},          {"right shift", "disabled"}, {"FUNC_G3", "media:4"},
        {"0x001", "function:3"}, {"KEY_09C", "mouse:wheel-up"}, {"Space", "key:Left Button"},
    };
    for (const auto& a : assignments) {
        CliRun r = run({simulate(), "assign", a[0], a[1]});
        ASSERT_EQ(r.exitCode, ExitOk) << a[0] << " " << a[1] << ": " << r.err;
    }
    // Only this run names a profile. The six runs above land in profile 0, as the expected map
    // shows.
    ASSERT_EQ(run({simulate(), "--profile", "2", "assign", "Tab", "key:Esc"}).exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "backup", path("all.zkp")}).exitCode, ExitOk);
    // Space holds "key:Left Button" yet is listed as kind mouse, not key. The map is compared
    // whole, so show must list no key that is still at its factory action.
    std::map<std::string, std::string> expected = {
        {"0/A", "key"},     {"0/Right Shift", "disabled"}, {"0/G3", "media"},
        {"0/Esc", "function"}, {"0/Num Enter", "mouse"},   {"0/Space", "mouse"},
        {"2/Tab", "key"},
    };
    EXPECT_EQ(shown(path("all.zkp")), expected);

    // Back to default, and a key given itself is its factory function again.
    ASSERT_EQ(run({simulate(), "assign", "A", "default"}).exitCode, ExitOk);
    // Giving Space its own key counts as default, so Space drops out of the listing just as A
    // does.
    ASSERT_EQ(run({simulate(), "assign", "Space", "key:space"}).exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "backup", path("after.zkp")}).exitCode, ExitOk);
    expected.erase("0/A");
    expected.erase("0/Space");
    EXPECT_EQ(shown(path("after.zkp")), expected);

    // Without --json the listing is text, and the checks below look for the wording given to
    // media:4 on G3, function:3 on Esc and the disabled Right Shift.
    CliRun text = run({"show", path("after.zkp")});
    EXPECT_NE(text.out.find("Media (Next Track)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Function 3 (Keyboard function 4)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("disabled (does nothing)"), std::string::npos) << text.out;
}

// A restore of a fresh backup must leave the simulated memory byte for byte as it was. A second
// backup must equal the first. Restoring onto a second, fresh keyboard must carry the same
// assignments over.
TEST_F(CliProfilesTest, BackupThenRestoreLeavesTheKeyboardAsItWas) {
    ASSERT_EQ(run({simulate(), "assign", "A", "key:B"}).exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "--profile", "1", "assign", "G9", "disabled"}).exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "backup", path("one.zkp")}).exitCode, ExitOk);
    // Snapshot of the state file after the backup, used to compare against the state after the
    // restore.
    std::string memory = take(state());
    CliRun r = run({simulate(), "--trace", "restore", path("one.zkp")});
    ASSERT_EQ(r.exitCode, ExitOk) << r.err;
    // The restore must really send writes, so the unchanged state below is not the result of a
    // restore that skipped everything.
    EXPECT_TRUE(wrote(r));
    EXPECT_EQ(take(state()), memory);
    ASSERT_EQ(run({simulate(), "backup", path("two.zkp")}).exitCode, ExitOk);
    // The two backups are compared as raw bytes, not through show.
    EXPECT_EQ(take(path("two.zkp")), take(path("one.zkp")));

    // A file restored onto another keyboard brings its assignments along.
    std::string other = "--simulate=" + path("other.state");
    ASSERT_EQ(run({other, "restore", path("one.zkp")}).exitCode, ExitOk);
    ASSERT_EQ(run({other, "backup", path("three.zkp")}).exitCode, ExitOk);
    // Compared through show's assignment map rather than byte for byte.
    EXPECT_EQ(shown(path("three.zkp")), shown(path("one.zkp")));
}

// --model is given only on the first run. Later runs without it still see model B, as the info
// check at the end confirms. The assignments must survive backup and restore unchanged.
TEST_F(CliProfilesTest, ModelBKeepsItsAssignmentsThroughBackupAndRestore) {
    ASSERT_EQ(run({simulate(), "--model", "b", "assign", "Num Enter", "key:Esc"}).exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "--profile", "2", "assign", "G1", "function:0"}).exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "backup", path("b.zkp")}).exitCode, ExitOk);
    EXPECT_EQ(shown(path("b.zkp")),
              (std::map<std::string, std::string>{{"0/Num Enter", "key"}, {"2/G1", "function"}}));
    // Snapshot taken after the backup, so the restore is judged against exactly what was backed
    // up.
    std::string memory = take(state());
    ASSERT_EQ(run({simulate(), "restore", path("b.zkp")}).exitCode, ExitOk);
    EXPECT_EQ(take(state()), memory);
    EXPECT_EQ(run({simulate(), "--json", "info"}).json().at("model"), "B");
}

// Each file fault gives its own first line, from `restore` and `show` alike, before anything is
// written.
TEST_F(CliProfilesTest, AnInvalidFileIsRefusedWithItsReasonWithoutWriting) {
    ASSERT_EQ(run({simulate(), "assign", "A", "key:B"}).exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "backup", path("good.zkp")}).exitCode, ExitOk);
    // Bytes of a valid file; every faulty case below is derived from it.
    const std::string good = take(path("good.zkp"));
    const std::string memory = take(state());
    // The good file with header byte `at` set to `value`, its checksum made right again.
    auto patched = [&](size_t at, uint8_t value, bool fixChecksum = true) {
        std::string bytes = good;
        bytes[at] = char(value);
        if (fixChecksum) {
            // The checksum covers the first 32 bytes. It is recomputed after the patch, so the
            // patched byte is the only fault left. The checksum case passes false, because
            // recomputing would overwrite its own fault.
            std::span<const uint8_t> header(reinterpret_cast<const uint8_t*>(bytes.data()), 32);
            bytes[kHeaderChecksumOffset] = char(HeaderChecksum(header));
        }
        return bytes;
    };
    // A directory with a profile-file name, to exercise the "is a directory" reason.
    std::filesystem::create_directory(path("folder.zkp"));
    struct Case {
        const char* name;
        std::string bytes;  // empty: not written
        std::string reason;
    } cases[] = {
        {"missing.zkp", "", "not found"},
        {"folder.zkp", "", "is a directory"},
        {"short.zkp", "not a profile", "it is too short: 13 bytes, a profile file has at least 32832"},
        {"zeros.zkp", std::string(0x8040, '\0'), "it does not start with the profile file's mark (\"FD\")"},
        {"checksum.zkp", patched(kHeaderChecksumOffset, uint8_t(good[kHeaderChecksumOffset] + 1), false),
         "its header checksum is wrong"},
        {"macros.zkp", patched(kHeaderMacroCountOffset, 101), "it holds 101 macros, more than 100"},
        {"flag.zkp", patched(kHeaderFlagOffset, 2), "its flag is 2, not 0 or 1"},
        {"cut.zkp", good.substr(0, good.size() - 1) + "", ""},
    };
    for (Case& c : cases) {
        if (std::string(c.name) == "cut.zkp") {
            // A file whose header promises one macro more than it holds.
            std::string bytes = patched(kHeaderMacroCountOffset, 1);
            uint32_t total = uint32_t(good.size()) + uint32_t(kMacroRecordSize);
            // The total is written least-significant byte first into four bytes. For example,
            // 0x00008140 gives the bytes 40 81 00 00.
            for (int i = 0; i < 4; ++i) bytes[kHeaderTotalOffset + size_t(i)] = char(total >> (8 * i));
            std::span<const uint8_t> header(reinterpret_cast<const uint8_t*>(bytes.data()), 32);
            // The checksum is recomputed after both the count and the total change, so only the
            // length check can fail.
            bytes[kHeaderChecksumOffset] = char(HeaderChecksum(header));
            c.bytes = bytes;
            c.reason = "it is cut off: " + std::to_string(good.size()) + " bytes where its header says " +
                       std::to_string(total);
        }
        // missing.zkp and folder.zkp have no bytes and are not written, so they stay absent and a
        // directory.
        if (!c.bytes.empty()) put(path(c.name), c.bytes);
        // Each bad file goes through both restore and show. Both must refuse with a usage exit,
        // send no write, and give the same reason with their own command name in the first line.
        for (const char* command : {"restore", "show"}) {
            CliRun r = run({simulate(), "--trace", command, path(c.name)});
            EXPECT_EQ(r.exitCode, ExitUsage) << c.name;
            EXPECT_FALSE(wrote(r)) << c.name;
            std::vector<std::string> lines = r.errLines();
            ASSERT_FALSE(lines.empty()) << c.name;
            EXPECT_EQ(lines[0], "tarnelctl " + std::string(command) + ": '" + path(c.name) +
                                    "' is not a profile file this tool reads: " + c.reason);
        }
    }
    // After all sixteen refused runs, the simulated memory is still the snapshot.
    EXPECT_EQ(take(state()), memory);
}

TEST_F(CliProfilesTest, AssignRefusesBadInputBeforeWriting) {
    // The cases are an unknown key, Fn, an unknown kind, media, function and macro arguments the
    // tool refuses, a G key and an unknown name as key targets, an unknown mouse action, a missing
    // action and an extra argument.
    const std::vector<std::vector<std::string>> cases = {
        {"Nokey", "disabled"}, {"Fn", "disabled"},   {"A", "blink"},     {"A", "media:18"},
        {"A", "function:11"},  {"A", "macro:0"},     {"A", "macro:101"}, {"A", "key:G3"},
        {"A", "mouse:side"},   {"A", "key:nokey"},   {"A"},              {"A", "key:B", "x"},
    };
    // args is taken by value so the insert below leaves the case table untouched.
    for (auto args : cases) {
        args.insert(args.begin(), {simulate(), "--trace", "assign"});
        CliRun r = run(args);
        EXPECT_EQ(r.exitCode, ExitUsage) << ::testing::PrintToString(args);
        // With --trace on, exactly one stderr line means no request or reply lines were traced, so
        // the keyboard was not talked to.
        EXPECT_EQ(r.errLines().size(), 1u) << r.err;
    }
    // None of these runs got as far as creating the state file.
    EXPECT_FALSE(std::filesystem::exists(state()));
    // A macro the keyboard does not hold is found out after reading, before writing.
    CliRun r = run({simulate(), "--trace", "assign", "A", "macro:5"});
    EXPECT_EQ(r.exitCode, ExitUsage);
    EXPECT_FALSE(wrote(r));
    EXPECT_NE(r.err.find("no macro 5"), std::string::npos);
}

// Assignments that would leave a key dead, or change nothing the keyboard uses, are refused with
// their reason before anything is written; a keyboard naming no valid active profile is a
// keyboard fault (exit 1), not a file error.
TEST_F(CliProfilesTest, AssignRefusesWhatTheKeyboardCannotHold) {
    const std::string noCode = "the keyboard has no code for this key; nothing was changed";
    const std::string system =
        "the keyboard takes the power, sleep and wake keys only as macro steps; nothing was changed";
    struct Case {
        std::string key, action, firstLine;
    } cases[] = {
        {"B", "key:Power", "cannot give B 'key:Power': " + system},
        {"B", "key:Sleep", "cannot give B 'key:Sleep': " + system},
        {"B", "key:Wake", "cannot give B 'key:Wake': " + system},
        {"B", "key:Copy", "cannot give B 'key:Copy': " + noCode},
        {"B", "key:Double Click", "cannot give B 'key:Double Click': " + noCode},
        {"B", "key:Sys Req", "cannot give B 'key:Sys Req': " + noCode},
        {"Mute", "key:A", "the key 'Mute' has no position on this keyboard (model A); nothing was changed"},
        {"Left Button", "key:A",
         "the key 'Left Button' has no position on this keyboard (model A); nothing was changed"},
        {"Power", "key:A", "the key 'Power' has no position on this keyboard (model A); nothing was changed"},
    };
    // Each case must refuse with a usage exit and no write. Its own message is checked as the
    // first stderr line that is not a trace line.
    for (const Case& c : cases) {
        CliRun r = run({simulate(), "--trace", "assign", c.key, c.action});
        EXPECT_EQ(r.exitCode, ExitUsage) << c.key << " " << c.action;
        EXPECT_FALSE(wrote(r)) << c.key << " " << c.action;
        std::string first;
        // With --trace, request ("> ") and reply ("< ") lines come before the refusal because the
        // keyboard is read first, so they are skipped.
        for (const auto& line : r.errLines())
            if (line.rfind("> ", 0) != 0 && line.rfind("< ", 0) != 0) {
                first = line;
                break;
            }
        EXPECT_EQ(first, "tarnelctl assign: " + c.firstLine);
    }
    // The hook runs on each simulated keyboard before the command, making it report active profile
    // 5.
    env.onSimulator = [](SimKeyboard& keyboard) { keyboard.setActiveProfile(5); };
    // Both assign and a bare profile run must report the out-of-range profile as a keyboard fault
    // (ExitRefused) on their last line.
    for (std::vector<std::string> args : {std::vector<std::string>{"assign", "A", "key:B"}, {"profile"}}) {
        args.insert(args.begin(), simulate());
        CliRun r = run(args);
        EXPECT_EQ(r.exitCode, ExitRefused) << args[1];
        EXPECT_EQ(r.errLines().back(), "tarnelctl " + args[1] +
                                           ": the keyboard reports an active profile outside 0-2 (5);"
                                           " use --profile N to address a profile");
    }
}

TEST_F(CliProfilesTest, UnplugMidWayExitsOneAndKeepsTheFiles) {
    ASSERT_EQ(run({simulate(), "assign", "A", "key:B"}).exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "backup", path("keep.zkp")}).exitCode, ExitOk);
    // Both the simulated memory and the existing backup file must survive every failed run below.
    std::string memory = take(state()), file = take(path("keep.zkp"));
    // Frame 12 is within the reads of a backup and within the writes of a restore.
    env.onSimulator = [](SimKeyboard& keyboard) { keyboard.injectFault(12, FaultKind::Unplug); };
    // Backup writes to keep.zkp, restore reads it, and assign changes B. Each is cut off by the
    // unplug at frame 12.
    for (const char* command : {"backup", "restore", "assign"}) {
        std::vector<std::string> args = {simulate(), command, path("keep.zkp")};
        if (std::string(command) == "assign") args = {simulate(), command, "B", "key:A"};
        CliRun r = run(args);
        EXPECT_EQ(r.exitCode, ExitRefused) << command << ": " << r.err;
        EXPECT_NE(r.err.find("could not be sent: result -1"), std::string::npos) << r.err;
        EXPECT_EQ(take(state()), memory) << command;
        // A backup that fails part-way must not leave a partial keep.zkp behind.
        EXPECT_EQ(take(path("keep.zkp")), file) << command;
    }
}

TEST_F(CliProfilesTest, ARefusedReadStopsAssignBeforeItWrites) {
    // The key table read of profile 0 starts at frame 10 (connection 8, active profile 9).
    env.onSimulator = [](SimKeyboard& keyboard) { keyboard.injectFault(10, FaultKind::StatusFF); };
    // The failing read must end assign with ExitRefused, a message naming command 7, and no write
    // command sent.
    CliRun r = run({"--simulate", "--trace", "assign", "A", "key:B"});
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_NE(r.err.find("refused command 7 (read key table): result -102"), std::string::npos)
        << r.err;
    EXPECT_FALSE(wrote(r));
}

// A keyboard whose macro memory holds two macros: "Hello" (A down, 20 ms, A up) and one
// without a name.
void holdTwoMacros(SimKeyboard& keyboard) {
    // 0x1E is key id 30, which macro list reports as A. In the bare macro, 0x30 is reported as B.
    MacroRecord hello{u"Hello", 3, 0, 1, {{20, 0x1E, MacroPress}, {0, 0x1E, MacroRelease}}};
    MacroRecord bare{u"", 1, 0, 2, {{5, 0x30, MacroPress}, {0, 0x30, MacroRelease}}};
    MacroList list{hello, bare};
    MacroAreaSize sizes = MacroAreaSizes(list);
    // The area is built at the full size computed for this list. The ASSERT below stops the helper
    // if building gives nothing.
    std::vector<uint8_t> area = BuildMacroArea(list, sizes.full, true);
    ASSERT_FALSE(area.empty());
    // The built area is placed at offset 0 of the simulated macro memory.
    keyboard.setArea(SimArea::Macros, 0, area);
}

// Checks that macro list reports both macros in JSON. It then stores them in the kept keyboard,
// assigns Esc to macro 1, and checks that the backup carries the assignment and both macros.
TEST_F(CliProfilesTest, MacroListAndAssignToAMacro) {
    env.onSimulator = holdTwoMacros;
    CliRun r = run({"--simulate", "--json", "macro", "list"});
    ASSERT_EQ(r.exitCode, ExitOk) << r.err;
    nlohmann::json macros = r.json().at("macros");
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0].at("id"), 1);
    EXPECT_EQ(macros[0].at("name"), "Hello");
    EXPECT_EQ(macros[0].at("repeat"), 3);
    EXPECT_EQ(macros[0].at("steps"),
              nlohmann::json::parse(R"([{"key":"A","keyId":30,"state":"press","delayMs":20},
                                        {"key":"A","keyId":30,"state":"release","delayMs":0}])"));
    EXPECT_EQ(macros[1].at("steps")[0].at("key"), "B");

    // This run creates the state file so it can be loaded below.
    ASSERT_EQ(run({simulate(), "profile"}).exitCode, ExitOk);
    // The hook is cleared so the runs below see only what the state file holds.
    env.onSimulator = nullptr;
    {  // the macros go into the kept keyboard
        SimKeyboard keyboard;
        ASSERT_TRUE(keyboard.loadState(state()));
        holdTwoMacros(keyboard);
        ASSERT_TRUE(keyboard.saveState(state()));
    }
    CliRun assigned = run({simulate(), "assign", "Esc", "macro:1"});
    ASSERT_EQ(assigned.exitCode, ExitOk) << assigned.err;
    // The assign output names the macro it points to.
    EXPECT_NE(assigned.out.find("Hello"), std::string::npos) << assigned.out;
    ASSERT_EQ(run({simulate(), "backup", path("m.zkp")}).exitCode, ExitOk);
    EXPECT_EQ(shown(path("m.zkp")), (std::map<std::string, std::string>{{"0/Esc", "macro"}}));
    // The backup keeps both macros, even though only one is assigned.
    EXPECT_EQ(run({"--json", "show", path("m.zkp")}).json().at("macros").size(), 2u);

    // Each of these malformed macro invocations must end in a usage exit.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"macro"}, {"macro", "add", "x.json"}, {"macro", "list", "x"}})
        EXPECT_EQ(run(args).exitCode, ExitUsage) << ::testing::PrintToString(args);
}

// F's position in the key tables (found through its factory code).
int positionOfF(const SimKeyboard& keyboard) {
    // The factory table holds each position's unchanged code, so F can be found there whatever
    // profile 0 now holds.
    const std::vector<uint8_t> factory = keyboard.area(SimArea::FactoryKeyTable);
    for (int position = 0; position < keyboard.model().keyCount; ++position)
        if (KeyIdOfCode(DeviceKeyCode::at(factory, position)) == 0x021) return position;
    return -1;
}

// A code no kind names on F of profile 0, as another tool may leave it there.
void keepUnknownCodeOnF(SimKeyboard& keyboard) {
    const int position = positionOfF(keyboard);
    ASSERT_GE(position, 0);
    // Records in the key tables are three bytes each, so the code goes at position × 3, in profile
    // 0's table.
    const uint8_t code[] = {0x02, 0x02, 0x81};
    keyboard.setArea(SimArea::KeyTables, size_t(position) * 3, code);
}

// A code that no kind names must survive backup. Show must then print it raw in text and JSON,
// listed under kind default.
TEST_F(CliProfilesTest, ShowListsAKeptUnknownCode) {
    env.onSimulator = keepUnknownCodeOnF;
    ASSERT_EQ(run({simulate(), "backup", path("kept.zkp")}).exitCode, ExitOk);
    env.onSimulator = nullptr;
    CliRun text = run({"show", path("kept.zkp")});
    ASSERT_EQ(text.exitCode, ExitOk) << text.err;
    // F is listed with id 33 and kind default, followed by the raw bytes of its code.
    EXPECT_TRUE(std::regex_search(text.out, std::regex("\nF +33 +default +Unknown code 02 02 81\n")))
        << text.out;
    CliRun json = run({"--json", "show", path("kept.zkp")});
    const nlohmann::json keys = json.json().at("profiles").at(0).at("keys");
    // Only F differs from factory, so it must be the one key listed.
    ASSERT_EQ(keys.size(), 1u) << keys.dump();
    EXPECT_EQ(keys[0].at("key"), "F");
    EXPECT_EQ(keys[0].at("action").at("code"), "02 02 81");
    EXPECT_FALSE(keys[0].at("action").contains("argument")) << "'default' would not keep the code";
}

TEST_F(CliProfilesTest, AssigningAKeyDropsItsKeptCode) {
    // "default" is the case that kept the code before: the record's kind does not change.
    for (const char* action : {"default", "key:B"}) {
        // Removing the state file gives each action a fresh keyboard with the unknown code placed
        // again by the hook.
        std::filesystem::remove(state());
        env.onSimulator = keepUnknownCodeOnF;
        CliRun assigned = run({simulate(), "assign", "F", action});
        ASSERT_EQ(assigned.exitCode, ExitOk) << action << ": " << assigned.err;
        EXPECT_EQ(assigned.out.find("Unknown code"), std::string::npos) << assigned.out;
        std::string written, factory;
        // The hook, run at the start of the next command, reads back F's code as stored and its
        // factory code.
        env.onSimulator = [&](SimKeyboard& keyboard) {
            const int position = positionOfF(keyboard);
            written = CodeText(DeviceKeyCode::at(keyboard.area(SimArea::KeyTables), position));
            factory = CodeText(DeviceKeyCode::at(keyboard.area(SimArea::FactoryKeyTable), position));
        };
        // info is run only so the hook fires and reads the stored codes.
        ASSERT_EQ(run({simulate(), "info"}).exitCode, ExitOk);
        EXPECT_NE(written, "02 02 81") << action;
        if (std::string(action) == "default") {
            // Only default must restore the factory code. For key:B it is enough that the unknown
            // code is gone.
            EXPECT_EQ(written, factory) << "F has its factory code again";
        }
    }
}

}  // namespace
}  // namespace tarnel::testing
