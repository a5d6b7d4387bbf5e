/*
 * Loads the editor's five image sets from a skin folder once. Each file name is the set's base
 * name plus a state suffix. A set without its own disabled picture copies its normal picture into
 * that slot.
 */
#include "ui/editors/composite_pictures.h"

#include "ui/skin/base_dialog.h"

namespace tarnel {

bool CompositePictures::Load(const QString& skinDir, QString& error) {
    if (m_loaded) return true;
    struct Set {
        const char* base;
        bool ownDisabled;
    } sets[kCompositeImageSets] = {
        {"key", false}, {"macro", true}, {"macro2", true}, {"media", false}, {"function", false}};
    for (int i = 0; i < kCompositeImageSets; ++i) {
        CompositePictureSet& p = m_sets[size_t(i)];
        const QString base = skinDir + QLatin1Char('/') + QLatin1String(sets[i].base);
        // A null target skips the disabled file, so only the macro and macro2 sets read one.
        std::pair<const char*, QImage*> files[] = {{"_normal.jpg", &p.normal},
                                                   {"_over.jpg", &p.over},
                                                   {"_down.jpg", &p.down},
                                                   {"_disable.jpg", sets[i].ownDisabled ? &p.disabled : nullptr}};
        for (const auto& [suffix, image] : files) {
            if (!image) continue;
            const SkinStatus status = LoadPicture(base + QLatin1String(suffix), *image);
            // The first failing file stops loading and m_loaded stays false, so a later call
            // rereads every set from the start.
            if (!status.ok) {
                error = status.error;
                return false;
            }
        }
        if (!sets[i].ownDisabled) p.disabled = p.normal;
    }
    m_loaded = true;
    return true;
}

}  // namespace tarnel
