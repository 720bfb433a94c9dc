#include "qel/vistra/XBox.h"

#include "qel/vistra/XNestedLoop.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

namespace qel {

namespace {

// Qt's static message boxes, built here so that their loop runs under the
// guard: a close of the parent window while the box is open answers it as
// its Escape (Cancel, No) would, instead of deleting the box under its exec.
QMessageBox::StandardButton showBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    auto *buttonBox = box.findChild<QDialogButtonBox *>();
    // The first accepting button is the default, unless one is named.
    for (unsigned mask = QMessageBox::FirstButton; mask <= QMessageBox::LastButton; mask <<= 1) {
        const unsigned which = buttons & mask;
        if (!which)
            continue;
        QPushButton *button = box.addButton(static_cast<QMessageBox::StandardButton>(which));
        if (box.defaultButton())
            continue;
        if ((defaultButton == QMessageBox::NoButton && buttonBox
                && buttonBox->buttonRole(button) == QDialogButtonBox::AcceptRole)
            || (defaultButton != QMessageBox::NoButton && which == static_cast<unsigned>(defaultButton)))
            box.setDefaultButton(button);
    }
    if (XNestedLoop::exec(box) == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

} // namespace

XBox::YES_NO_CANCEL XBox::ask_yes_no(QWidget *parent, const QString &title, const QString &text)
{
    return showBox(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
        ? YES
        : NO;
}

XBox::YES_NO_CANCEL XBox::ask_yes_no_default_no(QWidget *parent, const QString &title, const QString &text)
{
    return showBox(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes
        ? YES
        : NO;
}

XBox::YES_NO_CANCEL XBox::ask_yes_no_cancel(QWidget *parent, const QString &title, const QString &text)
{
    switch (
        showBox(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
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
    showBox(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}

void XBox::warn(QWidget *parent, const QString &title, const QString &text)
{
    showBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

} // namespace qel
