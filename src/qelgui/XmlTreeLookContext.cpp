// Demonstration of the XML tree's look: a small document unfolded down to one
// node in the row model, painted with the default configuration's font,
// offsets, colours and icons (normal, mouse-over, drag-over and selected rows).
//   ./run.sh vistra.xmltree.look [--QELSTYLE dark]

#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/ModelXMLFlatNodes.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XMLFlatNode.h"
#include "qel/vistra/XMLTreeConfig.h"

#include <QPainter>
#include <QWidget>

#include <memory>

namespace {

// The widget paints the model's visible rows itself: each row gets a background and text colour by
// state, an indent by depth, an optional plus or minus sign, a type icon, then the type and name.
class LookView : public QWidget
{
public:
    // Only references are kept; in look() the config and the model are declared before the view,
    // so both outlive it.
    LookView(qel::XMLTreeConfig &cfg, qel::ModelXMLFlatNodes &model)
        : m_cfg(cfg)
        , m_model(model)
    {
        setWindowTitle(QStringLiteral("XML tree look"));
        setFont(m_cfg.font);
        // With a 14 px font each row is 20 px high, so 8 rows give a window height of 40 + 160 =
        // 200.
        resize(520, 40 + rowHeight() * m_model.count());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_cfg.groundFor(this));
        const int height = rowHeight();
        int y = m_cfg.borderTop;
        for (const qel::XMLFlatNode *row : m_model.rows) {
            QColor background = m_cfg.groundFor(this);
            QColor text = m_cfg.textFor(this);
            // The order sets priority: selected beats drag-over, which beats mouse-over, so a
            // hovered selected row still paints as selected.
            if (row->isSelected()) {
                background = m_cfg.bgSelect;
                text = m_cfg.vgSelect;
            } else if (row->isDragOver()) {
                background = m_cfg.colBGMouseDrag;
                text = m_cfg.colVGMouseDrag;
            } else if (row->isMouseOver()) {
                background = m_cfg.bgMouseOver;
                text = m_cfg.vgMouseOver;
            }
            painter.fillRect(QRect(0, y, width(), height), background);
            // Indentation is 20 px per level: a node at depth 2 starts 40 px right of borderLeft
            // plus xOffsetSign.
            int x = m_cfg.borderLeft + row->node->getDepth() * 20 + m_cfg.xOffsetSign;
            // Icons are 4 px shorter than the row and drawn 2 px down, which centres them
            // vertically.
            const int icon = height - 4;
            // Only nodes with children get a sign, plus when collapsed and minus when open.
            if (row->node->hasChildren())
                (row->isCollapsed() ? m_cfg.iconPlus : m_cfg.iconMinus).paint(&painter, x, y + 2, icon, icon);
            x += m_cfg.xOffsetIcon;
            // Types with no icon of their own fall back to iconDefault.
            m_cfg.iconByType(row->node->getType(), m_cfg.iconDefault).paint(&painter, x, y + 2, icon, icon);
            x += m_cfg.xOffsetText;
            painter.setPen(text);
            const QString name = row->node->getString(QStringLiteral("name"));
            painter.drawText(QRect(x, y, width() - x, height), Qt::AlignVCenter,
                name.isEmpty() ? row->node->getType() : row->node->getType() + QStringLiteral("  ") + name);
            y += height + m_cfg.lineDist;
        }
    }

private:
    // Six pixels of padding on the font height give each row its height.
    int rowHeight() const { return fontMetrics().height() + 6; }

    qel::XMLTreeConfig &m_cfg;
    qel::ModelXMLFlatNodes &m_model;
};

int look(qel::KernelGUI &kernel)
{
    std::unique_ptr<qel::XNode> configuration(qel::XMLTreeConfig::createDefaultConfig());
    qel::XMLTreeConfig cfg;
    // The return value of fromXML is not checked.
    cfg.fromXML(configuration.get());
    std::unique_ptr<qel::XNode> document(qel::XNode::parseString(QStringLiteral(
        "<Library name=\"city\"><Shelf name=\"history\"><Book name=\"Rivers\"/><Book name=\"Bridges\">"
        "<Chapter name=\"Stone\"/><Chapter name=\"Iron\"/></Book></Shelf><Shelf name=\"poetry\"><Book name=\"Rain\"/>"
        "</Shelf><Desk/></Library>")));
    qel::ModelXMLFlatNodes model;
    model.addRow(document.get());
    // Expanding down to Bridges unfolds the document for the demonstration; the row indices below
    // refer to positions after this expansion.
    model.expand(document->query(QStringLiteral("Shelf@history/Book@Bridges")));
    // The fixed indices 2 and 5 mark rows by position, so changing the document or the expansion
    // moves the mouse-over and drag-over marks onto other rows.
    model.getAt(2)->setMouseOver(true);
    model.getAt(5)->setDragOver(true);
    model.selectNode(document->query(QStringLiteral("Shelf@history/Book@Bridges/Chapter@Stone")), true);
    LookView view(cfg, model);
    view.show();
    // The event loop's exit code is discarded and the context always returns 0.
    kernel.exec();
    return 0;
}

const qel::TestGuiContextAdder lookContext(look, QStringLiteral("vistra.xmltree.look"),
    QStringLiteral("the XML tree's look: rows of an unfolded document with the default configuration"));

} // namespace
