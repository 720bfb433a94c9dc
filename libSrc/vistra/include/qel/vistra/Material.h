#pragma once

// An OpenGL surface material: four colours and a specular exponent, with a
// process-wide table by name filled at load with the classic material set.
// The table is used from the GUI thread once filled; entries are never removed.

#include "qel/NameAble.h"
#include "qel/vistra/Color4.h"
#include "qel/vistra/VistraExport.h"

#include <QString>

#include <cstdint>
#include <map>

namespace qel {

class VISTRA_EXPORT Material : public NameAble
{
public:
    Material() = default;
    Material(const Material &) = default;
    Material(Material &&) = default;
    Material &operator=(const Material &) = default;
    Material &operator=(Material &&) = default;
    ~Material() override;

    bool isValid() const { return valid; }
    void setValid(bool on) { valid = on; }
    // Colours, shininess and name equal.
    bool isSame(const Material &other) const;

    QString toString() const override;
    QString qelType() const override { return QStringLiteral("Material"); }
    void showValues(std::uint32_t indentation) const;

    // Reads ten numbers (ambient, diffuse, specular rgb; shininess as a
    // fraction of 128) and stores the material under the name. A name that
    // exists gives its entry unchanged. Null texts end the process.
    static Material createMat(const char *pName, const char *pString);
    // The material from ten floats, shininess as given; the table is untouched.
    static Material createMat(const char *pName, float ar, float ag, float ab, float dr, float dg, float db, float sr,
        float sg, float sb, float shininess);

    static bool hasMaterial(const QString &name);
    static Material getMaterialByName(const QString &name);
    static const Material &getMaterialRefByName(const QString &name);
    static const std::map<QString, Material> &getMaterialMap();
    // One DEBUG line per entry; the arguments are not used.
    static void showMaterailMap(int a, int b, int c);

    Color4 ambient;
    Color4 diffuse;
    Color4 specular;
    Color4 emission;
    float shininess = 0.0f;
    bool valid = true;

    static const Material INVALID;
    static const Material emerald, jade, obsidian, pearl, ruby, turquoise, brass, bronze, chrome, copper, gold, silver,
        black_plastic, cyan_plastic, green_plastic, red_plastic, white_plastic, yellow_plastic, black_rubber,
        cyan_rubber, green_rubber, red_rubber, white_rubber, yellow_rubber;

protected:
    static std::map<QString, Material> mapMaterial;
};

} // namespace qel
