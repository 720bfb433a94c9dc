#include "qel/vistra/XBoxInput.h"

#include <QInputDialog>
#include <QLineEdit>

namespace qel {

QString XBoxInput::get_text(QWidget *parent, const QString &title, const QString &text, const QString &label)
{
    bool ok = false;
    const QString result = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    return ok ? result : QString();
}

QString XBoxInput::get_text(const QString &title, const QString &text, const QString &label)
{
    return get_text(nullptr, title, text, label);
}

} // namespace qel
