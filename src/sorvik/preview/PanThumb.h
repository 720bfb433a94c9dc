#pragma once

#include "qel/vistra/XPanelStackedGlas.h"

#include <QFileInfo>

#include <functional>

namespace qel {
class XElidedLabel;
class XLabel;
class XPanel;
class XThumb;
}

namespace sorvik {

// One tile of the thumbnail grid: the file's picture with its name below, and
// a transparent label on top that takes the mouse. At most 256 x 256 pixels.
// GUI thread, except the loading step (see create_work).
class PanThumb : public qel::XPanelStackedGlas
{
public:
    PanThumb();
    ~PanThumb() override;

    // Shows the file at the tile width (pixels); the picture loads later.
    void set_file(const QFileInfo &file, int width);
    // Loads the picture on the calling thread and reports "loaded" on the GUI thread.
    void load();
    // The loading step made now, to run on any thread later; it needs nothing
    // of the tile, which may be gone by then.
    std::function<void()> create_work();
    bool is_directory() const;
    bool is_ini() const;

    const QFileInfo &file() const { return m_file; }
    qel::XThumb *thumb() const { return m_thumb; }
    qel::XLabel *glass() const { return m_glass; }
    qel::XElidedLabel *name_label() const { return m_name; }

private:
    qel::XPanel *m_panel = nullptr;
    qel::XThumb *m_thumb = nullptr;
    qel::XLabel *m_glass = nullptr;
    qel::XElidedLabel *m_name = nullptr;
    QFileInfo m_file;
    int m_maxSize = 256;
};

} // namespace sorvik
