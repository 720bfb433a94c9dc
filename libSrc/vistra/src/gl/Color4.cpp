/*
 * Holds an RGBA colour as four floats, with an optional name. It can be built from floats, from
 * 0-255 ints, or from a packed 32-bit value that has red in the low byte. A static name-keyed map,
 * mapColor, is filled only through createColor, which rejects components outside 0..1 and keeps
 * the first entry for each name. Lookups that miss return the static INVALID. A colour counts as
 * invalid when its red component equals GMath::MIN_FLOAT.
 */
#include "qel/vistra/Color4.h"

#include "qel/GMath.h"
#include "qel/Logger.h"
#include "qel/XError.h"

#include <cmath>

namespace qel {

namespace {
// Masks one byte and scales it to 0..1; callers shift first to pick the channel, e.g. 0x80 gives
// 128/255 ≈ 0.502.
float byteF(std::uint32_t byte)
{
    return float(byte & 0xffu) / 255.0f;
}
bool outOfUnit(float v)
{
    // Written as a negated range test, so NaN also counts as out of range.
    return !(v >= 0.0f && v <= 1.0f);
}
} // namespace

Color4::Color4(float r, float g, float b, float a)
    : m_c{r, g, b, a}
{
}

// No clamping: 255 gives 1.0, but 300 gives about 1.18.
Color4::Color4(int r, int g, int b, int a)
    : m_c{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}
{
}

Color4::Color4(const QString &name, float r, float g, float b, float a)
    : NameAble(name)
    , m_c{r, g, b, a}
{
}

Color4::Color4(const QString &name, int r, int g, int b, int a)
    : NameAble(name)
    , m_c{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}
{
}

// Copies the name and all values, then replaces only alpha.
Color4::Color4(const Color4 &other, float alpha)
    : Color4(other)
{
    m_c[3] = alpha;
}

// Goes through operator=, so alpha is always 1 whatever the top byte holds.
Color4::Color4(std::uint32_t packed)
{
    *this = packed;
}

Color4::~Color4() = default;

// Byte layout: red bits 0-7, green 8-15, blue 16-23; for example 0x00FF8000 gives r 0, g 128/255,
// b 1.0. The top byte is ignored.
Color4 &Color4::operator=(std::uint32_t packed)
{
    m_c[0] = byteF(packed);
    m_c[1] = byteF(packed >> 8);
    m_c[2] = byteF(packed >> 16);
    m_c[3] = 1.0f;
    return *this;
}

bool Color4::isSame(const Color4 &other) const
{
    // Exact comparison is what callers want here: table look-ups by value.
    for (int i = 0; i < 4; ++i) {
        // The negated form means a NaN component never matches, not even itself.
        if (!(m_c[i] == other.m_c[i]))
            return false;
    }
    return true;
}

bool Color4::isValid() const
{
    // Only red is tested; setInValid writes MIN_FLOAT into all four components.
    return m_c[0] != GMath::MIN_FLOAT;
}

void Color4::setInValid()
{
    setValues(GMath::MIN_FLOAT, GMath::MIN_FLOAT, GMath::MIN_FLOAT, GMath::MIN_FLOAT);
}

void Color4::setValues(float r, float g, float b, float a)
{
    m_c[0] = r;
    m_c[1] = g;
    m_c[2] = b;
    m_c[3] = a;
}

QString Color4::toString() const
{
    return QString::asprintf(
        "[%.2f, %.2f, %.2f, %.2f]", double(m_c[0]), double(m_c[1]), double(m_c[2]), double(m_c[3]));
}

void Color4::showValues(const char *name, std::uint32_t indentation) const
{
    QEL_CHECK_NULL(name);
    logDebugIndented(indentation, "'$' $ $ $ $", name, m_c[0], m_c[1], m_c[2], m_c[3]);
}

// Components are checked in r, g, b, a order. The first failure logs and returns INVALID with
// nothing inserted. A duplicate name keeps the stored colour and discards the new values.
Color4 Color4::createColor(const QString &name, float r, float g, float b, float a)
{
    const float values[4] = {r, g, b, a};
    static const char *const labels[4]
        = {"Color4::createMat, r:$ out of 0->1 range", "Color4::createMat, g:$ out of 0->1 range",
            "Color4::createMat, b:$ out of 0->1 range", "Color4::createMat, a:$ out of 0->1 range"};
    for (int i = 0; i < 4; ++i) {
        if (outOfUnit(values[i])) {
            logError(labels[i], values[i]);
            return INVALID;
        }
    }
    const auto it = mapColor.find(name);
    if (it != mapColor.end()) {
        logError("Color4::createMat, '$' already in map", name);
        return it->second;
    }
    return mapColor.emplace(name, Color4(name, r, g, b, a)).first->second;
}

Color4 Color4::createColor(const QString &name, std::uint32_t packed)
{
    // Unlike the packed constructor, this reads alpha from the top byte: 0x80FF0000 gives blue 1.0
    // with alpha 128/255.
    return createColor(name, byteF(packed), byteF(packed >> 8), byteF(packed >> 16), byteF(packed >> 24));
}

Color4 Color4::from_QColor(const QColor &colour)
{
    return Color4(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF()));
}

