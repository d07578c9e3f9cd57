// The smallest program with a main window: the yardstick for the start-up of the program itself.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Window"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
