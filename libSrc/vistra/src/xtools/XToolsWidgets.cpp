/*
 * Applies hover, pressed and checked background colours as Qt style sheets to XButtons and
 * XComboBoxes, walking an XPanel's children and optionally the panels nested inside it. It also
 * measures how wide the widest of a set of texts would be as an XLabel. All style sheets come from
 * rollOverSheet, which differs only in its opening selector.
 */
#include "qel/vistra/XTools.h"

#include "qel/XError.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/xformat.h"

#include <QFontMetrics>

#include <algorithm>

namespace qel {

namespace {

// The button sheet after the opening rule of the widget's Qt class.
QString rollOverSheet(const QString &opening, const QColor &hover, const QColor &hoverChecked, const QColor &pressed,
    const QColor &checked)
{
    // The opening rule is closed empty, and the pseudo-state rules follow it. The pressed colour
    // fills both the pressed and the pressed-and-checked state, and setStyleSheet replaces any
    // sheet the widget had.
    return opening + QStringLiteral("}") +
           xformat(":hover:!pressed{background-color:$}:hover:checked{background-color:$}:pressed { "
                   "background-color:$}:pressed:checked { background-color:$}:checked "
                   "{background-color:$}",
               hover.name(), hoverChecked.name(), pressed.name(), pressed.name(), checked.name());
}

} // namespace

void XTools::setXButton_Style(XButton *button, const QColor &hover, const QColor &hoverChecked,
    const QColor &pressed, const QColor &checked)
{
    QEL_CHECK_NULL(button);
    button->setStyleSheet(rollOverSheet(QStringLiteral("QPushButton {"), hover, hoverChecked, pressed, checked));
}

void XTools::setXButtonsStyle(XPanel *panel, bool recursive, const QColor &hover, const QColor &hoverChecked,
    const QColor &pressed, const QColor &checked)
{
    QEL_CHECK_NULL(panel);
    // Children are tested as XButton first, then XComboBox, then XPanel; a nested panel is entered
    // only when recursive is set, and other widgets are left alone.
    for (int i = 0; i < panel->countChildren(); ++i) {
        QWidget *w = panel->widgetAt(i);
        if (auto *button = dynamic_cast<XButton *>(w))
            setXButton_Style(button, hover, hoverChecked, pressed, checked);
        else if (auto *combo = dynamic_cast<XComboBox *>(w))
            combo->setStyleSheet(rollOverSheet(QStringLiteral("QComboBox {"), hover, hoverChecked, pressed, checked));
        else if (auto *sub = dynamic_cast<XPanel *>(w); sub && recursive)
            setXButtonsStyle(sub, true, hover, hoverChecked, pressed, checked);
    }
}

unsigned XTools::getLongestXLabel(const std::vector<QString> &texts)
{
    // Starts at 10, so an empty list or very short texts still give 10.
    int longest = 10;
    for (const QString &text : texts) {
        // A temporary XLabel supplies the margins and font a real label would have, so the width
        // is left margin plus text advance plus right margin in that font.
        XLabel label(text, QString());
        const QMargins m = label.contentsMargins();
        const int width = m.left() + QFontMetrics(label.font()).horizontalAdvance(label.text()) + m.right();
        longest = std::max(longest, width);
    }
    return static_cast<unsigned>(longest);
}

} // namespace qel
