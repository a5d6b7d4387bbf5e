// What the lighting panel is tested with: the simulated keyboard over a command connection, the
// window's services around it, and a small stand-in main window: a skinned dialog on the
// build's Main.ini with the key buttons placed from the skin, each able to show a lighting
// colour over its face. The stand-in records what the panel asks of it.
#pragma once
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/profile_actions.h"
#include "app/profile_window_port.h"
#include "common/prompter.h"
#include "devicelink/command_set.h"
#include "devicelink/device_connection.h"
#include "devicelink/discovery.h"
#include "model/key_table.h"
#include "model/lighting_control.h"
#include "sim/sim_keyboard.h"
#include "storage/lang_text.h"
#include "storage/settings_store.h"
#include "storage/user_light_file.h"
#include "ui/skin/base_dialog.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_colour.h"
#include "ui/skin/skin_place.h"
#include "ui/window_env.h"

namespace tarnel::testing {

// Records each language key it is asked with, in order, and answers Yes to a Yes/No question and
// Ok to any other, so every confirmation the panel asks for goes ahead without a dialog appearing.
class OkPrompter : public Prompter {
public:
    PromptAnswer ask(std::string_view langKey, PromptButtons buttons, PromptIcon, const std::vector<std::string>&,
                     bool) override {
        asked.push_back(std::string(langKey));
        return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    }
    std::vector<std::string> asked;
};

// Every key button control: the 106 matrix keys, the nine G keys and Fn.
inline std::vector<int> KeyControls() {
    // The order is the matrix keys in keyButtons() order, then the G keys, then Fn last.
    std::vector<int> ids;
    for (const KeyButton& b : keyButtons()) ids.push_back(b.controlId);
    ids.insert(ids.end(), kGKeyControls.begin(), kGKeyControls.end());
    ids.push_back(kFnControl);
    return ids;
}

class HostWindow : public MainWindowPort, public ProfileWindowPort {
public:
    // The dialog is built from the skin's Main.ini and folder and prepared before any key button
    // is made as its child. Each key control then gets one CPngButton, placed from the BUTTONINFO
    // section under the control's skin name. The normal face also fills the last picture slot.
    HostWindow(const AppPaths& paths, LightingControl& lighting)
        : dialog(nullptr, QString::fromStdString(paths.skinMainIni), QString::fromStdString(paths.skinDir)),
          m_lighting(lighting) {
        dialog.prepare();
        const QDir skins(QString::fromStdString(paths.skinDir));
        // A picture that cannot be read gives a null QImage, which is passed on unchanged.
        auto picture = [&](const char* name) { return QImage(skins.filePath(QString::fromLatin1(name))); };
        m_faces[0] = picture("main_normal.jpg");
        m_faces[1] = picture("main_over.jpg");
        m_faces[2] = picture("main_down.jpg");
        m_faces[3] = picture("main_disable.jpg");
        for (int id : KeyControls()) {
            // The dialog owns the button as its Qt parent. The buttons map only points at it.
            auto* b = new CPngButton(&dialog);
            PlaceImageButton(*b, paths.skinMainIni, "BUTTONINFO", skinNameOfControl(id), m_faces[0], m_faces[1],
                             m_faces[2], m_faces[3], m_faces[0]);
            // Only keys with an overlay entry get a colour. It is a rounded rectangle inset 3 px
            // on each side with corner radius 4, at alpha 190 of 255 so the face shows through. A
            // 40x24 button gets a 34x18 rectangle at (3,3).
            b->SetAfterPaint([this, id](CPngButton& button, bool) {
                const auto it = overlay.find(id);
                if (it == overlay.end()) return;
                QPainter p(&button);
                p.setRenderHint(QPainter::Antialiasing);
                QColor c = ToQColor(it->second);
                c.setAlpha(190);
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawRoundedRect(QRectF(button.rect()).adjusted(3, 3, -3, -3), 4, 4);
            });
            QObject::connect(b, &QAbstractButton::clicked, [this, id] { clicked(id); });
            buttons[id] = b;
        }
    }

    // The window's key click: a G key opens the editor; the others paint in the lighting view.
    void clicked(int id) {
        // A non-zero G key number marks a G key. Other keys go to PaintKey only when a panel is
        // linked and its view is on. Otherwise the click is logged as "editor <id>", which is what
        // the tests count.
        const bool gKey = gKeyNumberOfControl(id) != 0;
        if (!gKey && panel && panel->lightingView()) {
            panel->PaintKey(id);
            return;
        }
        calls.push_back("editor " + std::to_string(id));
    }

