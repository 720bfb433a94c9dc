#pragma once

#include "qel/vistra/XDialog.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qel {
class Preview;
class XNode;
class XSplitter;
} // namespace qel

namespace sorvik {

class XContainerPreviews;
class XFileDialogHelper;

// A modal dialog for choosing a file: Qt's own file dialog (detail view)
// beside a preview container that shows the entry under the cursor. The
// caller's node keeps the start folder ("path") and the splitter. The log
// texts call it "XFileDialogMultiPreview". GUI thread only.
class DiaSelectFile : public qel::XDialog
{
public:
    DiaSelectFile();
    ~DiaSelectFile() override;

    // Builds the dialog once; the node may be null (nothing is kept then).
    void setup(qel::XNode *node);
    // The container takes the preview; it lives as long as the dialog.
    void add_preview(qel::Preview *preview);
    void setNameFilters(const QStringList &filters);
    // Runs the dialog modally: the entry the user accepted (also a typed
    // name), or an empty text when cancelled.
    QString getSelectedFile();

    // A dialog set up with the node, handed to `prepare`, then run.
    static QString run(qel::XNode *node, const std::function<void(DiaSelectFile &)> &prepare);
    static QString select_file(qel::XNode *node, const QString &filter);
    static QString select_file(qel::XNode *node, const QStringList &filters);

    // Makes the entry the file view's current one (as a click would), once
    // its folder is listed; demonstrations and tests use it.
    void select_entry(const QString &path);

    XFileDialogHelper *fileDialog() const { return m_fileDialog; }
    qel::XSplitter *splitter() const { return m_splitter; }
    XContainerPreviews *container() const { return m_container; }

private:
    void on_show_entry(const QString &path);
    void on_finish(int code);

    // Owned: a child of the splitter once set up, deleted first in any case.
    XFileDialogHelper *m_fileDialog = nullptr;
    qel::XSplitter *m_splitter = nullptr;
    XContainerPreviews *m_container = nullptr;
    // The entry accepted by the last run.
    QString m_accepted;
};

} // namespace sorvik
