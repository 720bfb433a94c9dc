/*
 * Parses resolution texts of the form "WxH" into a width and a height, and prints them back in the
 * same form.
 */
#include "qel/Res.h"

#include "qel/Logger.h"
#include "qel/Tokenizer.h"

namespace qel {

// Any split other than exactly two tokens leaves both fields at their defaults. A bad number
// leaves only its own field, so "640xabc" sets the width alone. Empty tokens are never produced,
// so "640xx480" still parses.
Res::Res(const QString &text)
{
    const Tokenizer tok(text, QStringLiteral("xX"), false);
    if (tok.size() != 2) {
        logWarn("Res::Res, s: '$', so w=0,h=0", text);
        return;
    }
    bool ok = false;
    const uint32_t w = tok.tokenAt(0).toUInt(&ok, 10);
    if (ok)
        width = w;
    else
        logWarn("Res::Res, w: '$'", tok.tokenAt(0));
    const uint32_t h = tok.tokenAt(1).toUInt(&ok, 10);
    if (ok)
        height = h;
    else
        logWarn("Res::Res, h: '$'", tok.tokenAt(1));
}

QString Res::toString() const
{
    return QString::number(width) + QLatin1Char('x') + QString::number(height);
}

} // namespace qel
