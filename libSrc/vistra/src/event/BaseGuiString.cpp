/*
 * Hands text to set_string on the GUI thread through a callback guarded by m_alive, which the
 * destructor kills.
 */
#include "qel/vistra/BaseGuiString.h"

#include "qel/Kernel.h"

namespace qel {

BaseGuiString::~BaseGuiString() { m_alive.kill(); }

void BaseGuiString::setString(const QString &text)
{
    const QString copy = text;
    qt::run_in_Gui_Thread(m_alive.guard([this, copy]() { set_string(copy); }), 0);
}

} // namespace qel
