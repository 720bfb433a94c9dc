#include "qel/vistra/XBox.h"

#include <QMessageBox>

namespace qel {

void XBox::info(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

void XBox::warn(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

} // namespace qel
