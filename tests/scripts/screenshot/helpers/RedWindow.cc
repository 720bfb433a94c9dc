// A red 320x200 window that stays open until it is ended.
#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::red);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setFixedSize(320, 200);
    window.show();
    return app.exec();
}
