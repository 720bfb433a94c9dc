#pragma once

#include "qel/XByteArray.h"
#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XWidget2D.h"

#include <QColor>
#include <QMargins>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class QSvgRenderer;

namespace qel {

class XLivenessToken;
class XThumbObject;
class XTree;

// A fixed-size tile showing the picture of one file: a scaled image, a
// rendered SVG, the folder symbol or the file symbol, and a placeholder until
// loaded. The owner calls set_file on the GUI thread, then the loading step
// once on a worker thread (`work`, or the job of `create_work`); listenerLoaded
// fires on the GUI thread when that step has ended, and the owner repaints.
// A loaded image is kept as a cache file, so an unchanged file shown again at
// the same width costs one small read.
//
// The loading step holds the thumbnail object by shared ownership: the widget
// may be deleted, or given another file, while the step runs; the step then
// finishes on its own object and its notification is dropped. A job from
// create_work may even start after the widget is gone.
class VISTRA_EXPORT XThumb : public XWidget2D
{
public:
    explicit XThumb(QWidget *parent = nullptr);
    ~XThumb() override;

    // Chooses the thumbnail object for the path and fixes the widget's size.
    void set_file(const QString &path, const QSize &size);
    void set_file(const QString &path, unsigned n);
    void set_size(const QSize &size);
    // The widget owns the object from now on.
    void set_thumb_object(XThumbObject *object);
    // The current object (shared with a running loading step); null before set_file.
    std::shared_ptr<XThumbObject> thumb_object() const;

    const QString &get_file() const { return strFile; }
    QSize get_size() const;
    QSize get_real_size() const;
    QMargins getMargins() const;
    void setMargins(const QMargins &margins);
    QColor background() const;
    void setColorBackground(const QColor &colour);

    bool is_directory() const;
    bool is_ini() const;
    bool is_loading() const;
    bool is_ready() const;
    bool is_error() const;

    // The object's load on the calling thread: no cache file, no notification.
    void load();
    // The loading step: any thread, acts only on an object not yet loaded.
    void work();
    // The loading step as a job made now on the GUI thread, to run later on
    // any thread; it needs nothing of the widget to run.
    std::function<void()> create_work();

    // The cache file's tree: "size", "sizeReal" and "jpgBytes".
    XTree create_x_tree(unsigned quality) const;
    // The widget's current picture, its full size, as JPEG bytes.
    XByteArray write_to_bytes(unsigned quality) const;
    // false when there are no bytes or the file cannot be written; a failed
    // write leaves the old file intact.
    bool save_as(const QString &path, unsigned quality) const;

    XEventListener<std::function<void()>> listenerLoaded;

    // The placeholder symbol of every thumbnail, loaded by the first one made.
    static QSvgRenderer renderer_svg_default_symbol;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    struct Job;
    Job make_job();
    static void run_job(const Job &job);

    mutable std::mutex mutex; // the object, the size and the colour, for the loading step
    std::shared_ptr<XThumbObject> thumbObject;
    QColor colBackground;
    QSize sizeWidget;
    QString strFile;
    // Cache files are off when the cache folder could not be made at set_file.
    bool cacheEnabled = true;
    std::unique_ptr<XLivenessToken> liveness;
};

} // namespace qel