QColor Color4::from_Color4(const Color4 &colour)
{
    return QColor::fromRgbF(qreal(colour.m_c[0]), qreal(colour.m_c[1]), qreal(colour.m_c[2]), qreal(colour.m_c[3]));
}

bool Color4::hasColor(const QString &name)
{
    return mapColor.count(name) != 0;
}

Color4 Color4::getColorByName(const QString &name)
{
    return getColorRefByName(name);
}

const Color4 &Color4::getColorRefByName(const QString &name)
{
    const auto it = mapColor.find(name);
    // A missing name yields a reference to the static INVALID; nothing is inserted.
    return it == mapColor.end() ? INVALID : it->second;
}

const std::map<QString, Color4> &Color4::getColorMap()
{
    return mapColor;
}

// Appends without clearing and returns the map size, not the vector size: 2 names already present
// plus a 3-entry map leave 5 entries but return 3.
int Color4::getKeyArray(std::vector<QString> &names)
{
    for (const auto &entry : mapColor)
        names.push_back(entry.first);
    return int(mapColor.size());
}

QString Color4::getNameFromColor(const Color4 &colour)
{
    // Scans in key order and returns the first name whose value matches exactly, or an empty
    // string.
    for (const auto &entry : mapColor) {
        if (entry.second.isSame(colour))
            return entry.first;
    }
    return QString();
}

// The three arguments are ignored.
void Color4::showColorMap(int, int, int)
{
    for (const auto &entry : mapColor)
        logDebug("Color4 '$' $", entry.first, entry.second.toString());
}

std::uint32_t getRed(std::uint32_t packed)
{
    return packed & 0xffu;
}
std::uint32_t getGreen(std::uint32_t packed)
{
    return (packed >> 8) & 0xffu;
}
std::uint32_t getBlue(std::uint32_t packed)
{
    return (packed >> 16) & 0xffu;
}
std::uint32_t getAlpha(std::uint32_t packed)
{
    // The shift alone leaves just 8 bits, so no mask is needed.
    return packed >> 24;
}
float getRedF(std::uint32_t packed)
{
    return float(getRed(packed)) / 255.0f;
}
float getGreenF(std::uint32_t packed)
{
    return float(getGreen(packed)) / 255.0f;
}
float getBlueF(std::uint32_t packed)
{
    return float(getBlue(packed)) / 255.0f;
}
float getAlphaF(std::uint32_t packed)
{
    return float(getAlpha(packed)) / 255.0f;
}

std::uint32_t fromRGB(int r, int g, int b)
{
    // Alpha is forced to 0xFF, r goes to bits 16-23, g to 8-15 and b to 0-7, each masked so that
    // 256 wraps to 0: (255,0,0) gives 0xFFFF0000.
    return 0xFF000000u | (std::uint32_t(r) & 0xffu) << 16 | (std::uint32_t(g) & 0xffu) << 8
        | (std::uint32_t(b) & 0xffu);
}

} // namespace qel
