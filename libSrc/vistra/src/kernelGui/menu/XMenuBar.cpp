/*
 * A Qt menu bar whose createMenu appends a titled XMenu that the bar owns.
 */
#include "qel/vistra/XMenuBar.h"

#include "qel/vistra/XMenu.h"

namespace qel {

XMenuBar::XMenuBar()
    : QMenuBar(nullptr)
{
}

XMenuBar::XMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
}

XMenu *XMenuBar::createMenu(const QString &title)
{
    auto *menu = new XMenu(title, this);
    addMenu(menu);
    return menu;
}

} // namespace qel
