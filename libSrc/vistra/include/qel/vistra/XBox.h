#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

class QWidget;

namespace qel {

// Modal one-call message boxes.
class VISTRA_EXPORT XBox
{
public:
    // The answer of a question box.
    enum YES_NO_CANCEL : int {
        NO = 0,
        YES = 1,
        CANCEL = 2,
    };

    // Yes gives YES, anything else NO.
    static YES_NO_CANCEL ask_yes_no(QWidget *parent, const QString &title, const QString &text);
    // The same question for an answer that destroys (delete, overwrite, reset):
    // No is the default button, so Return keeps everything.
    static YES_NO_CANCEL ask_yes_no_default_no(QWidget *parent, const QString &title, const QString &text);
    // Yes gives YES, No gives NO, Cancel, Escape and closing the box CANCEL.
    static YES_NO_CANCEL ask_yes_no_cancel(QWidget *parent, const QString &title, const QString &text);
    static void info(QWidget *parent, const QString &title, const QString &text);
    static void warn(QWidget *parent, const QString &title, const QString &text);
};

} // namespace qel
