// Key buttons drawn by another widget's painter (the main window draws all its keys in one
// paint) look exactly as they draw themselves.
#include <QPainter>
#include <QtTest>

#include "ui/skin/png_button.h"

using namespace tarnel;

class TestKeyFaces : public QObject {
    Q_OBJECT
private slots:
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

// A widget that draws many buttons in one paint gets, for each, exactly what the button's own
// paint draws: face, caption cut at the button's edges, the over-paint; and its painter comes
// back as it was given (the over-paint's antialiasing and brush do not reach the next button).
void TestKeyFaces::faceDrawnByAnotherPainterIsTheButtonsOwn() {
    const QImage a = Picture(1), b = Picture(2), c = Picture(3), d = Picture(4);
    CPngButton first, second;
    for (CPngButton* k : {&first, &second}) {
        k->resize(40, 24);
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
