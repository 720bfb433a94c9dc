#pragma once

#include "qel/vistra/VistraExport.h"

#include <QFileDialog>
#include <QString>

class QWidget;

namespace qel {

// The one-call file and folder choosers of QFileDialog, run under the close
// guard of XNestedLoop: a close of `parent`'s window while the chooser is up
// rejects the chooser, and the window goes only after the call has returned,
// so the caller's code after the call still has its window.
// Each returns the chosen path, empty when cancelled or ended by a close.
class VISTRA_EXPORT XFileDialog
{
public:
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
        QFileDialog::Options options = QFileDialog::Options());
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
        QFileDialog::Options options = QFileDialog::Options());
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
        QFileDialog::Options options = QFileDialog::ShowDirsOnly);
};

} // namespace qel
