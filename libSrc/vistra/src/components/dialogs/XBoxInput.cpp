#include "qel/vistra/XBoxInput.h"

#include "qel/vistra/XNestedLoop.h"

#include <QInputDialog>
#include <QLineEdit>

namespace qel {

QString XBoxInput::get_text(QWidget *parent, const QString &title, const QString &text, const QString &label)
{
    // Qt's getText, with its loop under the guard: a close of the parent
    // window while the box is open cancels it.
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.setTextEchoMode(QLineEdit::Normal);
    return XNestedLoop::exec(dialog) == QDialog::Accepted ? dialog.textValue() : QString();
}

QString XBoxInput::get_text(const QString &title, const QString &text, const QString &label)
{
    return get_text(nullptr, title, text, label);
}

} // namespace qel
