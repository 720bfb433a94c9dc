/*
 * Keeps a list of widgets that are enabled or disabled together, without owning them. Appending a
 * widget already in the list is logged and ignored, and remove reports whether the widget was
 * found. Moving leaves the source group empty.
 */
#include "qel/vistra/VistraGroup.h"

#include "qel/Logger.h"
#include "qel/XError.h"

#include <QWidget>

#include <algorithm>

namespace qel {

VistraGroup::VistraGroup(VistraGroup &&other) noexcept : m_widgets(std::move(other.m_widgets))
{
    // A moved-from vector is only valid but unspecified; clearing it makes the source surely
    // empty.
    other.m_widgets.clear();
}

VistraGroup &VistraGroup::operator=(VistraGroup &&other) noexcept
{
    if (this != &other) {
        m_widgets = std::move(other.m_widgets);
        other.m_widgets.clear();
    }
    return *this;
}

QWidget *VistraGroup::append(QWidget *widget)
{
    QEL_CHECK_NULL(widget);
    if (std::find(m_widgets.begin(), m_widgets.end(), widget) != m_widgets.end()) {
        logError("VistraGroup::append, Widget already in group");
        // The widget is returned in either case, so calls can be chained.
        return widget;
    }
    // Keeps the order of appending; setEnabled walks the list in that order.
    m_widgets.push_back(widget);
    return widget;
}

bool VistraGroup::remove(QWidget *widget)
{
    QEL_CHECK_NULL(widget);
    const auto it = std::find(m_widgets.begin(), m_widgets.end(), widget);
    if (it == m_widgets.end()) {
        logError("VistraGroup::append, Widget not found");
        return false;
    }
    m_widgets.erase(it);
    return true;
}

void VistraGroup::setEnabled(bool on)
{
    for (QWidget *w : m_widgets)
        w->setEnabled(on);
}

QString VistraGroup::toString() const { return QString::number(m_widgets.size()) + QStringLiteral(" widgets"); }

void VistraGroup::show(unsigned indentation) const { logDebugIndented(indentation, "VistraGroup with $", toString()); }

} // namespace qel
