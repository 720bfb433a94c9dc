#pragma once

// An RGBA colour with float components meant to lie in 0..1, and a name.
//
// A process-wide table maps names to colours. It is filled with the named
// colours when the library is loaded and otherwise used from the GUI thread
// only; entries are never removed, so references into it stay valid.
// Packed colours hold red in the lowest byte and alpha in the highest
// (0xAABBGGRR).

#include "qel/NameAble.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace qel {

class VISTRA_EXPORT Color4 : public NameAble
{
public:
    Color4() = default;
    Color4(float r, float g, float b, float a);
    Color4(int r, int g, int b, int a);
    Color4(const QString &name, float r, float g, float b, float a);
    Color4(const QString &name, int r, int g, int b, int a);
    Color4(const Color4 &other) = default;
    // A copy of `other` with its alpha replaced.
    Color4(const Color4 &other, float alpha);
    // Red, green and blue from the packed value; alpha is always 1.
    explicit Color4(std::uint32_t packed);
    ~Color4() override;

    Color4 &operator=(const Color4 &other) = default;
    // Red, green and blue from the packed value; alpha becomes 1.
    Color4 &operator=(std::uint32_t packed);

    // All four components equal; false when one of them is not a number.
    // Names are not compared.
    bool isSame(const Color4 &other) const;
    bool operator==(const Color4 &other) const { return isSame(other); }

    bool isValid() const;
    void setInValid();

    float getRed() const { return m_c[0]; }
    float getGreen() const { return m_c[1]; }
    float getBlue() const { return m_c[2]; }
    float getAlpha() const { return m_c[3]; }
    void setAlpha(float a) { m_c[3] = a; }
    void setValues(float r, float g, float b, float a);
    float getRGBAverage() const { return (m_c[0] + m_c[1] + m_c[2]) / 3.0f; }
    // The four floats r, g, b, a in order, for OpenGL calls.
    const float *getAsArray() const { return m_c; }

    // "[r, g, b, a]" with two decimals each.
    QString toString() const override;
    QString qelType() const override { return QStringLiteral("Color4"); }
    // A null name ends the process through the null-pointer handler.
    void showValues(const char *name, std::uint32_t indentation) const;

    // Adds a named colour to the table. A component outside 0..1 gives a copy
    // of INVALID; a name already there gives a copy of the existing entry.
    static Color4 createColor(const QString &name, float r, float g, float b, float a);
    static Color4 createColor(const QString &name, std::uint32_t packed);

    static Color4 from_QColor(const QColor &colour);
    static QColor from_Color4(const Color4 &colour);

    static bool hasColor(const QString &name);
    static Color4 getColorByName(const QString &name);
    static const Color4 &getColorRefByName(const QString &name);
    static const std::map<QString, Color4> &getColorMap();
    // Appends every name in table order; returns the number of entries.
    static int getKeyArray(std::vector<QString> &names);
    // The name of the first entry (table order) with the same components;
    // empty when none matches.
    static QString getNameFromColor(const Color4 &colour);
    // One DEBUG line per entry; the arguments are not used.
    static void showColorMap(int a, int b, int c);

    static const Color4 INVALID;
    static const Color4 white, black, yellow, red, green, blue, magenta, orange, cyan, gray, brown, gold, tomato, pink,
        coral, darkGreen, dark_gray, light_gray, swing_gray, cornflowerBlue, darkBlue, lightBlue, mediumBlue,
        darkOrange, darkRed, darkMagenta, darkGoldenrod1, mistyRose;

protected:
    static std::map<QString, Color4> mapColor;

private:
    float m_c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// Bytes of a packed colour (0xAABBGGRR) and their float forms (byte / 255).
VISTRA_EXPORT std::uint32_t getRed(std::uint32_t packed);
VISTRA_EXPORT std::uint32_t getGreen(std::uint32_t packed);
VISTRA_EXPORT std::uint32_t getBlue(std::uint32_t packed);
VISTRA_EXPORT std::uint32_t getAlpha(std::uint32_t packed);
VISTRA_EXPORT float getRedF(std::uint32_t packed);
VISTRA_EXPORT float getGreenF(std::uint32_t packed);
VISTRA_EXPORT float getBlueF(std::uint32_t packed);
VISTRA_EXPORT float getAlphaF(std::uint32_t packed);
// Qt's QRgb layout with full alpha: 0xFF000000 | r << 16 | g << 8 | b.
VISTRA_EXPORT std::uint32_t fromRGB(int r, int g, int b);

} // namespace qel
