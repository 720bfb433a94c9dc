#include "qel/vistra/EditorDescription.h"

namespace qel {

EditorDescription::EditorDescription()
    : types({QStringLiteral("bool"), QStringLiteral("short"), QStringLiteral("ushort"), QStringLiteral("int"),
          QStringLiteral("uint"), QStringLiteral("long"), QStringLiteral("ulong"), QStringLiteral("float"),
          QStringLiteral("double"), QStringLiteral("string"), QStringLiteral("string64"), QStringLiteral("String64"),
          QStringLiteral("QString"), QStringLiteral("Vector2"), QStringLiteral("Vector3"), QStringLiteral("Vector4"),
          QStringLiteral("QRect"), QStringLiteral("QRectF"), QStringLiteral("QPoint"), QStringLiteral("QPointF"),
          QStringLiteral("QMargins"), QStringLiteral("QTimeZone"), QStringLiteral("QSize"), QStringLiteral("QSizeF"),
          QStringLiteral("QColor"), QStringLiteral("QFont"), QStringLiteral("arrayInt"), QStringLiteral("arrayUInt"),
          QStringLiteral("arrayLong"), QStringLiteral("arrayULong"), QStringLiteral("arrayFloat"),
          QStringLiteral("arrayDouble"), QStringLiteral("stringEnum"), QStringLiteral("combo"),
          QStringLiteral("userDefined")})
{
}

bool EditorDescription::hasType(const QString &type) const
{
    return types.contains(type);
}

} // namespace qel
