/*
 * Builds colour-choice menus. Each of the seventeen Qt global colours in the table becomes a
 * ColorAction entry, showing a swatch and the colour's name, and choosing an entry fires the
 * menu's listenerColor with that colour. One factory hangs the menu under another menu and also
 * closes that menu on a choice. The other factory puts the menu on a menu bar that owns it.
 */
#include "qel/vistra/XColorMenu.h"

#include "qel/XError.h"
#include "qel/vistra/ColorAction.h"
#include "qel/vistra/XMenuBar.h"

#include <QPointer>

#include <utility>

namespace qel {

namespace {

// The order here is the order of the entries in the menu. The second member is the text shown next
// to the swatch.
const std::pair<Qt::GlobalColor, const char *> kColours[] = {
    {Qt::black, "black"},
    {Qt::white, "white"},
    {Qt::darkGray, "darkGray"},
    {Qt::gray, "gray"},
    {Qt::lightGray, "lightGray"},
    {Qt::red, "red"},
    {Qt::green, "green"},
    {Qt::blue, "blue"},
    {Qt::cyan, "cyan"},
    {Qt::magenta, "magenta"},
    {Qt::yellow, "yellow"},
    {Qt::darkRed, "darkRed"},
    {Qt::darkGreen, "darkGreen"},
    {Qt::darkBlue, "darkBlue"},
    {Qt::darkCyan, "darkCyan"},
    {Qt::darkMagenta, "darkMagenta"},
    {Qt::darkYellow, "darkYellow"},
};

// The entries of a new colour menu; each click also runs `clicked` with the colour.
void addColourEntries(XColorMenu *colourMenu, const std::function<void(const QColor &)> &clicked)
{
    // Each entry is parented to the colour menu, so the entries are deleted with it.
    for (const auto &entry : kColours) {
        const QColor colour(entry.first);
        auto *action = new ColorAction(QString::fromLatin1(entry.second), colour);
        action->setParent(colourMenu);
        colourMenu->addAction(action);
        action->setMenu(colourMenu);
        // The colour is captured by value, so each entry reports its own colour and not the last
        // one the loop saw.
        action->listenerClicked += [clicked, colour] { clicked(colour); };
    }
}

} // namespace

XColorMenu::XColorMenu(const QString &title)
    : XMenu(title, nullptr)
{
}

XColorMenu::~XColorMenu() = default;

// A null menu is handed to nullPointerHandling before anything is built.
XColorMenu *XColorMenu::createColorMenu(XMenu *menu, const QString &title, const QColor &)
{
    if (!menu)
        nullPointerHandling(__FILE__, __LINE__, "menu == NULL");
    auto *colourMenu = new XColorMenu(title);
    menu->addMenu(colourMenu);
    colourMenu->deleteLater();
    // Held as a QPointer because the parent menu may be gone by the time an entry is chosen; the
    // check below then skips closing it.
    const QPointer<XMenu> parent(menu);
    addColourEntries(colourMenu, [parent, colourMenu](const QColor &colour) {
        if (parent)
            parent->close();
        colourMenu->listenerColor.fire(colour);
    });
    return colourMenu;
}

// Unlike the submenu case, choosing an entry only fires listenerColor and closes nothing else.
XColorMenu *XColorMenu::createColorMenu(XMenuBar *bar, const QString &title, const QColor &)
{
    if (!bar)
        nullPointerHandling(__FILE__, __LINE__, "mBar == NULL");
    auto *colourMenu = new XColorMenu(title);
    // Owned by the bar, so it goes with the window.
    colourMenu->setParent(bar, colourMenu->windowFlags());
    bar->addMenu(colourMenu);
    addColourEntries(colourMenu, [colourMenu](const QColor &colour) { colourMenu->listenerColor.fire(colour); });
    return colourMenu;
}

} // namespace qel
