/*
 * Describes, for each of four dialogs, the INI file, BUTTONINFO keys and pictures that a skin must
 * supply, and checks a skin folder against that description. Each manifest is a DialogManifest
 * built by a helper, and SkinManifest returns all four in a fixed order. CheckSkin walks them in
 * that order, loading each INI and its pictures. It then checks the pictures that no dialog owns
 * and the lighting template, adding one readable fault string per problem. An empty result means
 * none of these checks failed.
 */
#include "skin_manifest.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

#include "model/key_table.h"
#include "storage/ini_file.h"
#include "storage/skin_layout.h"
#include "ui/skin/base_dialog.h"

namespace skingen {
namespace {

// Builds prefix+i+suffix for each i from `from` to `to`, with both ends included, and returns an
// empty list when from > to; for example, ("KEY_D", 1, 6) gives KEY_D1 through KEY_D6.
std::vector<std::string> numbered(const std::string& prefix, int from, int to, const std::string& suffix = {}) {
    std::vector<std::string> keys;
    for (int i = from; i <= to; ++i) keys.push_back(prefix + std::to_string(i) + suffix);
    return keys;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) { to.insert(to.end(), more.begin(), more.end()); }

DialogManifest mainManifest() {
    DialogManifest m;
    m.ini = "Main.ini";
    // Key button names come from the shared key table, so the skin's required keys follow that
    // table; only keyButtons take part in the overlap check in CheckSkin.
    for (const tarnel::KeyButton& b : tarnel::keyButtons()) m.keyButtons.push_back(tarnel::keySkinName(b.keyId));
    append(m.keyButtons, numbered("FUNC_G", 1, 9));
    m.keyButtons.push_back(std::string(tarnel::kFnSkinName));
    append(m.keyButtons, numbered("KEY_D", 1, 6));  // the flipped top row, 1016..1021
    // Every key button is also an image button, so each must have a valid BUTTONINFO placement as
    // well as not overlapping the others.
    m.imageButtons = m.keyButtons;
    append(m.imageButtons, {"HALVOR_LINK", "HALVOR_VER", "FUNC_PROFILES", "FUNC_MACRO", "CONTROL_OK", "CONTROL_CANCEL",
                            "CONTROL_HELP", "CONTROL_CLOSE", "CONTROL_MINIMIZE", "CONTROL_MENU", "CONTROL2_APPLY",
                            "LOCK_CAPS", "LOCK_NUM", "LOCK_SCROLL", "LOCK_AB", "FLIP_0", "FLIP_1", "FLIP_2",
                            "FUNC_PROFILE1", "FUNC_PROFILE2", "FUNC_PROFILE3", "FUNC_DEFAULT", "FUNC_REPORT1",
                            "FUNC_REPORT2", "FUNC_REPORT3", "FUNC_REPORT4", "FUNC_MAGICFN"});
    // Adds 2 sides × 2 directions × 2 states = 8 pairs, each a BUTTONINFO key (LEFT_ARROW or
    // RIGHT_ARROW) and a BUTTONINFO2 origin such as UP_ARROW_LEFT1; each arrow key therefore
    // appears four times and is checked four times.
    for (const char* side : {"LEFT", "RIGHT"})
        for (const char* dir : {"UP", "DOWN"})
            for (int state : {1, 2})
                m.arrows.push_back({std::string(side) + "_ARROW",
                                    std::string(dir) + "_ARROW_" + side + std::to_string(state)});
    m.plain = {"CONTROL_UsbStatic", "CONTROL_RGBStatic", "CONTROL_DengStatic", "CONTROL_DengStaPic",
               "CONTROL_XGcombox", "CONTROL_JDTStatic", "CONTROL_LightStatic", "CONTROL_LightSlider",
               "CONTROL_SpeedStatic", "CONTROL_SpeedSlider", "CONTROL_BLFXStatic", "CONTROL_BLFXLStaPic",
               "CONTROL_BLFXRStaPic", "CONTROL_FYYSStatic", "CONTROL_FYYSButton", "CONTROL_FYSJSStaPic",
               "CONTROL_FYSJSStatic", "CONTROL_HONGPIC", "CONTROL_HUANGPIC", "CONTROL_LVPIC", "CONTROL_LANPIC",
               "CONTROL_Add", "CONTROL_Sub", "CONTROL_Add2", "CONTROL_Sub2", "CONTROL_HXysStatic",
               "CONTROL_HXysButton", "CONTROL_HXsjsStatic", "CONTROL_HXsjsStaPic", "CONTROL_USERysStatic",
               "CONTROL_USERysButton", "CONTROL_USERjsStatic", "CONTROL_USERjsButton", "CONTROL_USERgjStatic",
               "CONTROL_USERgjStaPic1", "CONTROL_USERgjStaPic2", "CONTROL_Network", "CONTROL_Facebook",
               "CONTROL_twitter", "CONTROL_umCombo", "CONTROL_BLFXStatic2", "CONTROL_BLFXStatic3",
               "CONTROL_BLFXLStaPic2", "CONTROL_BLFXLStaPic3", "CONTROL_BLFXRStaPic2",
               "CONTROL_BLFXRStaPic3"};
    // Keys of the format for controls no window gives behaviour.
    m.absent = {"FUNC_SWITCH", "COLOR_R", "COLOR_G", "COLOR_B", "CONTROL_FYCFStatic", "CONTROL_FYdjcfStatic",
                "CONTROL_FYggcfStatc", "CONTROL_FYdjcfStaPic", "CONTROL_FYggcfStaPic", "CONTROL_JTysStatic",
                "CONTROL_JTysButton", "CONTROL_TSysStatic", "CONTROL_TSysButton", "CONTROL_TSsjsStatic",
                "CONTROL_TSsjsStaPic", "CONTROL_CDysStatic", "CONTROL_CDysButton", "CONTROL_CDsjsStatic",
                "CONTROL_CDsjsStaPic"};
    // Adds CONTROL_Color1 through CONTROL_Color8, which must not appear either.
    append(m.absent, numbered("CONTROL_Color", 1, 8));
    // These pictures must match the background picture's size exactly.
    m.statePictures = {"main_normal.jpg", "main_over.jpg", "main_down.jpg", "main_disable.jpg",
                       "main_color0.jpg", "main_color1.jpg"};
    return m;
}

DialogManifest compositeManifest() {
    DialogManifest m;
    m.ini = "Composite.ini";
    m.imageButtons = {"CONTROL_MASK", "CONTROL_TITLE", "CONTROL_OSK", "CONTROL_CLEAR", "CONTROL_MEDIA",
                      "CONTROL_MACRO", "CONTROL_KEY", "CONTROL_FUNCTION", "CONTROL_OK", "CONTROL_CANCEL",
                      "FUNC_MACRO_DELETE", "FUNC_MACRO_ADD", "FUNC_MACRO_UP_TOP", "FUNC_MACRO_UP", "FUNC_MACRO_DOWN",
                      "FUNC_MACRO_DOWN_BOTTOM", "FUNC_MACRO_DELETE2", "FUNC_MACRO_CLEAR", "FUNC_MACRO_RECORD",
                      "CONTROL2_APPLY"};  // the last is our own key for Apply (1015)
    m.plain = {"FUNC_MACRO_RECORD_DELAY", "FUNC_MACRO_RECORD_DELAY2", "FUNC_MACRO_LIST", "FUNC_MACRO_LIST2",
               "FUNC_MACRO_CYCLES", "FUNC_MACRO_CYCLES_PROMPT", "TISHI_SINGLE_STATIC", "MARCO_NAME_SETTING",
               "KEY_SETTING", "MEDIA_SETTING_TISHI", "FUNCTION_KEY_SETTING_TISHI", "FUNC_KEY_INPUT",
               "FUNC_MEDIA_SELECT", "FUNC_FUNCTION_SELECT", "FUNC_KEY_RADIO_KB", "FUNC_KEY_RADIO_KB_STATIC",
               "FUNC_KEY_RADIO_MOU", "FUNC_KEY_RADIO_MOU_STATIC", "FUNC_KEY_COMBO_MOU"};
    // 5 sets × 3 states give 15 names such as key_normal.jpg; the two disable pictures bring the
    // total to 17.
    for (const char* set : {"key", "macro", "macro2", "media", "function"})
        for (const char* state : {"normal", "over", "down"}) m.statePictures.push_back(std::string(set) + "_" + state + ".jpg");
    append(m.statePictures, {"macro_disable.jpg", "macro2_disable.jpg"});
    return m;
}

DialogManifest profileManifest() {
    DialogManifest m;
    m.ini = "Profile.ini";
    m.imageButtons = {"CONTROL_OK", "CONTROL_CANCEL", "FUNC_ADD", "FUNC_LOAD", "FUNC_DELETE", "CONTROL2_APPLY"};
    m.plain = {"PROGRAM_LIST"};
    m.statePictures = {"Profile_normal.jpg", "Profile_over.jpg", "Profile_down.jpg"};
    return m;
}

DialogManifest magicFnManifest() {
    DialogManifest m;
    m.ini = "MagicFN.ini";
    m.imageButtons = {"CONTROL_OKButton", "CONTROL_CANCELButton"};
    m.plain = {"CONTROL_FN1text", "CONTROL_FN2text", "CONTROL_FN1pic", "CONTROL_FN2pic", "CONTROL_MagicFNtext"};
    m.statePictures = {"FN_normal.jpg", "FN_over.jpg", "FN_down.jpg", "FN_disable.jpg"};
    return m;
}

// Copies x, y, width and height unchanged; only the Arrow.jpg origin check in CheckSkin shifts
// coordinates by one.
QRect toRect(const tarnel::SkinRect& r) { return QRect(r.x, r.y, r.w, r.h); }

}  // namespace

// The order here sets the order in which CheckSkin reports faults.
std::vector<DialogManifest> SkinManifest() {
    return {mainManifest(), compositeManifest(), profileManifest(), magicFnManifest()};
}

// These pictures are only loaded to prove they exist and can be read; their sizes are never
// compared.
std::vector<std::string> OtherPictures() {
    std::vector<std::string> names = {"Arrow.jpg", "dengup.bmp", "dengdown.bmp", "leftup.bmp", "leftdown.bmp",
                                      "rightup.bmp", "rightdown.bmp", "upup.bmp", "updown.bmp", "downup.bmp",
                                      "downdown.bmp", "kuosan.bmp", "kuosandown.bmp", "julong.bmp",
                                      "julongdown.bmp", "hong.bmp", "hongok.bmp", "huang.bmp", "huangok.bmp",
                                      "lv.bmp", "lvok.bmp", "lan.bmp", "lanok.bmp", "add.bmp", "sub.bmp",
                                      "sjsup.bmp", "sjsdown.bmp", "user1up.bmp", "user1down.bmp", "user2up.bmp",
                                      "user2down.bmp", "icon_128.png", "icon_141.png", "icon_142.png", "tarnel.png"};
    // Adds 0.bmp through 25.bmp, 26 names.
    append(names, numbered("", 0, 25, ".bmp"));
    append(names, numbered("jdt", 1, 10, ".bmp"));
    return names;
}

// skinDir is joined to names by plain concatenation, so it must already end with a path separator.
// The load helper records LoadPicture's own error text as the fault and returns whether the load
// succeeded.
std::vector<std::string> CheckSkin(const std::string& skinDir) {
    std::vector<std::string> faults;
    auto load = [&](const std::string& name, QImage& img) {
        const tarnel::SkinStatus s = tarnel::LoadPicture(QString::fromStdString(skinDir + name), img);
        if (!s.ok) faults.push_back(s.error.toStdString());
        return s.ok;
    };
    for (const DialogManifest& m : SkinManifest()) {
        const std::string file = skinDir + m.ini;
        const tarnel::IniFile ini(file);
        const std::string mainName = ini.readString("SCREEN", "Main", "");
        // Without a Main picture, nothing else in this dialog can be sized, so its remaining
        // checks are skipped.
        if (mainName.empty()) {
            faults.push_back(file + ": no SCREEN Main");
            continue;
        }
        QImage background, mask;
        // A failed background also skips the dialog, because every size check below compares
        // against it.
        if (!load(mainName, background)) continue;
        const QRect inside(QPoint(0, 0), background.size());
        // Mask falls back to the Main picture, so an INI without a Mask entry loads the background
        // twice and the sizes match. A mask that fails to load is reported but does not stop the
        // dialog's checks.
        if (load(ini.readString("SCREEN", "Mask", mainName), mask) && mask.size() != background.size())
            faults.push_back(file + ": the mask is not the background's size");
        // Only Main.ini must name a Link.
        if (m.ini == "Main.ini" && ini.readString("SCREEN", "Link", "").empty()) faults.push_back(file + ": no SCREEN Link");
        // Returns nullopt only when the key is missing; a placement that fails the checks is
        // reported but still returned. A placement passes when its width and height are positive,
        // it lies wholly inside the background, and it is not at exactly (1,1).
        auto placed = [&](const std::string& key) -> std::optional<QRect> {
            if (!ini.hasKey("BUTTONINFO", key)) {
                faults.push_back(file + ": no BUTTONINFO " + key);
                return std::nullopt;
            }
            const QRect r = toRect(tarnel::ReadPlacement(file, "BUTTONINFO", key));
            if (r.width() <= 0 || r.height() <= 0 || !inside.contains(r) || (r.x() == 1 && r.y() == 1))
                faults.push_back(file + ": BUTTONINFO " + key + " is not a place inside the background");
            return r;
        };
        // Results are discarded here; only the recorded faults matter.
        for (const std::string& key : m.imageButtons) placed(key);
        for (const std::string& key : m.plain) placed(key);
        for (const std::string& key : m.absent)
            if (ini.hasKey("BUTTONINFO", key)) faults.push_back(file + ": BUTTONINFO " + key + " should be absent");
        // Only the main manifest fills arrows, so only Main.ini needs BUTTONINFO2 entries and
        // Arrow.jpg here.
        if (!m.arrows.empty()) {
            QImage sheet;
            if (load("Arrow.jpg", sheet))
                for (const auto& [key, origin] : m.arrows) {
                    // Called before the BUTTONINFO2 check, so a missing arrow key is reported even
                    // when its origin is missing too.
                    const std::optional<QRect> r = placed(key);
                    if (!ini.hasKey("BUTTONINFO2", origin)) {
                        faults.push_back(file + ": no BUTTONINFO2 " + origin);
                        continue;
                    }
                    const tarnel::SkinRect o = tarnel::ReadPlacement(file, "BUTTONINFO2", origin);
                    // The origin is read as 1-based, and the cut-out takes the button's placed
                    // size. For example, an origin of (1,1) with a 20×30 button must fit the
                    // rectangle (0,0,20,30) inside the sheet. Without a placement, this size test
                    // is skipped.
                    if (r && !QRect(QPoint(0, 0), sheet.size()).contains(QRect(QPoint(o.x - 1, o.y - 1), r->size())))
                        faults.push_back(file + ": BUTTONINFO2 " + origin + " cuts outside Arrow.jpg");
                }
        }
        // Reads each key button's placement and tests every pair once (i < j), so n keys cost
        // n(n−1)/2 tests and each overlapping pair yields one fault.
        std::vector<std::pair<std::string, QRect>> keys;
        for (const std::string& key : m.keyButtons) keys.push_back({key, toRect(tarnel::ReadPlacement(file, "BUTTONINFO", key))});
        for (std::size_t i = 0; i < keys.size(); ++i)
            for (std::size_t j = i + 1; j < keys.size(); ++j)
                if (keys[i].second.intersects(keys[j].second))
                    faults.push_back(file + ": " + keys[i].first + " and " + keys[j].first + " overlap");
        for (const std::string& name : m.statePictures) {
            QImage img;
            // A picture that fails to load gets only its load fault, not a size fault.
            if (load(name, img) && img.size() != background.size())
                faults.push_back(skinDir + name + ": not the size of " + mainName);
        }
    }
    // Runs once for the whole skin, after all dialogs have been checked.
    for (const std::string& name : OtherPictures()) {
        QImage img;
        load(name, img);
    }
    // Only the MODENAME entry "9" is read; any non-empty value passes.
    if (tarnel::IniFile(skinDir + kLightingTemplate).readString("MODENAME", "9", "").empty())
        faults.push_back(skinDir + kLightingTemplate + ": the template has no ten named modes");
    return faults;
}

}  // namespace skingen