    QWidget* mainWidget() override { return &dialog; }
    // Any non-zero value counts as pending.
    void SetApplyPending(int value) override { pending = value != 0; }
    bool IsApplyPending() const override { return pending; }
    // Gives nullptr for any id that has no button made in the constructor.
    CPngButton* KeyButton(int id) override {
        const auto it = buttons.find(id);
        return it == buttons.end() ? nullptr : it->second;
    }
    void RefreshKeyButtons() override { calls.push_back("RefreshKeyButtons"); }
    void RepaintKeys() override {
        calls.push_back("RepaintKeys");
        // Reads the current profile's table, three bytes per LED in red, green, blue order. LED
        // index 5 takes bytes 15, 16 and 17. Every G key shows the one colour at kGKeyLedIndex.
        const KeyColorTable& table = m_lighting.keyColors(m_lighting.currentProfile());
        auto colourAt = [&](int pos) { return MakeColor(table[size_t(pos) * 3], table[size_t(pos) * 3 + 1], table[size_t(pos) * 3 + 2]); };
        for (const tarnel::KeyButton& b : keyButtons()) ShowKeyColor(b.controlId, colourAt(b.ledIndex));
        for (int g : kGKeyControls) ShowKeyColor(g, colourAt(kGKeyLedIndex));
        ShowKeyColor(kFnControl, colourAt(kFnLedIndex));
    }
    void ResetKeyButtons() override {
        calls.push_back("ResetKeyButtons");
        // With the overlay map empty, the after-paint draws nothing, so the update shows the bare
        // faces.
        overlay.clear();
        for (auto& [id, b] : buttons) b->update();
    }
    void ShowKeyColor(int id, unsigned colour) override {
        // The colour is stored even for an id with no button. Only the repaint needs a button.
        overlay[id] = colour;
        ++shownColours;
        if (CPngButton* b = KeyButton(id)) b->update();
    }
    // A preview frame: every overlay first, then one update of the keys' joint rectangle.
    void ShowKeyColors(const KeyColour* keys, int count) override {
        // Button geometries are in dialog coordinates, so their union is the area to redraw. A
        // count of 0 leaves the rectangle null, and no update is asked for.
        QRect dirty;
        for (int i = 0; i < count; ++i) {
            overlay[keys[i].controlId] = keys[i].colour;
            ++shownColours;
            if (CPngButton* b = KeyButton(keys[i].controlId)) dirty |= b->geometry();
        }
        if (!dirty.isNull()) dialog.update(dirty);
    }
    void ShowReportRate(int choice) override { reportRate = choice; }
    void SyncProfileButtons() override { calls.push_back("SyncProfileButtons"); }
    void ShowActiveProfileName() override {}

    std::optional<uint32_t> overlayOf(int id) const {
        const auto it = overlay.find(id);
        // nullopt means no colour was ever shown, which keeps it apart from a stored colour 0.
        return it == overlay.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    }
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

    CBaseDialog dialog;
    std::map<int, CPngButton*> buttons;
    std::map<int, uint32_t> overlay;
    // Host sets this after making the panel. While it is null, every click is logged as an editor
    // call.
    LightingPanelPort* panel = nullptr;
    std::vector<std::string> calls;
    // Stays -1 until the panel calls ShowReportRate.
    int reportRate = -1;
    int shownColours = 0;
    bool pending = false;

private:
    LightingControl& m_lighting;
    QImage m_faces[4];
};

inline AppPaths HostPaths(const QString& userBase) {
    const std::string root = QStringLiteral(TARNEL_DATA_DIR).toStdString();
    AppPaths paths = BuildAppPaths(root + "/tarnel", root);
    // Points the user data at userBase, so each Host writes only into its own temporary folder.
    SetUserDataPaths(paths, userBase.toStdString());
    return paths;
}

// The keyboard (model A) connected, the user data folder fresh, the panel set up in the
// stand-in window and loaded as after a connection.
class Host {
public:
    // The order matters. The user light files must exist before the panel reads them. window.panel
    // is linked before Setup, so key clicks reach the panel. ShowPictures runs only after a
    // successful Setup. The log and calls are cleared last, so a test sees only what it does
    // itself.
    Host() {
        UserLightFiles(context.paths.userDataDir, context.paths.userLightPrefix, context.paths.lightTemplatePrefix)
            .EnsureUserFiles();
        connected = ConnectFirst(connection, keyboard, context.link);
        panel = MakeLightingPanel(env, window);
        window.panel = panel.get();
        setupOk = panel->Setup();
        QString pictureError;  // what the window does at its first drawing
        if (setupOk) setupOk = panel->ShowPictures(pictureError);
        panel->SetConnected(connected);
        panel->Reloaded();
        keyboard.clearLog();
        window.calls.clear();
    }

    // The keyboard's requests; data only for the commands that carry it (6 and 17).
    struct Sent {
        int command, length, address;
        std::vector<uint8_t> data;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent() const {
        std::vector<Sent> out;
        for (const sim::Frame& f : keyboard.requests()) {
            // Byte 3 is the command, byte 4 the length, and bytes 5 and 6 the little-endian
            // address. Bytes 0x2A, 0x02 give 0x022A = 554, which is 1 * 512 + 42. Data starts at
            // byte 8 and is cut at 56 bytes.
            Sent s{f[3], f[4], f[5] | f[6] << 8, {}};
            if (s.command == 6 || s.command == 17) s.data.assign(f.begin() + 8, f.begin() + 8 + std::min(s.length, 56));
            out.push_back(s);
        }
        return out;
    }

    QTemporaryDir tmp;
    sim::SimKeyboard keyboard;
    DeviceConnection connection{keyboard};
    AppContext context;
    // The comma expression assigns the temporary-folder paths during member initialization.
    // Because members start in declaration order, the window and the members after it see these
    // paths. Declared lower, they would see the default paths.
    bool pathsSet = (context.paths = HostPaths(tmp.path()), true);
    CommandSet commands{connection, context.link};
    LightingControl lighting{commands};
    OkPrompter prompter;
    HostWindow window{context.paths, lighting};
    LangText lang{QStringLiteral(TARNEL_DATA_DIR).toStdString()};
    MemorySettingsStore settings;
    // Language text is looked up with index 0.
    ProfileEnv profiles{context, commands, prompter, window, [this](std::string_view key) { return lang.Text(key, 0); },
                        {}, {}};
    WindowEnv env{context, commands, lighting, profiles, prompter, settings, lang, 0};
    std::unique_ptr<LightingPanelPort> panel;
    bool connected = false;
    bool setupOk = false;
};

// Screenshots are written under TARNEL_SHOT_DIR.
inline QString ShotPath(const QString& name) { return QDir(QStringLiteral(TARNEL_SHOT_DIR)).filePath(name); }

}  // namespace tarnel::testing
