#pragma once

#include "preview/AbstractPreviewDir.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

namespace qel {
class XLabel;
class XNode;
class XPanel;
}

namespace sorvik {

// The folder preview inside a directory preview: for now the line
// "Directory <path>". Its node "PreviewDirSimple" is kept but holds nothing
// yet. GUI thread.
class PreviewDirSimple : public AbstractPreviewDir
{
public:
    PreviewDirSimple();
    ~PreviewDirSimple() override;

    void from_node(qel::XNode *node) override;
    void to_node() override;
    QWidget *widget_preview() override;
    void ini() override;
    bool open_file(const QFileInfo &file) override;
    QFileInfo file_info() const override { return m_folder; }
    QString type() const override { return QStringLiteral("PreviewDirSimple"); }
    QString name() const override { return QStringLiteral("dirViewerSimple"); }
    QString author() const override { return QStringLiteral("sorvik"); }
    QString toString() const override { return name() + QStringLiteral(": can handle directories "); }

    void set_text_file_extensions(const std::unordered_set<QString, qel::QHashString> &extensions) override;
    void onDeepInfo() override;

    std::unordered_set<QString, qel::QHashString> text_file_extensions() const { return m_textExtensions; }
    QString text() const;

private:
    QPointer<qel::XPanel> m_panel;
    qel::XLabel *m_label = nullptr;
    qel::XNode *m_node = nullptr;
    QFileInfo m_folder;
    std::unordered_set<QString, qel::QHashString> m_textExtensions;
};

} // namespace sorvik
