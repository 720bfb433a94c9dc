/*
 * Packs colours and vectors into float-array attributes of an XNode and reads them back. Each
 * getter falls back to the caller's value when the node cannot give an array of the needed length.
 * The getSet variants also write the fallback into a node that lacks the key, so the next read
 * finds it. A QColor is built only from components inside 0..1; any other stored value gives an
 * invalid QColor.
 */
#include "qel/vistra/ExtNode.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"

namespace qel {

namespace {

QColor toQColor(const float *v, const QString &key)
{
    // Checks all four components. A NaN fails both comparisons, so it is rejected as well. For
    // example, {0.5, 1.2, 0, 1} stops at index 1.
    for (int i = 0; i < 4; ++i) {
        // Qt would print a warning of its own and keep a clamped colour; the
        // caller is better served by a colour that says it is not one.
        if (!(v[i] >= 0.0f && v[i] <= 1.0f)) {
            logWarn("ExtNode::getQColor, '$' has a component outside 0..1: $", key, v[i]);
            return QColor();
        }
    }
    QColor colour;
    colour.setRgbF(qreal(v[0]), qreal(v[1]), qreal(v[2]), qreal(v[3]));
    return colour;
}

} // namespace

void ExtNode::setColor4(XNode *node, const QString &key, const Color4 &colour)
{
    QEL_CHECK_NULL(node);
    node->setArrayFloat(key, colour.getAsArray(), 4);
}

void ExtNode::setQColor(XNode *node, const QString &key, const QColor &colour)
{
    QEL_CHECK_NULL(node);
    const float v[4] = {float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF())};
    node->setArrayFloat(key, v, 4);
}

void ExtNode::setVector2(XNode *node, const QString &key, const Vector2 &v)
{
    QEL_CHECK_NULL(node);
    const float values[2] = {v.getX(), v.getY()};
    node->setArrayFloat(key, values, 2);
}

void ExtNode::setVector3(XNode *node, const QString &key, const Vector3 &v)
{
    QEL_CHECK_NULL(node);
    const float values[3] = {v.getX(), v.getY(), v.getZ()};
    node->setArrayFloat(key, values, 3);
}

Color4 ExtNode::getColor4(XNode *node, const QString &key, const Color4 &fallback)
{
    QEL_CHECK_NULL(node);
    float v[4];
    // A missing or wrong-length attribute returns the fallback unchanged. Nothing is written here.
    if (!node->getArrayFloat(key, v, 4))
        return fallback;
    return Color4(v[0], v[1], v[2], v[3]);
}

QColor ExtNode::getQColor(XNode *node, const QString &key, const QColor &fallback)
{
    QEL_CHECK_NULL(node);
    float v[4];
    if (!node->getArrayFloat(key, v, 4))
        return fallback;
    // A stored value outside 0..1 yields an invalid QColor, not the fallback.
    return toQColor(v, key);
}

Vector2 ExtNode::getVector2(XNode *node, const QString &key, const Vector2 &fallback)
{
    QEL_CHECK_NULL(node);
    float v[2];
    if (!node->getArrayFloat(key, v, 2))
        return fallback;
    return Vector2(v[0], v[1]);
}

Vector3 ExtNode::getVector3(XNode *node, const QString &key, const Vector3 &fallback)
{
    QEL_CHECK_NULL(node);
    float v[3];
    if (!node->getArrayFloat(key, v, 3))
        return fallback;
    return Vector3(v[0], v[1], v[2]);
}

Color4 ExtNode::getSetColor4(XNode *node, const QString &key, const Color4 &fallback)
{
    QEL_CHECK_NULL(node);
    // Only a missing key writes the fallback. A key that exists but cannot be read returns the
    // fallback and leaves the node unchanged.
    if (!node->hasAttribute(key)) {
        logTest("ExtNode::getSetColor4, no attribute '$'", key);
        setColor4(node, key, fallback);
        return fallback;
    }
    return getColor4(node, key, fallback);
}

QColor ExtNode::getSetQColor(XNode *node, const QString &key, const QColor &fallback)
{
    QEL_CHECK_NULL(node);
    if (!node->hasAttribute(key)) {
        logTest("ExtNode::getSetQColor, no attribute '$'", key);
        setQColor(node, key, fallback);
        return fallback;
    }
    return getQColor(node, key, fallback);
}

} // namespace qel
