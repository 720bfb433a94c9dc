#pragma once

// Finds a dialog's or window's button the way a user names it: by its text or
// by its tool tip (tool-row buttons show an icon only).
#include "qel/vistra/XButton.h"

#include <QString>
#include <QWidget>

namespace kit {

inline qel::XButton *buttonOf(QWidget *parent, const QString &textOrTip)
{
    for (qel::XButton *b : parent->findChildren<qel::XButton *>())
        if (b->text() == textOrTip || b->toolTip() == textOrTip)
            return b;
    return nullptr;
}

} // namespace kit
