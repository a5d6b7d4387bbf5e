/*
 * Turns the command-line words into ProgramOptions or an error message, and builds the usage and
 * version texts. A Parser walks the words in order, one word() call each. A word that takes its
 * value from the next word advances the shared index, so that word is not read again. The first
 * failing word stops the walk. Only a walk that did not fail then checks that --model and
 * --firmware come with --simulate.
 */
#include "app/program_options.h"

#include <cctype>
#include <charconv>

namespace tarnel {
namespace {

// Compares byte by byte through tolower, and whole: "/START" equals "/Start", but "/Starting" does
// not, since both ends must be reached together.
bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// 0xNNNN (hexadecimal) or a decimal number, 0..0xFFFF.
std::optional<uint16_t> parseVersion(const std::string& text) {
    int base = 10;
    std::string digits = text;
    // Only a prefix followed by more characters switches to base 16: "0x" alone stays decimal and
    // fails at its 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits = digits.substr(2);
    }
    // Rejects a leading sign or space before from_chars sees it. A decimal text such as "ab"
    // passes this check and fails in from_chars.
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return std::nullopt;
    unsigned value = 0;
    const char* end = digits.data() + digits.size();
    auto r = std::from_chars(digits.data(), end, value, base);
    // The whole text must be consumed: "0x0102" gives 258, "12a" fails on its leftover 'a', and
    // "70000" exceeds 0xFFFF.
    if (r.ec != std::errc() || r.ptr != end || value > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(value);
}

const KeyboardModel* parseModel(const std::string& text) {
    if (equalsIgnoringCase(text, "a")) return &kModelA;
    if (equalsIgnoringCase(text, "b")) return &kModelB;
    return nullptr;
}

struct Parser {
    const std::vector<std::string>& args;
    ProgramOptions o;
    std::string error;

    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    // The value of "--name=value" or of the next word; false (with the error) when there is none.
    bool value(size_t& i, const std::string& name, const std::string& word, std::string& out) {
        // A word longer than the name holds '=' right after it: "--model=b" gives "b". "--model="
        // gives an empty value, which the caller rejects.
        if (word.size() > name.size()) {
            out = word.substr(name.size() + 1);
            return true;
        }
        if (i + 1 >= args.size()) return fail(name + " needs a value");
        // Consumes the next word whatever it is, so "--model --start" takes "--start" as the model
        // and fails.
        out = args[++i];
        return true;
    }

    bool word(size_t& i) {
        const std::string& w = args[i];
        // name is the part before '=', so "--simulate" and "--simulate=x" reach the same branch.
        // The start, kill, help and version words are compared whole, so "--start=1" ends as an
        // unknown option.
        const std::string name = w.substr(0, w.find('='));
        const bool hasValue = name.size() < w.size();
        if (equalsIgnoringCase(w, "/Start") || equalsIgnoringCase(w, "--start")) {
            o.start = true;
        } else if (equalsIgnoringCase(w, "/Kill") || equalsIgnoringCase(w, "--kill")) {
            o.kill = true;
        } else if (w == "--help" || w == "-h") {
            o.help = true;
        } else if (w == "--version") {
            o.version = true;
        } else if (name == "--simulate") {
            o.simulate = true;
            // --simulate never takes the next word; without '=' the state path is left empty.
            o.statePath = hasValue ? w.substr(name.size() + 1) : std::string();
            if (hasValue && o.statePath.empty()) return fail("--simulate=: the state file name is empty");
        } else if (name == "--model") {
            std::string text;
            if (!value(i, name, w, text)) return false;
            o.model = parseModel(text);
            if (!o.model) return fail("--model '" + text + "': the model is a or b");
            o.modelGiven = true;
        } else if (name == "--firmware") {
            std::string text;
            if (!value(i, name, w, text)) return false;
            o.firmware = parseVersion(text);
            if (!o.firmware) return fail("--firmware '" + text + "': the version is 0x0000 to 0xFFFF");
        } else if (!w.empty() && w[0] == '-') {
            return fail("unknown option '" + w + "'");
        }
        // Any other word is ignored, like the words of a launcher.
        return true;
    }

    void run() {
        for (size_t i = 0; i < args.size(); ++i)
            if (!word(i)) return;
        // Reached only when no word failed; the message names --model when both were given.
        if (!o.simulate && (o.modelGiven || o.firmware))
            fail(std::string(o.modelGiven ? "--model" : "--firmware") +
                 " shapes the simulated keyboard: it needs --simulate");
    }
};

}  // namespace

ParsedProgramArguments ParseProgramArguments(const std::vector<std::string>& args) {
    // The options come back even with an error set, filled as far as the walk went; an empty error
    // means every word was accepted.
    Parser p{args, {}, {}};
    p.run();
    return {p.o, p.error};
}

std::string ProgramUsage(const std::string& programName) {
    const std::string& n = programName;
    return "usage: " + n + " [/Start | --start] [/Kill | --kill]\n"
           "       " + n + " --simulate[=STATE] [--model a|b] [--firmware 0xNNNN] [/Start]\n"
           "\n"
           "The keyboard's configuration tool. It lives in the tray and shows whether the keyboard\n"
           "is plugged in; it runs once per user: a second start shows the running one's window.\n"
           "\n"
           "  /Start, --start     stay in the tray when the keyboard is found (no window)\n"
           "  /Kill, --kill       end the running instance, then end\n"
           "  --simulate[=STATE]  use the simulated keyboard instead of a real one; with STATE its\n"
           "                      memory is loaded from that file (a new keyboard when it does not\n"
           "                      exist) and saved back after every write and at exit (the file\n"
           "                      format of tarnelctl --simulate=STATE)\n"
           "  --model a|b         the model of a new simulated keyboard (default a)\n"
           "  --firmware 0xNNNN   the firmware version of a new simulated keyboard (default 0x0102)\n"
           "  --help              this help\n"
           "  --version           the version\n"
           "\n"
           "With --simulate, the signal SIGUSR1 unplugs the simulated keyboard and SIGUSR2 plugs\n"
           "it back in, e.g.  kill -USR1 $(pidof " + n + ")\n"
           "\n"
           "Words are also accepted in any case (/start, /KILL). Settings are kept under\n"
           "$XDG_CONFIG_HOME, user files under $XDG_DATA_HOME/Vornak_TX48RGB, the instance lock\n"
           "under $XDG_RUNTIME_DIR.\n"
           "\n"
           "exit codes: 0 ended normally or handed over to the running instance, 1 cannot start\n"
           "            (no windowing system, or the state file is used by another program),\n"
           "            2 bad usage or an unreadable state file, 3 a picture of the skin is missing\n";
}

std::string ProgramVersion(const std::string& programName, const std::string& version) {
    return programName + " " + version + "\n";
}

}  // namespace tarnel
