#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XQelEvent.h"

#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace qel {

// A key press or release as the router hands it to listeners. The accessors
// treat a missing Qt event as a programming error.
class VISTRA_EXPORT XQelKeyEvent : public XQelEvent<QWidget, QKeyEvent>
{
public:
    XQelKeyEvent(QWidget *widget, QKeyEvent *event) : XQelEvent(widget, event) {}

    int key() const;
    int modifiers() const;
    bool hasModifiers() const;
    bool isKey(int k) const;

    bool isKeyAlt() const { return isKey(Qt::Key_Alt); }
    bool isKeyControl() const { return isKey(Qt::Key_Control); }
    bool isKeyDelete() const { return isKey(Qt::Key_Delete); }
    bool isKeyDown() const { return isKey(Qt::Key_Down); }
    bool isKeyEnd() const { return isKey(Qt::Key_End); }
    bool isKeyEscape() const { return isKey(Qt::Key_Escape); }
    bool isKeyF1() const { return isKey(Qt::Key_F1); }
    bool isKeyHome() const { return isKey(Qt::Key_Home); }
    bool isKeyInsert() const { return isKey(Qt::Key_Insert); }
    bool isKeyLeft() const { return isKey(Qt::Key_Left); }
    bool isKeyPageDown() const { return isKey(Qt::Key_PageDown); }
    bool isKeyPageUp() const { return isKey(Qt::Key_PageUp); }
    // Return only; the keypad's Enter is another key.
    bool isKeyReturn() const { return isKey(Qt::Key_Return); }
    bool isKeyRight() const { return isKey(Qt::Key_Right); }
    bool isKeyShift() const { return isKey(Qt::Key_Shift); }
    bool isKeySpace() const { return isKey(Qt::Key_Space); }
    bool isKeyUp() const { return isKey(Qt::Key_Up); }

    // The right Ctrl key: native scan code 105 on X11.
    bool isControlKeyRight() const;

    // "key:<code>"
    QString toString() const;
};

} // namespace qel
