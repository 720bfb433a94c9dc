#include "qel/vistra/XRuler.h"

#include "components/list/ruler/RulerWindowModel.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"
#include "qel/vistra/KernelGUI.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace qel {

XRuler::XRuler(QWidget *parent) : XListView(parent), m_window(std::make_unique<RulerWindowModel>(m_model))
{
    setModel(m_window.get());
    // The list's top row may be cut: the ruler then scrolls by the same pixels.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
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

XRuler::~XRuler()
{
    // The view lets go of the window model before the model goes.
    setModel(nullptr);
}

void XRuler::setRowCount(int count)
{
    m_model.setRowCount(count);
    followList();
}

void XRuler::set_row_count_creator(XRulerListModel::RowText function)
{
    m_model.set_row_count_creator(std::move(function));
    m_window->refresh();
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
    lView->sliderEventsVertical.listenerSliderValue += [self](int) {
        if (self)
            self->followList();
    };
    followList();
}

void XRuler::followList()
{
    const int lines = m_model.rowCount();
    if (!m_listView) {
        if (!m_coupled)
            m_window->setWindow(0, lines);
        return;
    }
    // Per item, the list's scroll value is its top row; per pixel, the top
    // row is found at the viewport's top and may be partly hidden.
    int first = 0;
    int hiddenPixels = 0;
    const int value = m_listView->verticalScrollBar()->value();
    if (m_listView->verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        first = value;
    } else if (value > 0) {
        const QModelIndex top = m_listView->indexAt(QPoint(0, 0));
        if (top.isValid()) {
            first = top.row();
            hiddenPixels = std::max(0, -m_listView->visualRect(top).top());
        }
    }
    // Rows are never lower than a line of the font: enough rows for the
    // height, one for a row cut at the top and one cut at the bottom.
    const int rowFloor = std::max(1, fontMetrics().height());
    const int inSight = viewport()->height() / rowFloor + 2;
    m_window->setWindow(first, std::min(inSight, lines - std::clamp(first, 0, lines)));
    m_hiddenPixels = hiddenPixels;
    verticalScrollBar()->setValue(hiddenPixels);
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
    followList();
    m_window->refresh();
    const QString widest = format1000(std::int64_t(m_model.rowCount()) + 1);
    setMaximumWidth(QFontMetrics(font()).horizontalAdvance(widest) + 10);
    update();
}

void XRuler::wheelEvent(QWheelEvent *e) { e->ignore(); }

void XRuler::updateGeometries()
{
    // A new row count is laid out later; its scroll range comes only now.
    XListView::updateGeometries();
    verticalScrollBar()->setValue(m_hiddenPixels);
}

void XRuler::resizeEvent(QResizeEvent *e)
{
    XListView::resizeEvent(e);
    followList();
}

} // namespace qel
