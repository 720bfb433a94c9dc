#pragma once

#include "preview/ContextPreviews.h"
#include "preview/XContainerPreviews.h"

#include "kit/TempDir.h"
#include "qel/vistra/Preview.h"

#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace previewtest {

// A preview that records what the chooser does to it and opens only when told to.
class SpyPreview : public qel::Preview
{
public:
    SpyPreview(const QString &type, const QStringList &extensions, bool accepts)
        : m_type(type), m_accepts(accepts)
    {
        for (const QString &e : extensions)
            fileExtensions.insert(e);
    }
    ~SpyPreview() override { delete m_widget.data(); }

    QWidget *widget_preview() override { return m_widget.data(); }
    std::uint32_t get_category() const override { return CATEGORY_TEXT; }
    void ini() override { m_widget = new QWidget; }
    bool open_file(const QFileInfo &file) override
    {
        ++opens;
        m_file = file;
        return m_accepts;
    }
    QFileInfo file_info() const override { return m_file; }
    QString type() const override { return m_type; }
    QString name() const override { return m_type; }
    QString author() const override { return QStringLiteral("test"); }
    QString toString() const override { return m_type; }
    void cancel_loading() override { ++cancels; }

    int opens = 0;
    int cancels = 0;

private:
    QString m_type;
    bool m_accepts;
    QPointer<QWidget> m_widget;
    QFileInfo m_file;
};

// A window with a container holding the standard previews and a chooser bound
// to it, over a folder made by the test.
class ChooserTest : public kit::TempDirTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QFileInfo file(const QString &name) const { return QFileInfo(path(name)); }
    // The type of the preview on the container's current page ("" for none).
    QString shownType() const;
    QStringList candidateTypes() const;

    std::unique_ptr<QWidget> window;
    sorvik::XContainerPreviews *container = nullptr;
    QWidget *owner = nullptr;
    std::unique_ptr<sorvik::ContextPreviews> chooser;
};

} // namespace previewtest
