// A key button that keeps its face as a picture of its own shows the same face as one that cuts
// it out of the state picture at every paint, through every change of its face: another state
// picture, another face (disabled, pressed), another origin, another size.
#include <QPainter>
#include <QtTest>

#include "ui/skin/png_button.h"

using namespace tarnel;

class TestKeyFaces : public QObject {
    Q_OBJECT
private slots:
    void cachedFaceFollowsEveryChange();
    void faceDrawnByAnotherPainterIsTheButtonsOwn();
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

// A widget that draws many buttons in one paint gets, for each, exactly what the button's own
// paint draws: face, caption cut at the button's edges, the over-paint; and its painter comes
// back as it was given (the over-paint's antialiasing and brush do not reach the next button).
void TestKeyFaces::faceDrawnByAnotherPainterIsTheButtonsOwn() {
    const QImage a = Picture(1), b = Picture(2), c = Picture(3), d = Picture(4);
    CPngButton first, second;
    for (CPngButton* k : {&first, &second}) {
        k->resize(40, 24);
        k->SetFaceCache(true);
        k->SetOverPaint([](QPainter& p, const CPngButton& button) {
            p.fillRect(QRect(3, 3, button.width() - 6, button.height() - 6), QColor(255, 0, 0, 70));
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x3D, 0x8B, 0xFD));
            p.drawEllipse(QPointF(button.width() - 8, 8), 3, 3);
        });
    }
    first.SetImages(11, 21, a, b, c, d, a, false);
    second.SetImages(61, 41, a, b, c, d, a, false);
    second.setText(QStringLiteral("a caption far wider than its button"));
    second.SetCaptionStyle(true, 9, QStringLiteral("Sans"), 0xFFFFFF, 0, 0, 0, 0, 0x20);
    second.setDown(true);  // the pressed face

    QImage sheet(100, 40, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    const QPainter::RenderHints hints = painter.renderHints();
    first.PaintFace(painter, QPoint(2, 8));
    QCOMPARE(painter.renderHints(), hints);
    QVERIFY(painter.transform().isIdentity());
    second.PaintFace(painter, QPoint(50, 8));
    painter.end();
    QCOMPARE(sheet.copy(2, 8, 40, 24), Face(first));
    QCOMPARE(sheet.copy(50, 8, 40, 24), Face(second));
    QCOMPARE(sheet.pixel(45, 20), qRgb(0, 0, 0));  // nothing between the two
}

QTEST_MAIN(TestKeyFaces)
#include "tst_key_faces.moc"
