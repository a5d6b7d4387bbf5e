/*
 * CommandContext is what a command's run function works with. It opens the CliSession on first
 * use: backendOnly opens just the backend, and keyboard opens a connected keyboard. It also
 * creates the prompter and the profile environment on demand and caches language texts. Messages
 * go to err with a "tarnelctl NAME:" start. Output goes either as text to out or into the JSON
 * document that RunCli collects with takeDocument. The destructor drops the session before it
 * removes the temporary folder made for profiles.
 */
#include "cli/cli_command.h"

#include <ostream>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/safe_format.h"
#include "devicelink/result.h"
#include "storage/profile_file.h"

namespace tarnel {

CommandContext::CommandContext(const CliOptions& options, const CliEnvironment& env,
                               std::ostream& out, std::ostream& err)
    : m_options(options), m_env(env), m_out(out), m_err(err), m_lang(env.dataDir) {}

// Asks nothing: it prints the message and answers Ok for Ok and OkCancel buttons, Yes otherwise. A
// failed import of a named file is preceded by the format-error text, at most once.
PromptAnswer CliPrompter::ask(std::string_view langKey, PromptButtons buttons, PromptIcon,
                              const std::vector<std::string>& args, bool) {
    if (langKey == kImportFailedKey && !m_importFile.empty() && !shown(kProfileFormatErrorKey))
        show(kProfileFormatErrorKey, {m_importFile});
    show(langKey, args);
    return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel ? PromptAnswer::Ok
                                                                                : PromptAnswer::Yes;
}

void CliPrompter::show(std::string_view langKey, const std::vector<std::string>& args) {
    // The key is recorded even when its text is empty, so shown() reports it. A missing text
    // prints the key itself.
    m_shown.emplace_back(langKey);
    std::string text = m_lang ? m_lang(langKey) : std::string();
    if (text.empty()) text = std::string(langKey);
    m_err << "tarnelctl " << m_command << ": " << SafeFormat(text, args) << '\n';
}

bool CliPrompter::shown(std::string_view langKey) const {
    return std::find(m_shown.begin(), m_shown.end(), langKey) != m_shown.end();
}

CommandContext::~CommandContext() {
    // The session is dropped first, then the folder; a failed removal is ignored through the error
    // code.
    m_session.reset();
    if (!m_userDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_userDataDir, ec);
    }
}

CliPrompter& CommandContext::prompter() {
    if (!m_prompter) m_prompter = std::make_unique<CliPrompter>(m_err, name(), lookup());
    return *m_prompter;
}

// Built once and reused. If no folder can be made, it warns and returns null, and the next call
// tries again.
ProfileEnv* CommandContext::profileEnv(CliSession& keyboard) {
    if (m_profileEnv) return m_profileEnv.get();
    std::error_code ec;
    // If the temp folder is unknown, ec is set and the path is empty, so the pattern becomes a
    // relative "tarnelctl-XXXXXX" in the current folder.
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "tarnelctl-XXXXXX").string();
    // mkdtemp replaces the X's in place, which is why the writable buffer of pattern is passed.
    if (char* dir = mkdtemp(pattern.data())) m_userDataDir = dir;
    if (m_userDataDir.empty()) {
        warn("cannot make a temporary folder for the profiles read from the keyboard");
        return nullptr;
    }
    AppContext& app = keyboard.context();
    // Profiles read from the keyboard then go into the temporary folder, which the destructor
    // deletes.
    app.paths.userDataDir = m_userDataDir;
    m_profileEnv.reset(new ProfileEnv{app, keyboard.commands(), prompter(), m_window, lookup(),
                                      {}, {}});
    return m_profileEnv.get();
}

std::string CommandContext::text(std::string_view key) const {
    // Empty results are cached too, so a missing text is looked up only once. The missing-text
    // marker is stored as empty.
    if (auto it = m_texts.find(key); it != m_texts.end()) return it->second;
    std::string value = m_lang.Text(key, 0);
    if (value == kLangMissingText) value.clear();
    m_texts.emplace(std::string(key), value);
    return value;
}

// Unlike keyboard(), each call runs openBackend again, even when the session already exists.
CliSession* CommandContext::backendOnly(int& exitCode) {
    if (!m_session) m_session = std::make_unique<CliSession>(m_options, m_env, m_err, m_writes);
    std::string message;
    exitCode = m_session->openBackend(message);
    if (exitCode == ExitOk) return m_session.get();
    m_err << "tarnelctl: " << message << '\n';
    return nullptr;
}

