// The table of commands with their help texts.
#include <algorithm>

#include "cli/cli_command.h"

namespace tarnel {
namespace {

// Tells whether the command changes the keyboard for any arguments at all, so keycolor, restore
// and assign count as writing even when run with no arguments.
bool always(const std::vector<std::string>&) { return true; }
// Used by profile and lighting: with no arguments they only read, and any argument counts as
// writing. Only whether arguments exist is checked, not what they say.
bool withArguments(const std::vector<std::string>& args) { return !args.empty(); }
// Used by macro. {"list"} gives false and {"remove", "3"} gives true. An empty argument list also
// gives false, so a bare "macro" is treated as a read.
bool unlessListing(const std::vector<std::string>& args) {
    return !args.empty() && args[0] != "list";
}

// The table order is the order of the program's help. Entries that give no `writes` predicate keep
// the default nullptr, which CommandSpec defines as never changing the keyboard: list, info,
// keycolors, backup, show, keys and actions. Backup writes only a local file. Every help text ends
// in a newline, so it can be printed as it stands after the synopsis.
const CommandSpec kCommands[] = {
    {"list", "list", "the supported keyboards found: model and the path of each interface",
     "Lists every interface of a supported keyboard with its model, ids and role.\n"
     "Exits 3 when no keyboard's command interface can be opened.\n",
     RunList},
    {"info", "info", "model, ids, firmware, active profile, macro capacity, effects",
     "Reads the keyboard's information block.\n"
     "--json keys: model, vendorId, productId, firmware, activeProfile, macroCapacity,\n"
     "effects, userModeSupported, path.\n",
     RunInfo},
    {"profile", "profile [N]", "show the active onboard profile, or make N (0-2) active",
     "Without N: the keyboard's active onboard profile. With N (0, 1 or 2): makes it active.\n",
     RunProfile, withArguments},
    {"lighting", "lighting [set FIELD=VALUE... | default]",
     "the profile's lighting record; set fields; write the default lighting",
     "lighting              shows the lighting record of the profile (--profile N, else the\n"
     "                      active one)\n"
     "lighting set F=V...   writes the fields in the order given:\n"
     "    effect=N          an effect of the keyboard's list (1-18, 20, 21)\n"
     "    brightness=0..4   speed=0..4 (the slider: 4 is the fastest)\n"
     "    direction=255|0   multicolor=on|off   color=RRGGBB\n"
     "    color-choice=red|yellow|green|blue   report-rate=0..3   magic-fn=1|2\n"
     "    A colour write (color=) turns multicolour off, as on the keyboard:\n"
     "    give multicolor=on after it to keep both.\n"
     "lighting default      writes the default lighting (effect 1, white)\n"
     "Every value is checked before anything is written.\n",
     RunLighting, withArguments},
    {"keycolors", "keycolors", "the profile's per-key colours, by key",
     "Reads the per-key colour table of the profile and lists each key's colour\n"
     "(the nine G-keys share one position).\n",
     RunKeyColors},
    {"keycolor", "keycolor KEY=RRGGBB...", "set the colour of keys (Fn and G1-G9 too)",
     "Writes each key's colour into the profile's per-key colour table.\n"
     "KEY: a key id (0x01E), a skin name (KEY_01E, FUNC_G3, KEY_FN) or the key's name\n"
     "(A, Esc, Num Enter, Right Shift; any case).\n",
     RunKeyColor, always},
    {"backup", "backup FILE", "save the keyboard's key assignments and macros into a profile file",
     "Reads the key tables of the three onboard profiles and the macros and writes them as a\n"
     "profile file (an existing FILE is replaced only when the whole backup succeeded).\n",
     RunBackup},
    {"restore", "restore [--strict] FILE", "write a profile file's three profiles and macros to the keyboard",
     "Checks the profile file, loads it and writes all three profiles and the macros.\n"
     "An invalid file is refused (exit 2) before anything is written. What the keyboard\n"
     "cannot hold as the file has it (a macro step of a mouse button or of a key without a\n"
     "code, a delay over 40950 ms or not in tens of ms, a repeat count of 0, an assignment\n"
     "that gives the key no code) is listed on stderr, one line each, before writing;\n"
     "with --strict such a file is refused (exit 2) and nothing is written.\n",
     RunRestore, always},
    {"show", "show FILE", "decode a profile file (no keyboard needed)",
     "Lists, per profile, the keys that have an assignment and what they do, and the macros\n"
     "with their steps.\n",
     RunShow},
    {"assign", "assign KEY ACTION", "give a key of the active profile another function and apply",
     "Reads the keyboard's profiles, sets KEY's assignment and writes it to the keyboard\n"
     "(--profile N: that profile instead of the active one).\n"
     "ACTION: default | disabled | key:KEY | mouse:left|right|middle|wheel-up|wheel-down\n"
     "        | media:0..17|NAME | function:0..10|NAME | macro:ID (a macro the keyboard holds)\n"
     "        (every name: tarnelctl actions)\n"
     "KEY: a key id (0x01E), a skin name (KEY_01E, FUNC_G3) or the key's name or another\n"
     "name of it (A, Num Enter, Escape, Left Ctrl, V+; every name: tarnelctl keys).\n"
     "An action the keyboard cannot hold (key:Power, key:Copy) and a KEY the keyboard has\n"
     "no position for (Mute) are refused before anything is written.\n"
     "A KEY that begins with '-' goes after -- (tarnelctl assign -- - key:A).\n",
     RunAssign, always},
    {"macro", "macro list | add FILE.json | remove ID",
     "list, add or remove the keyboard's macros and apply",
     "macro list          lists the keyboard's macros (shared by the three profiles): id, name,\n"
     "                    repeat count and steps\n"
     "macro add FILE      adds the macro of a JSON file and writes the macros and the three\n"
     "                    profiles to the keyboard (the new macro gets the smallest free id):\n"
     "    {\"name\": \"Greeting\", \"repeat\": 1,\n"
     "     \"steps\": [{\"key\": \"A\", \"state\": \"down\", \"delay\": 50},\n"
     "               {\"key\": \"A\", \"state\": \"up\"}]}\n"
     "    name    at most 249 characters; absent, empty or the beginning of another macro's\n"
     "            name: a generated name (\"Macro N\")\n"
     "    repeat  1-255 (default 1); steps: at most 4000 (default none)\n"
     "    key     named as in assign (A, Num Enter, 0x01E, KEY_01E); state: down or up\n"
     "            (press, release); delay: 0-40000 ms after the step (default 0), kept in\n"
     "            tens of milliseconds\n"
     "    A file that breaks any rule is refused (exit 2) before anything is sent.\n"
     "macro remove ID     removes macro ID and writes the macros and the three profiles to the\n"
     "                    keyboard; keys that used it return to their factory function, and the\n"
     "                    macros after it move up (macro list shows their new ids)\n",
     RunMacro, unlessListing},
    {"keys", "keys", "every key with the names KEY takes, and where it can be used",
     "Lists every key of the keyboard: its name, id, other names and skin name (all taken as\n"
     "KEY, in any case), whether assign can give it an action, whether it can be another\n"
     "key's action (key:KEY) and a macro step. No keyboard is needed.\n",
     RunKeys},
    {"actions", "actions", "the ACTION words of assign with every mouse, media and function name",
     "Lists the ACTION syntax of assign and every mouse button, media key and keyboard\n"
     "function with the number and the names it takes. No keyboard is needed.\n",
     RunActions},
};

}  // namespace

// The span is built over the static array, so its size is the number of table entries. It stays
// valid for the whole run, and so does every CommandSpec pointer taken from it.
std::span<const CommandSpec> Commands() { return kCommands; }

// Searches the table in order and compares the whole name with exact, case-sensitive equality.
// "Info" or "inf" gives nullptr, and so does any name not in the table. A non-null result points
// into kCommands.
const CommandSpec* FindCommand(const std::string& name) {
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                           [&](const CommandSpec& c) { return name == c.name; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

}  // namespace tarnel
