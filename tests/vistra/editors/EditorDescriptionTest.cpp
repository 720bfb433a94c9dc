/*
 * Checks EditorDescription's table of known type names, its hasType lookup, and the field values
 * of a default-constructed description.
 */
#include "kit/PrintQString.h"

#include "qel/vistra/EditorDescription.h"

#include <gtest/gtest.h>

using qel::EditorDescription;

TEST(EditorDescription, KnownTypeNames)
{
    const EditorDescription description;
    const QStringList known = {"bool", "short", "ushort", "int", "uint", "long", "ulong", "float", "double", "string",
        "string64", "String64", "QString", "Vector2", "Vector3", "Vector4", "QRect", "QRectF", "QPoint", "QPointF",
        "QMargins", "QTimeZone", "QSize", "QSizeF", "QColor", "QFont", "arrayInt", "arrayUInt", "arrayLong",
        "arrayULong", "arrayFloat", "arrayDouble", "stringEnum", "combo", "userDefined"};
    // types must list the names exactly, order included, and hasType must accept each one.
    EXPECT_EQ(description.types, known) << "all 35, in order";
    for (const QString &type : known)
        EXPECT_TRUE(description.hasType(type)) << qPrintable(type);
    // The long forms the factory also accepts are not known names; nor is a
    // near miss in case or an empty name.
    for (const char *type : {"unsigned short", "unsigned int", "long long", "unsigned long long", "", "Int", "qstring",
             "vector9"})
        EXPECT_FALSE(description.hasType(QString::fromLatin1(type))) << type;
}

TEST(EditorDescription, DefaultValues)
{
    const EditorDescription description;
    // A fresh description has no name, type or default, a minWidth of -1, and left, vertically
    // centred alignment.
    EXPECT_TRUE(description.name.isEmpty() && description.type.isEmpty() && description.defaultValue.isEmpty());
    EXPECT_EQ(description.minWidth, -1);
    EXPECT_EQ(description.alignment, int(Qt::AlignLeft | Qt::AlignVCenter));
}
