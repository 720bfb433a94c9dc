/*
 * Three file and folder choosers each build a QFileDialog on the stack and pass it to runChooser.
 * runChooser sets the mode, the options and the local file scheme, runs the dialog through
 * XNestedLoop and turns the first chosen URL into a path. A cancelled or failed run gives an empty
 * string.
 */
#include "qel/vistra/XFileDialog.h"

#include "qel/vistra/XNestedLoop.h"

#include <QUrl>

namespace qel {

namespace {

// The setup and result of QFileDialog's own one-call functions.
QString runChooser(QFileDialog &dialog, QFileDialog::FileMode mode, QFileDialog::Options options, QWidget *parent)
{
    dialog.setFileMode(mode);
    dialog.setOptions(options);
    dialog.setSupportedSchemes(QStringList(QStringLiteral("file")));
    if (XNestedLoop::exec(dialog, parent) != QDialog::Accepted)
        return QString();
    const QUrl chosen = dialog.selectedUrls().value(0);
    // A local or empty URL becomes a path, and an empty URL gives an empty string; any other URL
    // is returned as its full text.
    return chosen.isLocalFile() || chosen.isEmpty() ? chosen.toLocalFile() : chosen.toString();
}

} // namespace

QString XFileDialog::getOpenFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter, QFileDialog::Options options)
{
    QFileDialog dialog(parent, caption, dir, filter);
    return runChooser(dialog, QFileDialog::ExistingFile, options, parent);
}

QString XFileDialog::getSaveFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter, QFileDialog::Options options)
{
    QFileDialog dialog(parent, caption, dir, filter);
    // Save mode with AnyFile lets the user type a name that does not exist yet.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return runChooser(dialog, QFileDialog::AnyFile, options, parent);
}

QString XFileDialog::getExistingDirectory(
    QWidget *parent, const QString &caption, const QString &dir, QFileDialog::Options options)
{
    // Folders only or with their files as the options say (ShowDirsOnly).
    QFileDialog dialog(parent, caption, dir);
    return runChooser(dialog, QFileDialog::Directory, options, parent);
}

} // namespace qel
