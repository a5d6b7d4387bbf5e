// A key button that keeps its face as a picture of its own shows the same face as one that cuts
// it out of the state picture at every paint, through every change of its face: another state
// picture, another face (disabled, pressed), another origin, another size.
#include <QtTest>

#include "ui/skin/png_button.h"

using namespace tarnel;

class TestKeyFaces : public QObject {
    Q_OBJECT
private slots:
    void cachedFaceFollowsEveryChange();
};

namespace {

// A state picture whose every pixel differs from its neighbours and from the other pictures'.
QImage Picture(int seed) {
    QImage image(200, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * 7 + seed) & 0xFF, (y * 5 + seed * 3) & 0xFF, (x + y + seed * 11) & 0xFF));
    return image;
}

QImage Face(CPngButton& b) { return b.grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

void TestKeyFaces::cachedFaceFollowsEveryChange() {
    const QImage a = Picture(1), b = Picture(2), c = Picture(3), d = Picture(4);
    CPngButton cached, plain;
    cached.SetFaceCache(true);
    struct Step {
        const char* what;
        std::function<void(CPngButton&)> change;
    };
    const std::vector<Step> steps = {
        {"first face", [&](CPngButton& k) { k.resize(30, 20); k.SetImages(11, 21, a, b, c, d, a, false); }},
        {"the same again", [](CPngButton&) {}},
        {"another normal picture", [&](CPngButton& k) { k.SetStateImages(b, a, c, d, a, false); }},
        {"disabled", [](CPngButton& k) { k.setEnabled(false); }},
        {"enabled, pressed", [](CPngButton& k) { k.setEnabled(true); k.setDown(true); }},
        {"another origin", [&](CPngButton& k) { k.SetImages(51, 31, a, b, c, d, a, false); }},
        {"another size", [](CPngButton& k) { k.resize(44, 26); }},
        {"a face reaching past the picture (drawn uncached)", [&](CPngButton& k) { k.SetImages(190, 110, a, b, c, d, a, false); }},
    };
    for (const Step& step : steps) {
        step.change(cached);
        step.change(plain);
        QVERIFY2(Face(cached) == Face(plain), step.what);
    }
    // The faces really changed along the way (the comparison is not of two blank buttons).
    cached.SetImages(11, 21, a, b, c, d, a, false);
    const QImage first = Face(cached);
    cached.SetStateImages(b, a, c, d, a, false);
    QVERIFY(Face(cached) != first);
}

QTEST_MAIN(TestKeyFaces)
#include "tst_key_faces.moc"
