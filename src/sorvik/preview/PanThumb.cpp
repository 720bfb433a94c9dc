/*
 * Builds one thumbnail tile: a vertical panel holding the picture, with a name label added on the
 * first set_file, placed in the stacked glass base together with the glass label from
 * create_glass_label. set_file records the file and pins the tile width, while load and
 * create_work hand the actual loading to the XThumb.
 */
#include "preview/PanThumb.h"

#include "qel/XError.h"
#include "qel/vistra/XElidedLabel.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XTools.h"

namespace sorvik {

PanThumb::PanThumb()
{
    m_panel = new qel::XPanel(Qt::Vertical);
    m_panel->setObjectName(QStringLiteral("x"));
    m_panel->setMargins(0, 0, 0, 0);
    m_panel->setSpacing(0);
    m_thumb = m_panel->add(new qel::XThumb);
    add(m_panel);
    m_glass = create_glass_label();
    m_glass->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // In the dark style the glass label gets a background with zero alpha.
    if (qel::XTools::isQelStyleDark())
        m_glass->setStyleSheet(QStringLiteral("QLabel{background:rgba(76, 175, 80, 0.0)}"));
    // Caps both sides at m_maxSize; set_file later pins the width to the tile width.
    setMaximumSize(m_maxSize, m_maxSize);
}

PanThumb::~PanThumb() = default;

void PanThumb::set_file(const QFileInfo &file, int width)
{
    m_file = file;
    // The name label is made on the first call only; later calls reuse it.
    if (!m_name) {
        m_name = m_panel->add(new qel::XElidedLabel);
        qel::XTools::setFontSize(m_name, 9, false);
        m_name->setMinimumHeight(50);
    }
    m_name->setText(file.fileName());
    m_thumb->set_file(file.absoluteFilePath(), QSize(width, width));
    // Equal minimum and maximum fix the tile at exactly this width in the flow layout.
    setMinimumWidth(width);
    setMaximumWidth(width);
}

void PanThumb::load()
{
    if (!m_thumb)
        qel::nullPointerHandling(__FILE__, __LINE__, "thumb == NULL");
    // Loading runs synchronously on whichever thread calls load.
    m_thumb->work();
}

std::function<void()> PanThumb::create_work()
{
    if (!m_thumb)
        qel::nullPointerHandling(__FILE__, __LINE__, "thumb == NULL");
    return m_thumb->create_work();
}

// The entry was read when the folder was listed: no second look at the disk.
bool PanThumb::is_directory() const
{
    return m_file.isDir();
}

bool PanThumb::is_ini() const
{
    return m_thumb && m_thumb->is_ini();
}

} // namespace sorvik
