// What the key-assignment editor is tested with: the simulated keyboard over a command
// connection, the window's services around it, a stand-in main window with a few key buttons,
// a scripted prompter, and key events as X11 and Wayland deliver them (native scan code =
// evdev code + 8).
#pragma once
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/profile_actions.h"
#include "app/profile_window_port.h"
#include "common/prompter.h"
#include "devicelink/command_set.h"
#include "devicelink/device_connection.h"
#include "devicelink/discovery.h"
#include "model/lighting_control.h"
#include "model/macro_area.h"
#include "sim/sim_keyboard.h"
#include "storage/lang_text.h"
#include "storage/settings_store.h"
#include "ui/skin/png_button.h"
#include "ui/window_env.h"
#include "editor_keys.h"
#include "../common/scripted_prompter.h"

namespace tarnel::testing {

// The main window as the editor sees it: a window with the key buttons the tests open the
// editor for, recording what it is asked.
class TestMainWindow : public MainWindowPort, public ProfileWindowPort {
public:
    TestMainWindow() {
        widget.setGeometry(40, 40, 900, 320);
        widget.setStyleSheet(QStringLiteral("background: #101216;"));
        // A, Win and G1, placed as on the keyboard picture.
        add(1058, QRect(80, 160, 46, 46));
        add(1084, QRect(80, 260, 46, 46));
        add(1000, QRect(20, 60, 46, 46));
    }
    QWidget* mainWidget() override { return &widget; }
    void SetApplyPending(int value) override {
        pending = value != 0;
        ++pendingCalls;
    }
    bool IsApplyPending() const override { return pending; }
    CPngButton* KeyButton(int controlId) override {
        const auto it = buttons.find(controlId);
        return it == buttons.end() ? nullptr : it->second;
    }
    void RefreshKeyButtons() override { ++refreshes; }
    void RepaintKeys() override {}
    void ResetKeyButtons() override {}
    void ShowReportRate(int) override {}
    void SyncProfileButtons() override {}
    void ShowActiveProfileName() override {}

    bool hasUnappliedChanges() const override { return pending; }
    bool runApplyCommand() override { return true; }
    void markClean() override { pending = false; }
    void refreshKeyButtons() override { ++refreshes; }

    QWidget widget;
    std::map<int, CPngButton*> buttons;
    bool pending = false;
    int pendingCalls = 0;
    int refreshes = 0;

private:
    void add(int controlId, QRect rect) {
        QImage face(widget.size(), QImage::Format_RGB32);
        face.fill(QColor(0x2A, 0x2E, 0x36));
        QImage over = face;
        over.fill(QColor(0x2B, 0x6F, 0xC2));
        auto* b = new CPngButton(&widget);
        b->setGeometry(rect);
        b->SetImages(rect.x(), rect.y(), face, over, over, face, over, false);
        buttons[controlId] = b;
    }
};

// The keyboard (model A) connected, the window's services around it and the skin the build drew.
class Host {
public:
    Host() {
        context.paths.userDataDir = QDir(tmp.path()).filePath(QStringLiteral("user")).toStdString();
        const std::string skins = TARNEL_SKIN_DIR;
        context.paths.compositeSkinIni = skins + "/Composite.ini";
        context.paths.compositeSkinDir = skins;
        context.paths.helpDir = QDir(tmp.path()).filePath(QStringLiteral("Help/")).toStdString();
        connected = ConnectFirst(connection, keyboard, context.link);
        // What the connection reads: the factory key table and the macro capacity.
        DefaultMatrix matrix{};
        const std::vector<uint8_t> factory = keyboard.area(sim::SimArea::FactoryKeyTable);
        std::copy(factory.begin(), std::min(factory.end(), factory.begin() + ptrdiff_t(matrix.size())), matrix.begin());
        context.setDefaultMatrix(matrix);
        context.macroCapacity = keyboard.area(sim::SimArea::Info)[kInfoMacroUnitsOffset] * kMacroCapacityUnit;
        context.profileImage = CreateDefaultImage();
        keyboard.clearLog();
    }

    KeyAction record(int bank, int slot) {
        return ReadKeyAction(context.profileImage.keyArea(), RecordOf(bank, slot));
    }
    void setRecord(int bank, int slot, const KeyAction& a) {
        WriteKeyAction(context.profileImage.keyArea(), RecordOf(bank, slot), a);
    }
    void setMacros(const MacroList& list) {
        context.profileImage.macroBlocks = MacroBlocksOf(list);
        context.profileImage.macroCount = uint16_t(list.size());
    }
    MacroList macros() const {
        return MacroListOfBlocks(context.profileImage.macroBlocks, context.profileImage.macroCount);
    }
    // The key table of `profile` as the keyboard holds it.
    std::vector<uint8_t> keyboardTable(int profile) const {
        const std::vector<uint8_t> all = keyboard.area(sim::SimArea::KeyTables);
        const KeyboardModel& model = keyboard.model();
        auto begin = all.begin() + profile * model.keyTableStride;
        return {begin, begin + model.keyTableSize};
    }

    QTemporaryDir tmp;
    sim::SimKeyboard keyboard;
    DeviceConnection connection{keyboard};
    AppContext context;
    CommandSet commands{connection, context.link};
    LightingControl lighting{commands};
    ScriptedPrompter prompter;
    TestMainWindow window;
    LangText lang{TARNEL_DATA_DIR};
    MemorySettingsStore settings;
    ProfileEnv profiles{context, commands, prompter, window,
                        [this](std::string_view key) { return lang.Text(key, 0); }, {}, {}};
    WindowEnv env{context, commands, lighting, profiles, prompter, settings, lang, 0};
    bool connected = false;
};

}  // namespace tarnel::testing