CliSession* CommandContext::keyboard(int& exitCode) {
    exitCode = ExitOk;
    // m_connected is set only after a successful open, so a failed open is retried with the same
    // session on the next call.
    if (m_connected) return m_session.get();
    if (!m_session) m_session = std::make_unique<CliSession>(m_options, m_env, m_err, m_writes);
    std::string message;
    exitCode = m_session->open(message);
    if (exitCode != ExitOk) {
        m_err << "tarnelctl: " << message << '\n';
        return nullptr;
    }
    m_connected = true;
    return m_session.get();
}

int CommandContext::profile(CliSession& keyboard) {
    // --profile wins; otherwise the keyboard is asked, and a negative answer means the read failed
    // or was out of range.
    int profile = m_options.profile ? *m_options.profile : keyboard.commands().GetActiveProfile();
    if (profile < 0) {
        activeProfileFailure(keyboard);
        return -1;
    }
    // Stored in the link so that later per-profile commands address this profile.
    keyboard.context().link.currentProfile.store(profile);
    return profile;
}

int CommandContext::usageError(const std::string& message) {
    if (m_session) m_session->endProgress();
    m_err << "tarnelctl " << name() << ": " << message << " (see tarnelctl " << name()
          << " --help)\n";
    return ExitUsage;
}

int CommandContext::inputError(const std::string& message) {
    if (m_session) m_session->endProgress();
    m_err << "tarnelctl " << name() << ": " << message << '\n';
    return ExitUsage;
}

// A busy interface is reported first, as a refusal with nothing sent. Otherwise the first failed
// exchange is used, or else the last exchange. A ResultOk argument takes its result from that
// exchange. The exchange is named only when its result equals the one reported; a result of
// no-reply from an exchange of command 5 prints "the keyboard did not answer command 5 (...)".
int CommandContext::deviceFailure(CliSession& keyboard, int result) {
    if (m_session) m_session->endProgress();
    if (result == ResultInterfaceBusy || keyboard.interfaceBusy()) {
        m_err << "tarnelctl " << name() << ": " << keyboard.interfaceBusyMessage()
              << "; nothing was sent, try again when it is done\n";
        return ExitRefused;
    }
    FrameWatch failed = keyboard.firstFailure();
    if (failed.lastCommand < 0) failed = keyboard.lastExchange();
    if (result == ResultOk) result = failed.result();
    // Results that no exchange gives were decided before anything was sent.
    bool fromExchange = failed.lastCommand >= 0 && failed.result() == result;
    std::string command = "command " + std::to_string(failed.lastCommand) + " (" +
                          CommandName(failed.lastCommand) + ")";
    std::string what;
    if (!fromExchange)
        what = "the operation failed before anything was sent";
    else if (result == ResultStatusFF || result == ResultStatusFE)
        what = "the keyboard refused " + command;
    else if (result == ResultNoReply)
        what = "the keyboard did not answer " + command;
    else
        what = command + " could not be sent";
    m_err << "tarnelctl " << name() << ": " << what << ": result " << result << " ("
          << ResultMeaning(result) << ")\n";
    return ExitRefused;
}

int CommandContext::deviceFailure(CliSession& keyboard) { return deviceFailure(keyboard, ResultOk); }

int CommandContext::activeProfileFailure(CliSession& keyboard) {
    // An earlier failed exchange is reported as such. Otherwise the info block is read again, to
    // show the out-of-range number the keyboard gave.
    if (keyboard.firstFailure().lastCommand >= 0) return deviceFailure(keyboard);
    uint8_t info[kInfoBlockSize] = {};
    std::string number;
    if (keyboard.commands().CmdReadInfo(info) == ResultOk)
        number = " (" + std::to_string(info[kInfoActiveProfileOffset]) + ")";
    else
        return deviceFailure(keyboard);
    m_err << "tarnelctl " << name() << ": the keyboard reports an active profile outside 0-2"
          << number << "; use --profile N to address a profile\n";
    return ExitRefused;
}

void CommandContext::warn(const std::string& message) {
    if (m_session) m_session->endProgress();
    m_err << "tarnelctl " << name() << ": " << message << '\n';
}

void CommandContext::emit(const std::vector<OutputField>& fields) {
    // In text mode the fields are printed at once. With --json they are merged into the document,
    // and a later emit overwrites a field of the same name.
    if (!json()) return PrintFields(m_out, fields);
    if (!m_document.is_object()) m_document = nlohmann::json::object();
    m_document.update(FieldsToJson(fields));
}

void CommandContext::emit(const OutputTable& table, const std::string& jsonKey) {
    if (!json()) return PrintTable(m_out, table);
    if (!m_document.is_object()) m_document = nlohmann::json::object();
    // Each table goes under its own key; a second table with the same jsonKey replaces the first.
    m_document[jsonKey] = table.toJson();
}

// Moves the document out, so a second call gives a null document.
nlohmann::json CommandContext::takeDocument() { return std::move(m_document); }

}  // namespace tarnel
