#pragma once

#include "qel/vistra/XPanel.h"

#include <QString>

namespace qel {
class Preview;
}

namespace sorvik {

// One tab of the details window: a panel that holds exactly one preview and
// lays out its widget, and that answers the window's requests to zoom, to
// search and to say whether the window may pick it for a file by itself.
// Built once by ini. GUI thread.
class PanPreview : public qel::XPanel
{
public:
    PanPreview();
    ~PanPreview() override;

    QString type_as_string() const override { return QStringLiteral("PanPreview"); }

    // The held preview.
    virtual qel::Preview *preview() = 0;
    virtual void ini() = 0;
    // True for a panel the window never picks by itself for a file.
    virtual bool is_fallback() const { return false; }
    // Runs the search the user asked for with the Return key.
    virtual void search() {}
    // true: larger, false: smaller.
    virtual void on_zoom(bool flagZoom) { (void)flagZoom; }

protected:
    // No margins, the held preview built and its widget stretched over the panel.
    void ini_shared();
    // The preview's font one pixel (or point) larger or smaller.
    void zoom_font(bool flagZoom);
};

// The part every concrete panel shares: the preview held by value right
// after the panel, so it lives exactly as long as the panel. Its widget is
// deleted before the preview goes, so the panel never deletes it twice.
template <typename P>
class PanPreviewOf : public PanPreview
{
public:
    ~PanPreviewOf() override { delete held.widget_preview(); }

    qel::Preview *preview() override { return &held; }
    P &held_preview() { return held; }

protected:
    P held;
};

} // namespace sorvik
