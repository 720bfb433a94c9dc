#include "preview/AbstractPreviewDir.h"

namespace sorvik {

void AbstractPreviewDir::set_hidden_files(bool) {}

bool AbstractPreviewDir::is_hidden_files() const { return false; }

ContextPreviews *AbstractPreviewDir::context_previews() { return nullptr; }

void AbstractPreviewDir::onDeepInfo() {}

} // namespace sorvik
