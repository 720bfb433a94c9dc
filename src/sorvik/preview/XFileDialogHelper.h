#pragma once

#include "qel/XEventListener.h"

#include <QFileDialog>
#include <QString>

#include <functional>

namespace sorvik {

// Qt's own file dialog, made to be embedded as a widget: it reports each new
// current entry and, after its own work, the result code of every ending
// (accept, reject, a typed name confirmed). GUI thread only.
class XFileDialogHelper : public QFileDialog
{
public:
    XFileDialogHelper();
    ~XFileDialogHelper() override;

    void done(int result) override;

    // The path of the new current entry.
    qel::XEventListener<std::function<void(const QString &)>> listenerCurrentChanged;
    // The result code, after the file dialog has ended.
    qel::XEventListener<std::function<void(int)>> listenerDone;
};

} // namespace sorvik
