#pragma once

// Keeps GUI values (colours, float vectors) in attributes of a configuration
// node, each as a comma-separated list of floats. Readers split at commas,
// blanks and tabs; missing numbers read as 0 and surplus ones are dropped.
// A null node ends the process through the null-pointer handler.

#include "qel/Vector2.h"
#include "qel/Vector3.h"
#include "qel/vistra/Color4.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QString>

namespace qel {

class XNode;

class VISTRA_EXPORT ExtNode
{
public:
    static void setColor4(XNode *node, const QString &key, const Color4 &colour);
    static void setQColor(XNode *node, const QString &key, const QColor &colour);
    static void setVector2(XNode *node, const QString &key, const Vector2 &v);
    static void setVector3(XNode *node, const QString &key, const Vector3 &v);

    // The fallback when the attribute is missing; the node is not changed.
    static Color4 getColor4(XNode *node, const QString &key, const Color4 &fallback);
    // Components outside 0..1 (or not a number) give the invalid QColor.
    static QColor getQColor(XNode *node, const QString &key, const QColor &fallback);
    static Vector2 getVector2(XNode *node, const QString &key, const Vector2 &fallback);
    static Vector3 getVector3(XNode *node, const QString &key, const Vector3 &fallback);

    // As the plain readers, but a missing attribute gets the fallback written.
    static Color4 getSetColor4(XNode *node, const QString &key, const Color4 &fallback);
    static QColor getSetQColor(XNode *node, const QString &key, const QColor &fallback);
};

} // namespace qel
