// The key-assignment editor's five image sets (key, macro, macro-disabled, media, function), each
// of normal, hover, pressed and disabled pictures of the whole dialog. They are loaded from the
// skin folder on the first opening; the key, media and function sets use their normal picture
// as the disabled one.
#pragma once
#include <QImage>
#include <QString>
#include <array>

namespace tarnel {

enum CompositeImageSet { SetKey, SetMacro, SetMacroDisabled, SetMedia, SetFunction, kCompositeImageSets };

struct CompositePictureSet {
    QImage normal, over, down, disabled;
};

class CompositePictures {
public:
    // Loads every set from `skinDir` unless done already. False, `error` naming the file, when a
    // picture cannot be loaded.
    bool Load(const QString& skinDir, QString& error);
    const CompositePictureSet& operator[](CompositeImageSet set) const { return m_sets[size_t(set)]; }

private:
    std::array<CompositePictureSet, kCompositeImageSets> m_sets;
    bool m_loaded = false;
};

}  // namespace tarnel
