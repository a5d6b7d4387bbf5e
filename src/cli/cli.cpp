/*
 * Runs one tarnelctl command line. RunCli parses the words; runParsed then handles parse errors,
 * --version and the help forms before it looks up the command, runs it in a CommandContext and
 * saves any session it opened. With --json, the error stream goes through a LineTap. The last
 * message written there becomes the document's "error.message", so stdout carries a single JSON
 * document. Plain help and version text is the one exception.
 */
#include "cli/cli.h"

#include <algorithm>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_output.h"

namespace tarnel {
namespace {

const char kProgramUsage[] =
    "usage: tarnelctl [--simulate[=STATE]] [--model a|b] [--profile N] [--trace] [--json]\n"
    "                 [--strict] COMMAND [ARGS]\n";

const char kOptionsHelp[] =
    "options:\n"
    "  --simulate[=STATE]  use the simulated keyboard; with STATE its memory is loaded from\n"
    "                      that file (a new keyboard when it does not exist) and saved back\n"
    "                      when the command changed it. One process at a time uses STATE:\n"
    "                      another waits up to 5 s ($TARNEL_LOCK_WAIT_MS ms), then exits 1\n"
    "  --model a|b         the model of a new simulated keyboard (default a)\n"
    "  --profile N         the onboard profile (0-2) that per-profile commands address\n"
    "                      (default: the keyboard's active profile)\n"
    "  --trace             every report to and from the keyboard on stderr\n"
    "  --json              one JSON document on stdout (an error too: {\"error\": ...})\n"
    "  --strict            restore: refuse a file the keyboard would not hold as it is\n"
    "  --help              this help; COMMAND --help: the command's help\n"
    "  --version           the program's version\n"
    "  --                  ends the options: every later word is an argument\n"
    "exit codes: 0 success, 1 the keyboard refused a command or did not answer, or is in\n"
    "            use by another process, 2 bad usage or input, 3 no supported keyboard found\n";

// Pads every synopsis to the longest one so the summaries line up: with synopses of 10 and 14
// characters, both are padded to 14.
void programHelp(std::ostream& out) {
    out << kProgramUsage << "\ncommands:\n";
    size_t width = 0;
    for (const auto& c : Commands()) width = std::max(width, std::string(c.synopsis).size());
    for (const auto& c : Commands()) {
        std::string synopsis = c.synopsis;
        synopsis.resize(width, ' ');
        out << "  " << synopsis << "  " << c.summary << '\n';
    }
    out << '\n' << kOptionsHelp;
}

void commandHelp(std::ostream& out, const CommandSpec& command) {
    out << "usage: tarnelctl [OPTIONS] " << command.synopsis << "\n\n" << command.help;
}

// Passes everything on to another stream and keeps the lines, so that --json can give the
// message of an error that was written to stderr.
class LineTap : public std::streambuf {
public:
    // The target buffer is not owned and must outlive the tap; RunCli uses err's buffer.
    explicit LineTap(std::streambuf* target) : m_target(target) {}
    // The last line that is no trace line, without its "tarnelctl COMMAND: " start.
    std::string lastMessage() const {
        // Walks backwards past trace lines ("> ", "< ") and empty lines. The text up to the first
        // ": " is dropped only when the line starts with "tarnelctl", so "tarnelctl assign:
        // unknown key" gives "unknown key". A last line without '\n' is still in m_line and is
        // never returned.
        for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
            if (it->rfind("> ", 0) == 0 || it->rfind("< ", 0) == 0 || it->empty()) continue;
            size_t colon = it->rfind("tarnelctl", 0) == 0 ? it->find(": ") : std::string::npos;
            return colon == std::string::npos ? *it : it->substr(colon + 2);
        }
        return {};
    }

protected:
    // No put area is set, so every character arrives here one at a time. A line is stored at each
    // '\n', and the target's sputc result is returned so that a failing target fails this stream
    // too.
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (c == '\n') {
            m_lines.push_back(std::move(m_line));
            m_line.clear();
        } else {
            m_line += char(c);
        }
        return m_target->sputc(char(c));
    }
    int sync() override { return m_target->pubsync(); }

private:
    std::streambuf* m_target;
    std::string m_line;
    std::vector<std::string> m_lines;
};

