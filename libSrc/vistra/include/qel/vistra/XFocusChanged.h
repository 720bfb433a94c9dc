#pragma once

#include "qel/vistra/VistraExport.h"

class QWidget;

namespace qel {

// A move of the keyboard focus from one widget to another, as the application
// object reports it.
class VISTRA_EXPORT XFocusChanged
{
public:
    XFocusChanged(QWidget *old, QWidget *current) : m_old(old), m_current(current) {}

    QWidget *old_widget() const { return m_old; }
    QWidget *current_widget() const { return m_current; }

private:
    QWidget *m_old = nullptr;
    QWidget *m_current = nullptr;
};

} // namespace qel
