// The main window's messages: their numbers, the four-letter tags that travel as their first
// parameter, and the window's timers. One table for the device threads' queued calls, the
// requests of another instance and the window's own posts; the dispatch function of CTarnelDlg
// takes (message, tag, parameter) and a handler ignores a tag that is not its own.
#pragma once
#include <cstdint>

namespace tarnel {

enum class WindowMessage : int {
    ApplyPosted = 30,       // posted by any thread or process: run Apply (no tag)
    TrayCallback = 1725,    // mouse events over the tray icon (no tag)
    SliderNotify = 0x28D1,  // a lighting-panel slider moved (no tag)
    CloseEditors = 0x4753,  // sent on removal: close every open editor (no tag)
    Kill = 0x4D4B,          // 'KILL': the exit operation
    Init = 0x4D4E,          // 'INIT': hide the window (end of dialog initialisation)
    Lang = 0x5041,          // 'LANG': set every caption; parameter = language index
    Open = 0x5350,          // 'OPEN': show the window and run the firmware check
    Prof = 0x5452,          // 'PROF': reload the profile from the keyboard (sent and waited for)
};

// A four-letter tag as the 32-bit number that travels with a message.
struct MessageTag {
    std::uint32_t value = 0;
    friend constexpr bool operator==(MessageTag, MessageTag) = default;
};

// The letters of the tag, first letter in the most significant byte.
constexpr MessageTag TagOf(const char (&letters)[5]) {
    return {static_cast<std::uint32_t>(static_cast<unsigned char>(letters[0])) << 24 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(letters[1])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(letters[2])) << 8 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(letters[3]))};
}

inline constexpr MessageTag kTagNone{0};
inline constexpr MessageTag kTagOpen = TagOf("OPEN");  // 0x4F50454E
// The kill request's word is the letters stored the other way round; peers send this value.
inline constexpr MessageTag kTagKill{0x4C4C494B};
inline constexpr MessageTag kTagInit = TagOf("INIT");
inline constexpr MessageTag kTagProf = TagOf("PROF");
inline constexpr MessageTag kTagLang = TagOf("LANG");
// The value that marks the program's main window among the windows of a process.
inline constexpr MessageTag kTagMain = TagOf("MAIN");  // 0x4D41494E

// The tag a message must carry; kTagNone for the messages that carry none.
constexpr MessageTag ExpectedTag(WindowMessage message) {
    switch (message) {
    case WindowMessage::Open: return kTagOpen;
    case WindowMessage::Kill: return kTagKill;
    case WindowMessage::Init: return kTagInit;
    case WindowMessage::Prof: return kTagProf;
    case WindowMessage::Lang: return kTagLang;
    default: return kTagNone;
    }
}

// The window's timers.
enum class WindowTimer : int {
    Busy = 1050,              // busy animation, 50 ms, during Apply
    ReloadLighting = 1051,    // once: re-read the lighting (keyboard event 0x0401)
    Preview = 1052,           // lighting preview tick, 100 ms then 50 ms, only while shown
    ResetUserLighting = 1053, // once: reset the user lighting, then as 1051 (event 0x0402)
};

// Menu commands of the tray menu, the menu button and the system menu.
enum class MenuCommand : int {
    Open = 32771,
    About = 32773,
    Exit = 32774,
    Import = 32776,
    Export = 32777,
    SystemAbout = 16,  // system-menu commands 16..31 open the About dialog
};

}  // namespace tarnel
