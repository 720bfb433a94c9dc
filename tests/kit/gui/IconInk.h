#pragma once

// How much of an icon a user can see on a ground: the icon painted over the
// ground colour, counting the pixels whose grey level differs from it clearly.
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace kit {

inline int iconInk(const QIcon &icon, const QColor &ground, int size = 22, int minDifference = 60)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(ground);
    {
        QPainter painter(&image);
        icon.paint(&painter, 0, 0, size, size);
    }
    int ink = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(ground.rgb())) > minDifference)
                ++ink;
    return ink;
}

} // namespace kit
