#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

class QWidget;

namespace qel {

// A modal one-call text input box.
class VISTRA_EXPORT XBoxInput
{
public:
    // The field's content after OK; "" after Cancel, whatever the field held.
    static QString get_text(QWidget *parent, const QString &title, const QString &text, const QString &label);
    static QString get_text(const QString &title, const QString &text, const QString &label);
};

} // namespace qel
