/*
 * Implements the example preview for ".xyz" files. The constructor claims the extension, and ini
 * builds the panel once with its label and "about" button. open_file remembers the path and writes
 * the file's name and size on the label. The destructor deletes the panel only if no parent took
 * it.
 */
#include "testing/preview/PreviewXYZ.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"

#include <QColor>

namespace testVistra::diaSelImageExtendedPlugin_Test {

PreviewXYZ::PreviewXYZ()
{
    // The extension is stored without its dot.
    fileExtensions.insert(QStringLiteral("xyz"));
}

PreviewXYZ::~PreviewXYZ()
{
    // Nobody took the panel (the preview was never shown): it goes with the preview.
    if (m_panel && !m_panel->parentWidget())
        delete m_panel.data();
}

QWidget *PreviewXYZ::widget_preview()
{
    // Null before ini, and also after the panel's owner deleted it, since m_panel is a guarded
    // pointer.
    return m_panel.data();
}

QString PreviewXYZ::author() const
{
    return QStringLiteral("the sorvik team");
}

QString PreviewXYZ::toString() const
{
    return QStringLiteral("%1: can handle '%2' ").arg(name(), file_extentions_as_string());
}

QString PreviewXYZ::labelStyleSheet()
{
    // QColor::name gives the grey as a "#rrggbb" string for the style sheet.
    return QStringLiteral("background-color:%1;border-width:3; border-radius: 30px; border-color:black; "
                          "border-style:solid;")
               .arg(QColor(Qt::lightGray).name())
        + QStringLiteral("qproperty-alignment: AlignCenter;font-size:24pt; font-weight:400;");
}

void PreviewXYZ::ini()
{
    // A second call keeps the existing panel. Once an owner has deleted the panel, the guarded
    // pointer is null and a new panel is built.
    if (m_panel)
        return;
    m_panel = new qel::XPanel(true);
    m_label = m_panel->createLabel(QStringLiteral("placehoder"));
    m_label->setStyleSheet(labelStyleSheet());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    m_label->setSizePolicy(policy);
    qel::XPanel *row = m_panel->createPanelHorizontal();
    row->createSpacer();
    qel::XButton *about = row->createButton(QStringLiteral("about"));
    *about = [this]() {
        qel::XBox::info(m_panel.data(), QString(),
            QStringLiteral("Happy codeZ!\nThis is a Preview example of %1\n\nHappy codeZ!").arg(author()));
    };
}

bool PreviewXYZ::open_file(const QFileInfo &file)
{
    if (is_debug())
        qel::logDebug("PreviewXYZ::open_file, <<<$>>>", file);
    m_path = file.absoluteFilePath();
    // Before ini there is no label, so only the path is kept.
    if (m_panel)
        m_label->setString(QStringLiteral("Custom Preview\n%1\n%2")
                               .arg(qel::getPureFilename(m_path), qel::formatBytes(double(file.size()))));
    // Always true, also for a file that is not there; its size then reads as 0 bytes.
    return true;
}

} // namespace testVistra::diaSelImageExtendedPlugin_Test
