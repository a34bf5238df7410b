// The baseline: a bare Qt Widgets window of the drill's size with one label of Japanese text,
// on the drill's light-green ground, so that the harness sees its first frame the same way.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(416, 207);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto* label = new QLabel(QStringLiteral("「正の数・負の数」の計算練習"), &window);
    label->move(8, 8);
    window.show();
    return QApplication::exec();
}
