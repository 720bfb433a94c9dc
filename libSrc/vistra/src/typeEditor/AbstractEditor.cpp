/*
 * Shared editor behaviour: a delayed focus request, widening of the first label in the layout, a
 * transparent label background, and a check on names.
 */
#include "qel/vistra/AbstractEditor.h"

#include "qel/vistra/XLabel.h"

#include <QLayout>
#include <QTimer>

namespace qel {

AbstractEditor::AbstractEditor(bool vertical) : XPanel(vertical) {}

AbstractEditor::~AbstractEditor() = default;

void AbstractEditor::setFocusMS(std::uint64_t ms)
{
    // Delays beyond int range are clamped, so they cannot wrap into a negative or short timeout.
    // Delays of 2000 or more use a coarse timer.
    const int delay = ms > std::uint64_t(INT32_MAX) ? INT32_MAX : int(ms);
    // `this` as the context object: the call dies with the editor.
    QTimer::singleShot(delay, delay >= 2000 ? Qt::CoarseTimer : Qt::PreciseTimer, this, [this] { setFocus(); });
}

void AbstractEditor::setMinWidthLabel(int width)
{
    if (!lay)
        return;
    for (int i = 0; i < lay->count(); ++i) {
        QLayoutItem *item = lay->itemAt(i);
        // Only the first XLabel found is widened; later labels keep their width. Null items and
        // widgets that are not labels are skipped.
        if (auto *label = item ? dynamic_cast<XLabel *>(item->widget()) : nullptr) {
            label->setMinimumWidth(width);
            return;
        }
    }
}

void AbstractEditor::showGroundThrough(XLabel *label)
{
    if (label)
        label->setStyleSheet(QStringLiteral(".QLabel{background-color:transparent;}"));
}

bool AbstractEditor::parseStringGeneral(const QString &text, bool check) const
{
    // With checking off, every text passes, empty text included.
    if (!check)
        return true;
    // Texts of length 0 or 1 fail without any warning.
    if (text.size() < 2)
        return false;
    const QChar first = text.at(0);
    // isLetter accepts any Unicode letter, but the loop below then rejects anything outside ASCII,
    // so "éa" fails there.
    if (!first.isLetter()) {
        logWarn("AbstractEditor::parseStringGeneral, name must start_global with a letter ! - '$' not allowed",
            QString(first));
        return false;
    }
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool allowed = u == '-' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')
            || (u >= 'a' && u <= 'z');
        if (!allowed) {
            logWarn("AbstractEditor::parseStringGeneral, name, char '$' not allowed !", QString(c));
            return false;
        }
    }
    return true;
}

} // namespace qel
