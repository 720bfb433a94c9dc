#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XTouchLine.h"

#include <QRect>
#include <QString>

namespace qel {

class XTouchParameter;

// One finger's line classified into one of eight compass directions.
class VISTRA_EXPORT XSingleFingerGesture
{
public:
    enum XDIR {
        XDIR_NORTH = 0,
        XDIR_NORTH_EAST = 1,
        XDIR_EAST = 2,
        XDIR_SOUTH_EAST = 3,
        XDIR_SOUTH = 4,
        XDIR_SOUTH_WEST = 5,
        XDIR_WEST = 6,
        XDIR_NORTH_WEST = 7,
        XDIR_UNDEFINED = 8
    };

    XSingleFingerGesture() = default;

    XDIR calcDirection(const QRect &r, const XTouchParameter &p);
    // The line must end inside r, cross at most one edge and be at least
    // minLength long from where it enters r.
    XDIR calcDirection(const QRect &r, float tolerance, float minLength);

    bool isDirectionTop() const { return direction == XDIR_NORTH; }
    bool isDirectionRight() const { return direction == XDIR_EAST; }
    bool isDirectionBottom() const { return direction == XDIR_SOUTH; }
    bool isDirectionLeft() const { return direction == XDIR_WEST; }
    bool isValid() const { return direction != XDIR_UNDEFINED; }

    QString toString() const;
    static QString xDirToString(XDIR value);

    XDIR direction = XDIR_UNDEFINED;
    XTouchLine line;
};

} // namespace qel
