#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

#include <vector>

class QWidget;

namespace qel {

// Widgets switched on and off together, in insertion order, without
// duplicates. The group does not own them. GUI thread only.
class VISTRA_EXPORT VistraGroup
{
public:
    VistraGroup() = default;
    VistraGroup(const VistraGroup &) = default;
    VistraGroup &operator=(const VistraGroup &) = default;
    // The source is left empty.
    VistraGroup(VistraGroup &&other) noexcept;
    VistraGroup &operator=(VistraGroup &&other) noexcept;

    // A null widget is a programming error; a second append is logged and ignored.
    QWidget *append(QWidget *widget);
    QWidget *operator+=(QWidget *widget) { return append(widget); }
    // False (and an ERROR line) for a widget not in the group.
    bool remove(QWidget *widget);
    bool operator-=(QWidget *widget) { return remove(widget); }

    void setEnabled(bool on);
    int size() const { return static_cast<int>(m_widgets.size()); }
    // "<n> widgets"
    QString toString() const;
    void show(unsigned indentation) const;

private:
    std::vector<QWidget *> m_widgets;
};

} // namespace qel
