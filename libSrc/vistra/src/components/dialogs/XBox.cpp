#include "qel/vistra/XBox.h"

#include <QMessageBox>

namespace qel {

XBox::YES_NO_CANCEL XBox::ask_yes_no(QWidget *parent, const QString &title, const QString &text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes ? YES
                                                                                                          : NO;
}

XBox::YES_NO_CANCEL XBox::ask_yes_no_default_no(QWidget *parent, const QString &title, const QString &text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes
        ? YES
        : NO;
}

XBox::YES_NO_CANCEL XBox::ask_yes_no_cancel(QWidget *parent, const QString &title, const QString &text)
{
    switch (QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return YES;
    case QMessageBox::No:
        return NO;
    default:
        return CANCEL;
    }
}

void XBox::info(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

void XBox::warn(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

} // namespace qel
