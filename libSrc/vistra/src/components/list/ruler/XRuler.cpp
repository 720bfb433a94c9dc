#include "qel/vistra/XRuler.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"
#include "qel/vistra/KernelGUI.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QWheelEvent>

namespace qel {

XRuler::XRuler(QWidget *parent) : XListView(parent)
{
    setModel(&m_model);
    setMaximumWidth(65);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
    if (KernelGUI::isQelStyleDark())
        setStyleSheet(QStringLiteral("QListView::item {color:white; background-color:%1; }")
                          .arg(QColor(QStringLiteral("#1d2125")).name()));
    else
        setStyleSheet(QStringLiteral("QListView {background-color:%1; }").arg(QColor(QStringLiteral("#efefef")).name()));
}

void XRuler::setListView(XListView *lView)
{
    if (m_coupled) {
        logError("XRuler::setListView, listView != nullptr, ALREADY SET !");
        return;
    }
    QEL_CHECK_NULL(lView);
    m_listView = lView;
    m_coupled = true;
    // The list may outlive the ruler: the function checks that the ruler is still there.
    const QPointer<XRuler> self(this);
    lView->sliderEventsVertical.listenerSliderValue += [self](int value) {
        if (self)
            self->verticalScrollBar()->setValue(value);
    };
}

void XRuler::checkWidth()
{
    if (!m_listView) {
        logError("XRuler::checkWidth, listView == nullptr !");
        return;
    }
    const QAbstractItemModel *listModel = m_listView->model();
    if (!listModel)
        return;
    m_model.setRowCount(listModel->rowCount());
    setFont(m_listView->font());
    m_model.reset_model();
    const QString widest = format1000(std::int64_t(m_model.rowCount()) + 1);
    setMaximumWidth(QFontMetrics(font()).horizontalAdvance(widest) + 10);
    update();
}

void XRuler::wheelEvent(QWheelEvent *e) { e->ignore(); }

} // namespace qel
