#!/usr/bin/env bash
# Rasterises SVG files to PNG with Qt's own SVG renderer (the one the library
# draws icons with): scripts/svg-to-png.sh SIZE IN.svg OUT.png [IN.svg OUT.png ...]
set -euo pipefail
[ $# -ge 3 ] && [ $((($# - 1) % 2)) -eq 0 ] || { echo "usage: $0 SIZE IN.svg OUT.png [IN.svg OUT.png ...]" >&2; exit 2; }
size=$1; shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/svg2png.cpp" <<'CPP'
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int size = QString(argv[1]).toInt();
    for (int i = 2; i + 1 < argc; i += 2) {
        QSvgRenderer svg(QString::fromLocal8Bit(argv[i]));
        if (!svg.isValid()) { std::fprintf(stderr, "not an SVG: %s\n", argv[i]); return 1; }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        if (!image.save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) { std::fprintf(stderr, "cannot write %s\n", argv[i + 1]); return 1; }
    }
    return 0;
}
CPP
g++ -std=c++17 -fPIC "$work/svg2png.cpp" -o "$work/svg2png" $(pkg-config --cflags --libs Qt5Gui Qt5Svg)
QT_QPA_PLATFORM=offscreen "$work/svg2png" "$size" "$@"
