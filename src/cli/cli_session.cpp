#include "cli/cli_session.h"

#include <ostream>

#include "app/access_hint.h"
#include "app/connection_change.h"
#include "app/window_port.h"
#include "devicelink/device_match.h"
#include "devicelink/frame.h"
#include "devicelink/discovery.h"
#include "sim/sim_keyboard.h"
#include "storage/lang_text.h"

namespace tarnel {
namespace {

// The window side of the connection change: tarnelctl has no window, so the reload and the
// editors' closing have nothing to do; a message the window would show goes to stderr.
class CliWindow : public WindowPort {
public:
    CliWindow(std::ostream& err, std::string dataDir) : m_err(err), m_lang(std::move(dataDir)) {}
    bool sendReloadProfile() override { return true; }
    bool sendCloseEditors() override { return true; }
    void hideWindow() override {}
    void postOpen() override {}
    void setTrayIcon(int, bool) override {}
    void showMessage(std::string_view langKey) override {
        m_err << "tarnelctl: " << m_lang.Text(langKey, 0) << '\n';
    }

private:
    std::ostream& m_err;
    LangText m_lang;
};

const char kHexDigits[] = "0123456789ABCDEF";

// "> " or "< " and the 64 bytes as upper-case hexadecimal pairs separated by single spaces
// (a shorter report is shown zero-padded, a longer one cut, so every line has 64).
std::string TraceLine(bool outgoing, const uint8_t* report, size_t length) {
    std::string line = outgoing ? "> " : "< ";
    for (size_t i = 0; i < kReportSize; ++i) {
        uint8_t byte = i < length ? report[i] : 0;
        if (i) line += ' ';
        line += kHexDigits[byte >> 4];
        line += kHexDigits[byte & 0x0F];
    }
    return line;
}

}  // namespace

std::string NoKeyboardHint(HidBackend& backend) {
    std::vector<std::string> paths;
    if (!backend.enumerate(paths)) return "no supported keyboard found (HID enumeration failed)";
    for (const auto& path : paths) {
        const KeyboardModel* model = CandidateModel(backend, path);
        if (!model) continue;
        HidOpenError error = HidOpenError::None;
        if (backend.open(path, HidOpenOptions{}, &error)) continue;
        if (error == HidOpenError::PermissionDenied) return KeyboardAccessHint(path);
    }
    return "no supported keyboard found (is it plugged in? try --simulate for the simulated "
           "keyboard)";
}

CliSession::CliSession(const CliOptions& options, const CliEnvironment& env, std::ostream& err,
                       bool willWrite)
    : m_options(options), m_env(env), m_err(err), m_willWrite(willWrite) {}

CliSession::~CliSession() {
    if (m_connection) m_connection->Close();
}

int CliSession::openBackend(std::string& message) {
    if (m_tap) return ExitOk;
    HidBackend* inner = nullptr;
    if (m_options.simulate) {
        if (int rc = openSimulator(message); rc != ExitOk) return rc;
        inner = m_sim.get();
    } else {
        if (m_env.systemBackend) m_system = m_env.systemBackend();
        if (!m_system) {
            message = "no supported keyboard found (this build has no hardware access; try --simulate)";
            return ExitNoKeyboard;
        }
        inner = m_system.get();
    }
    m_tap = std::make_unique<TapBackend>(
        *inner, [this](bool outgoing, const uint8_t* report, size_t length) {
            traceFrame(outgoing, report, length);
        });
    return ExitOk;
}

int CliSession::openSimulator(std::string& message) {
    m_sim = std::make_unique<sim::SimKeyboard>(*m_options.model);
    const std::string& state = m_options.statePath;
    if (!state.empty()) {
        switch (m_state.open(state, *m_sim, m_willWrite, message)) {
            case sim::SimStateKeeper::Status::Ok: break;
            case sim::SimStateKeeper::Status::Busy: return ExitRefused;
            case sim::SimStateKeeper::Status::Unusable: return ExitUsage;
        }
    }
    if (m_env.onSimulator) m_env.onSimulator(*m_sim);
    return ExitOk;
}

int CliSession::open(std::string& message) {
    if (int rc = openBackend(message); rc != ExitOk) return rc;
    m_connection = std::make_unique<DeviceConnection>(*m_tap);
    m_commands = std::make_unique<CommandSet>(*m_connection, m_context.link);
    // A real keyboard is shared with the tray program and other runs group by group; the
    // simulated one belongs to this run whole through its state file.
    if (!m_sim) m_commands->setInterfaceLock(&m_interfaceLock);
    if (!ConnectFirst(*m_connection, *m_tap, m_context.link)) {
        message = m_sim ? "no supported keyboard found (the simulated keyboard is unplugged)"
                        : NoKeyboardHint(*m_tap);
        return ExitNoKeyboard;
    }
    m_context.noAutoOpen.store(true);  // no window to open
    if (m_env.progressBar && !m_options.json && !m_options.trace)
        m_commands->setChunkProgress([this](int done, int total) { showProgress(done, total); });
    CliWindow window(m_err, m_env.dataDir);
    ConnectionChange(m_context, *m_commands, window).onConnectionChanged(1);
    // Without the keyboard's factory table and information block nothing can be done right.
    if (m_interfaceLock.wasBusy()) {
        message = m_interfaceLock.busyMessage() + "; nothing was sent, try again when it is done";
        return ExitRefused;
    }
    m_tap->clearFailures();  // a failure while connecting was a warning, not the command's
    return ExitOk;
}

bool CliSession::save(std::string& message) {
    // An unplugged keyboard keeps the state it had before the command: the file is left alone.
    if (!m_sim || !m_state.isOpen() || !m_sim->isPlugged()) return true;
    return m_state.save(message);
}

// One line, redrawn in place: "[##########..........]  50%  2048/4096 bytes". A transfer of
// a single chunk is too short to show.
void CliSession::showProgress(int done, int total) {
    constexpr int kWidth = 30;
    if (total <= kPayloadSize) return;
    const int filled = int(int64_t(done) * kWidth / total);
    std::string bar(size_t(filled), '#');
    bar.resize(kWidth, '.');
    m_err << "\r[" << bar << "] " << (int64_t(done) * 100 / total) << "%  " << done << "/" << total
          << " bytes " << std::flush;
    m_progressShown = true;
    if (done >= total) endProgress();
}

void CliSession::endProgress() {
    if (!m_progressShown) return;
    m_err << '\r' << std::string(72, ' ') << '\r' << std::flush;
    m_progressShown = false;
}

void CliSession::traceFrame(bool outgoing, const uint8_t* report, size_t length) {
    if (!m_options.trace) return;
    std::lock_guard<std::mutex> lock(m_traceLock);
    m_err << TraceLine(outgoing, report, length) << '\n' << std::flush;
}

}  // namespace tarnel
