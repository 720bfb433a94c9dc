#pragma once

#include "qel/vistra/VistraExport.h"

#include <QPoint>
#include <QString>

namespace qel {

class XMouseEvent;

namespace LW {

// A mouse event on its way down a lightweight tree: the framework event it
// came from, the position in the coordinates of the component it is handed
// to, and the indentation of its debug texts (4 at the host, 4 more per level).
class VISTRA_EXPORT LWMouseEvent
{
public:
    LWMouseEvent() = default;
    LWMouseEvent(const XMouseEvent *event, const QPoint &pos, int indentation)
        : m_event(event), m_pos(pos), m_indentation(indentation)
    {
    }

    const XMouseEvent *mouseEvent() const { return m_event; }
    QPoint pos() const { return m_pos; }
    void setPos(const QPoint &pos) { m_pos = pos; }
    int indentation() const { return m_indentation; }
    void setIndentation(int indentation) { m_indentation = indentation; }

    // "{<mouse event>}, local pos:<x>,<y>"
    QString toString() const;

private:
    const XMouseEvent *m_event = nullptr;
    QPoint m_pos;
    int m_indentation = 4;
};

} // namespace LW
} // namespace qel