// The checks run in a fixed order: parse error, --version (only without --help), the help forms,
// command lookup, --help for the command, and only then the run.
int runParsed(const ParsedCommandLine& parsed, std::ostream& out, std::ostream& err,
              const CliEnvironment& env, nlohmann::json& document) {
    const CliOptions& options = parsed.options;
    if (!parsed.error.empty()) {
        err << "tarnelctl: " << parsed.error << " (see tarnelctl --help)\n";
        return ExitUsage;
    }
    if (options.version && !options.help) {
        out << "tarnelctl " << TARNEL_VERSION << '\n';
        return ExitOk;
    }
    if (options.command.empty() || options.command == "help") {
        // "help assign" and a bare "assign"-less line with args both look up args[0]; an unknown
        // topic falls through to the general help or the missing-command error.
        const CommandSpec* topic = options.args.empty() ? nullptr : FindCommand(options.args[0]);
        if (topic) {
            commandHelp(out, *topic);
            return ExitOk;
        }
        // With no command, only --help gives the program help; a bare "tarnelctl" is a usage
        // error, while "tarnelctl help" prints the help.
        if (options.command.empty() && !options.help) {
            err << kProgramUsage << "tarnelctl: a command is missing (see tarnelctl --help)\n";
            return ExitUsage;
        }
        programHelp(out);
        return ExitOk;
    }
    const CommandSpec* command = FindCommand(options.command);
    if (!command) {
        err << "tarnelctl: unknown command '" << Printable(options.command, 40)
            << "' (see tarnelctl --help)\n";
        return ExitUsage;
    }
    if (options.help) {
        commandHelp(out, *command);
        return ExitOk;
    }
    CommandContext context(options, env, out, err);
    // The command's writes predicate decides from its arguments whether the session may change the
    // keyboard; a command without one counts as not writing.
    context.setWrites(command->writes && command->writes(options.args));
    int exitCode = command->run(context);
    // A session exists only when the command opened one. It is saved even after a failed run, and
    // a failed save turns success into ExitUsage but keeps an earlier failure code.
    if (CliSession* session = context.session()) {
        std::string message;
        if (!session->save(message)) {
            err << "tarnelctl: " << message << '\n';
            if (exitCode == ExitOk) exitCode = ExitUsage;
        }
    }
    document = context.takeDocument();
    return exitCode;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& env) {
    ParsedCommandLine parsed = ParseCommandLine(args);
    nlohmann::json document;
    if (!parsed.options.json) return runParsed(parsed, out, err, env, document);
    // With --json stdout always carries one JSON document, an error included.
    LineTap tap(err.rdbuf());
    // Only the error stream is tapped; out is passed unchanged so the command's own JSON goes to
    // m_document, not to stdout.
    std::ostream teed(&tap);
    int exitCode = runParsed(parsed, out, teed, env, document);
    // Flushes the tapped stream, which reaches sync and then the target, before the captured lines
    // are read.
    teed.flush();
    // Help and version text was already written to out as plain text, so no document is added. A
    // successful command that filled a document does not count as helped.
    const bool helped = exitCode == ExitOk && document.is_null() &&
                        (parsed.options.help || parsed.options.version || parsed.options.command.empty() ||
                         parsed.options.command == "help");
    if (helped) return exitCode;
    // A missing or non-object document is replaced by an empty object, so that "error" can be
    // added to it.
    if (!document.is_object()) document = nlohmann::json::object();
    if (exitCode != ExitOk)
        document["error"] = {{"code", exitCode}, {"message", tap.lastMessage()}};
    // Texts from files and the keyboard may hold bytes that are no UTF-8: replaced, not thrown.
    out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return exitCode;
}

}  // namespace tarnel
