// The yardstick of the tray program's benchmark: a bare Qt widget program that opens one window
// and does nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare Qt window"));
    window.resize(800, 500);
    window.show();
    return app.exec();
}
