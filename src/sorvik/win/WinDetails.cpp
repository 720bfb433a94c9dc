#include "win/WinDetails.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/find/XContentFilter.h"
#include "qel/find/XRamLayer.h"
#include "qel/find/XRamLayerGroup.h"
#include "qel/xformat.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTextView.h"

namespace sorvik {

WinDetails::WinDetails()
{
    set_icon(QStringLiteral(":/sk/icons/find3.svg"), QSize(64, 64));
}

WinDetails::~WinDetails()
{
    qel::logDebug("WinDetails::~WinDetails");
    // The previews' widgets belong to the stack; take them out before the
    // previews go, so each is deleted once.
    if (m_text)
        delete m_text->widget_preview();
    if (m_hex)
        delete m_hex->widget_preview();
}

void WinDetails::setup(qel::XNode *nView, bool deleteOnClose)
{
    if (!nView)
        qel::nullPointerHandling(__FILE__, __LINE__, "nView == NULL");
    if (m_stack)
        return;
    setDeleteOnClose(deleteOnClose);
    setCloseOnKeyEscape();
    setNodeWin(nView);
    qel::XMainPanel *content = createContentPanel(true);
    content->setMargins(0, 0, 0, 0);
    content->setSpacing(0);
    m_stack = content->add(new qel::XPanelStacked(), true);
    m_text = std::make_unique<qel::PreviewAscii>();
    m_text->ini();
    m_text->from_node(nView->getCreateNode(QStringLiteral("PreviewAsc")));
    m_stack->add(m_text->widget_preview(), true);
    m_hex = std::make_unique<qel::PreviewHex>();
    m_hex->ini();
    m_stack->add(m_hex->widget_preview(), true);
    listenerClosed += [this]() {
        if (m_text)
            m_text->to_node();
    };
}

void WinDetails::set_window_title(const QFileInfo &info)
{
    setTitle(info.absoluteFilePath());
}

void WinDetails::set_file(const QFileInfo &info, bool)
{
    qel::logDebug("WinDetails::set_file");
    m_file = info;
    if (!m_stack)
        return;
    m_current = qel::is_text_file(info) ? static_cast<qel::Preview *>(m_text.get()) : m_hex.get();
    m_current->open_file(info);
    m_stack->setCurrentWidget(m_current->widget_preview());
}

void WinDetails::set_file_result(const qel::find::XRamLayer &layer, const qel::find::XContentFilter &)
{
    if (!m_text || m_current != m_text.get() || layer.size() == 0)
        return;
    qel::viewText::XTextView &view = m_text->get_XTextView();
    const std::uint32_t id = qel::PreviewAscii::SEARCH_LAYER_DEFAULT;
    qel::find::XRamLayerGroup &group = view.layerGroupSearch();
    qel::find::XRamLayer &hits = group.contains_layer(id) ? group.layer_by_ID(id) : group.add_layer(id, false);
    hits.clear();
    hits.add_ram_layer(layer);
    hits.set_color_background(COLOR_HITS);
    hits.clear_active_mark();
    hits.set_active_mark_first();
    m_text->set_XRamLayer(&hits);
    if (const qel::find::XRam *first = hits.active_mark())
        view.scrollToRam(*first);
    view.viewport()->update();
}

QString WinDetails::win_name() const
{
    return QStringLiteral("Details");
}

QString WinDetails::toString() const
{
    return hasName() ? qel::xformat("WinDetails@$", getName()) : QStringLiteral("WinDetails");
}

} // namespace sorvik
