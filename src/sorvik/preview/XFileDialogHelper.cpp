/*
 * Emits the dialog's current-entry changes and its end results to listeners.
 */
#include "preview/XFileDialogHelper.h"

namespace sorvik {

XFileDialogHelper::XFileDialogHelper()
    : QFileDialog(nullptr, QString(), QString(), QString())
{
    connect(this, &QFileDialog::currentChanged, this, [this](const QString &path) { listenerCurrentChanged.fire(path); });
}

XFileDialogHelper::~XFileDialogHelper() = default;

void XFileDialogHelper::done(int result)
{
    // The base class finishes the dialog before the listeners are notified.
    QFileDialog::done(result);
    listenerDone.fire(result);
}

} // namespace sorvik
