#pragma once

#include "qel/XProp.h"
#include "qel/vistra/XPanelStacked.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace qel {
class Preview;
class PreviewAscii;
class PreviewHex;
class XNode;
}

namespace sorvik {

class AbstractPreviewDir;

// The stacked panel in which a view area shows files: one hex, XML, text and
// image preview, looked up by file extension ("*" is the hex preview), one
// page shown at a time, and the folder preview made when a folder is first
// shown. The container owns every preview added to it and the folder preview,
// and deletes them with itself. The text preview's "Copy to search" entry
// assigns its selection to copy_to_search. GUI thread only.
class XContainerPreviews : public qel::XPanelStacked
{
public:
    // A selection longer than this cannot be copied to the search.
    static constexpr int MAX_COPY_TO_SEARCH = 88;

    XContainerPreviews();
    ~XContainerPreviews() override;

    // Creates, in this order, the hex (the default), XML, text and image
    // previews; also installs the process's Qt message filter once.
    virtual void addStandardPreviews();
    // The callback becomes the only double-click callback of every preview.
    virtual void setPreviewListener(std::function<void(const qel::Preview *)> callback);
    // The folder preview, made on first use.
    virtual AbstractPreviewDir *previewDirectory();
    // Each preview reads from, and later writes into, the child of the node
    // named after its type.
    virtual void from_node(qel::XNode *node);
    virtual void to_node();

    // Takes ownership. With `ini` the preview builds its widget; with
    // `addPage` the widget becomes a page. A null preview is fatal.
    void add_preview(qel::Preview *preview, bool ini, bool addPage);
    // Null for an empty text; else the first preview registered under the
    // lower-cased text.
    qel::Preview *previewByExtension(const QString &extension) const;
    // The file preview whose widget this is; the folder preview is not found.
    qel::Preview *previewByWidget(QWidget *widget) const;
    qel::PreviewHex *defaultPreview() const { return m_default; }
    qel::PreviewAscii *firstTextPreview() const;
    // Every registered preview once, in the order they were added.
    std::vector<qel::Preview *> previews() const;
    // The preview on the current page stops loading.
    void cancelCurrent();
    // Makes the preview's widget the current page.
    void show_preview(qel::Preview *preview);

    qel::XProp<QString> copy_to_search;

protected:
    // The folder preview the container makes; ini runs after this.
    virtual AbstractPreviewDir *createPreviewDirectory();

private:
    void addCopyToSearch(qel::PreviewAscii *text);

    qel::PreviewHex *m_default = nullptr;
    AbstractPreviewDir *m_dir = nullptr;
    // Ordered by key; equal keys keep the order of adding.
    std::multimap<QString, qel::Preview *> m_byExtension;
    // Owned, in the order of adding.
    std::vector<qel::Preview *> m_owned;
    // Those of m_owned that have an extension, in the same order.
    std::vector<qel::Preview *> m_registered;
};

} // namespace sorvik
