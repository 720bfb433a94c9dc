#include "preview/PreviewDirSimple.h"

#include "qel/Logger.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

namespace sorvik {

PreviewDirSimple::PreviewDirSimple() = default;

PreviewDirSimple::~PreviewDirSimple()
{
    if (is_debug())
        qel::logDebug("PreviewDirSimple::~PreviewDirSimple");
    // The panel may already have gone with the container that showed it.
    delete m_panel.data();
}

void PreviewDirSimple::from_node(qel::XNode *node) { m_node = node; }

void PreviewDirSimple::to_node() {}

QWidget *PreviewDirSimple::widget_preview() { return m_panel.data(); }

void PreviewDirSimple::ini()
{
    if (m_panel) {
        qel::logError("PreviewDirSimple::ini - already initialized");
        return;
    }
    m_panel = new qel::XPanel(Qt::Vertical);
    m_panel->setObjectName(QStringLiteral("PreviewDirSimple"));
    m_label = m_panel->createLabel(QString());
    m_label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_label->setWordWrap(true);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool PreviewDirSimple::open_file(const QFileInfo &file)
{
    m_folder = file;
    if (m_label)
        m_label->setText(text());
    return true;
}

QString PreviewDirSimple::text() const
{
    return qel::xt(QStringLiteral("Directory")) + QLatin1Char(' ') + m_folder.absoluteFilePath();
}

void PreviewDirSimple::set_text_file_extensions(const std::unordered_set<QString, qel::QHashString> &extensions)
{
    m_textExtensions = extensions;
}

void PreviewDirSimple::onDeepInfo() { qel::logDebug("PreviewDirSimple::onDeepInfo"); }

} // namespace sorvik
