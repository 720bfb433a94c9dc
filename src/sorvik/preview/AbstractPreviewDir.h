#pragma once

#include "qel/XEventListener.h"
#include "qel/XFileFilter.h"
#include "qel/vistra/Preview.h"

#include <QFileInfo>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <unordered_set>

namespace sorvik {

class ContextPreviews;

// The common base of the previews that show a folder. They carry the
// directory bit as their category, are never registered under a file
// extension, and report what the user does with an entry through listeners.
class AbstractPreviewDir : public qel::Preview
{
public:
    using FileListener = qel::XEventListener<std::function<void(const QFileInfo &)>>;

    std::uint32_t get_category() const override { return CATEGORY_DIR; }

    // The extensions whose files open as text inside the directory preview.
    virtual void set_text_file_extensions(const std::unordered_set<QString, qel::QHashString> &extensions) = 0;
    virtual void set_hidden_files(bool on);
    virtual bool is_hidden_files() const;
    // The preview's inner chooser; null when it has none.
    virtual ContextPreviews *context_previews();
    virtual void onDeepInfo();
    // Where the menu of the entry told to listenerContextMenu opens: at the
    // entry when the keyboard asked for it, at the pointer otherwise.
    virtual QPoint contextMenuPos() const;

    // For callers that adjust a preview before it becomes visible.
    qel::XEventListener<std::function<void(qel::Preview *)>> listenerWillAppear;
    FileListener listenerDoubleClick;
    FileListener listenerHover;
    FileListener listenerSelect;
    FileListener listenerContextMenu;
};

} // namespace sorvik
