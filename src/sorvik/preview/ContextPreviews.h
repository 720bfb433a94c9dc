#pragma once

#include "preview/XContainerPreviews.h"

#include "qel/NameAble.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

#include <set>
#include <vector>

class QWidget;

namespace qel {
class Preview;
}

namespace sorvik {


// Decides how a selected file or folder is shown in one container: picks the
// preview by extension (by a look at the content for files without a
// registered extension), gives it the configured font, ruler, wrapping and
// line-information place, and opens the entry. Keeps the previews that can
// show the current file so that a key can cycle through them or one can be
// chosen by type. Shift opens hex and XML files as text; Control drags the
// file out instead. One current preview is shared by all choosers of the
// process. GUI thread only.
class ContextPreviews : public qel::NameAble
{
public:
    ContextPreviews();
    explicit ContextPreviews(const QString &name);
    ~ContextPreviews() override;

    // Binds the chooser; a null widget or container is fatal. The text
    // preview's "Copy to search" then reaches the owner's main window.
    void ini(QWidget *owner, XContainerPreviews *container);
    // Shows the entry in its preview. With Ctrl held, a pick `byUser` drags
    // the entry instead; the program's own selections never do.
    void select_file(const QFileInfo &entry, bool byUser = true);
    // Shows the current file in the next candidate that opens it.
    void cycle_previews();
    // Shows the current file in the candidate of that type.
    void set_preview(const QString &type);
    bool is_widget(const QWidget *widget) const;

    QFileInfo current_file() const { return m_file; }
    const std::vector<qel::Preview *> &candidates() const { return m_candidates; }
    int current_index() const { return m_index; }
    XContainerPreviews *container() const { return m_container.data(); }
    const std::set<QString> &text_extensions() const { return m_textExtensions; }

    // The preview last opened by any chooser of the process; null before the
    // first selection and after that preview was destroyed.
    static qel::Preview *currentPreview();
    // Called by a container before it destroys a preview.
    static void forget_preview(const qel::Preview *preview);

private:
    void configure(qel::Preview *preview) const;
    bool vanished(const char *operation) const;
    bool candidate(qel::Preview *preview, const QString &extension, bool image) const;

    QFileInfo m_file;
    std::set<QString> m_textExtensions;
    std::vector<qel::Preview *> m_candidates;
    int m_index = -1;
    QPointer<XContainerPreviews> m_container;
    QPointer<QWidget> m_owner;
    int m_copyListenerId = 0;

    static qel::Preview *s_current;
};

} // namespace sorvik
