#pragma once

#include "qel/vistra/Preview.h"

#include <QPointer>
#include <QString>

namespace qel {
class XLabel;
class XPanel;
} // namespace qel

namespace testVistra::diaSelImageExtendedPlugin_Test {

// An example of a preview kind of one's own: it claims ".xyz" files and shows
// their name and size on a framed grey label, with an "about" button. The
// custom file selection context adds it to the dialog's previews. GUI thread.
class PreviewXYZ : public qel::Preview
{
public:
    PreviewXYZ();
    ~PreviewXYZ() override;

    // The panel; null before ini.
    QWidget *widget_preview() override;
    // User-defined, shown where hex previews go.
    std::uint32_t get_category() const override { return CATEGORY_USER_DEFINED | CATEGORY_HEX; }
    void ini() override;
    bool open_file(const QFileInfo &file) override;
    QFileInfo file_info() const override { return QFileInfo(m_path); }
    QString type() const override { return QStringLiteral("PreviewXYZ"); }
    QString name() const override { return QStringLiteral("xyzViewer"); }
    QString author() const override;
    QString toString() const override;

    // The label's style sheet: a grey, black-framed, rounded box with big centred text.
    static QString labelStyleSheet();
    qel::XLabel *label() const { return m_panel ? m_label : nullptr; }

private:
    QString m_path;
    // Its owner may delete the panel first.
    QPointer<qel::XPanel> m_panel;
    qel::XLabel *m_label = nullptr;
};

} // namespace testVistra::diaSelImageExtendedPlugin_Test
