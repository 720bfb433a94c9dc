#pragma once

#include "qel/vistra/PreviewImage.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>

namespace qel {

class XMemFile;
class XPanel;
class XImageViewer;

// The widget tree of a PreviewImage and its loading. Every new image (file,
// memory block, set_image, close, cancel) takes a new generation number; a
// decode on the pool shows its result only while its number is still current.
class PreviewImage::Impl
{
public:
    Impl();
    ~Impl();
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    enum class Load { Failed, Shown, Pending };

    // False, with an ERROR line, the second time.
    bool ini();
    Load load(const QString &path);
    bool set_mem_file(const XMemFile &mem);
    void show(const QImage &image);
    void fit();
    // Whatever is still being decoded will not be shown.
    void drop_pending();

    XPanel *panel = nullptr;
    bool initialised = false;
    QString filePath;
    XImageViewer *viewer = nullptr;
    bool loading = false;

private:
    QPointer<QWidget> panelAlive;

    // Null or refused images log and give false.
    bool accept(const QImage &image, const QString &path);
    void decodeOnPool(const QString &path);

    std::shared_ptr<std::atomic<std::uint64_t>> generation = std::make_shared<std::atomic<std::uint64_t>>(0);
};

} // namespace qel
