#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QFont>

namespace qel {

void XTools::loadGUIFonts(const QString &family, int size, bool antialias, const QStringList &files)
{
    Q_UNUSED(files)
    QFont font = QApplication::font();
    if (!family.isEmpty())
        font.setFamily(family);
    if (size > 0)
        font.setPointSize(size);
    font.setStyleStrategy(antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    QApplication::setFont(font);
}

} // namespace qel
