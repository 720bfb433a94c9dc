/*
 * Default bodies for the optional folder-preview hooks: no hidden files, no inner chooser, no deep
 * info, and menus at the pointer.
 */
#include "preview/AbstractPreviewDir.h"

#include <QCursor>

namespace sorvik {

void AbstractPreviewDir::set_hidden_files(bool) {}

bool AbstractPreviewDir::is_hidden_files() const { return false; }

ContextPreviews *AbstractPreviewDir::context_previews() { return nullptr; }

void AbstractPreviewDir::onDeepInfo() {}

QPoint AbstractPreviewDir::contextMenuPos() const { return QCursor::pos(); }

} // namespace sorvik
