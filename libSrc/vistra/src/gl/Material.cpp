/*
 * Describes a lighting material as ambient, diffuse, specular and emission colours plus shininess,
 * with a name. The text form of createMat parses ten numbers, repairs bad values, and registers
 * the result in the static mapMaterial unless the name already exists. The float form builds a
 * material without checks or registration. Lookups that miss return the static INVALID.
 */
#include "qel/vistra/Material.h"

#include "qel/Logger.h"
#include "qel/Tokenizer.h"
#include "qel/XError.h"

namespace qel {

namespace {

// v layout: 0-2 ambient, 3-5 diffuse, 6-8 specular, 9 shininess; each alpha is 1 and emission is
// opaque black.
Material makeMaterial(const QString &name, const float *v)
{
    Material m;
    m.setName(name);
    m.ambient = Color4(v[0], v[1], v[2], 1.0f);
    m.diffuse = Color4(v[3], v[4], v[5], 1.0f);
    m.specular = Color4(v[6], v[7], v[8], 1.0f);
    m.emission = Color4(0.0f, 0.0f, 0.0f, 1.0f);
    m.shininess = v[9];
    return m;
}

} // namespace

Material::~Material() = default;

bool Material::isSame(const Material &other) const
{
    // Also compares names; shininess is compared exactly.
    return ambient.isSame(other.ambient) && diffuse.isSame(other.diffuse) && specular.isSame(other.specular)
        && emission.isSame(other.emission) && shininess == other.shininess && isName(other.getName());
}

QString Material::toString() const
{
    return ambient.toString() + QStringLiteral(" - ") + diffuse.toString() + QStringLiteral(" - ") + specular.toString()
        + QStringLiteral(" - ") + emission.toString() + QStringLiteral(" - ") + QString::number(double(shininess));
}

void Material::showValues(std::uint32_t indentation) const
{
    logDebugIndented(indentation, "Material '$' - shininess:$", getName(), shininess);
    ambient.showValues("ambient", indentation + 4);
    diffuse.showValues("diffuse", indentation + 4);
    specular.showValues("specular", indentation + 4);
    emission.showValues("emission", indentation + 4);
}

Material Material::createMat(const char *pName, const char *pString)
{
    QEL_CHECK_NULL(pName);
    QEL_CHECK_NULL(pString);
    const QString name = QString::fromUtf8(pName);
    const auto it = mapMaterial.find(name);
    // An existing name returns the stored material without parsing pString.
    if (it != mapMaterial.end())
        return it->second;

    // Tokens may be separated by spaces, tabs or semicolons.
    Tokenizer tokens(QString::fromUtf8(pString), QStringLiteral(" \t;"));
    float v[10];
    for (float &value : v) {
        bool ok = false;
        const float read = tokens.nextToken().toFloat(&ok);
        // Missing or unparsable tokens become 1.0: "0.2 0.2" leaves eight values at 1.0, so
        // shininess later becomes 128.
        value = ok ? read : 1.0f;
    }
    static const char *const labels[3] = {"Material::createMat, r:$ outta range, must be between 0.0 and 1.0",
        "Material::createMat, g:$ outta range, must be between 0.0 and 1.0",
        "Material::createMat, b:$ outta range, must be between 0.0 and 1.0"};
    // Out-of-range or NaN colour values become 1.0; i % 3 picks the channel label.
    for (int i = 0; i < 9; ++i) {
        if (!(v[i] >= 0.0f && v[i] <= 1.0f)) {
            logError(labels[i % 3], v[i]);
            v[i] = 1.0f;
        }
    }
    // Shininess is given as a fraction and scaled by 128 (0.5 gives 64). Scaled values outside
    // 0..255, meaning inputs above about 1.99, fall back to 80.
    v[9] *= 128.0f;
    if (!(v[9] >= 0.0f && v[9] <= 255.0f)) {
        logError("Material::createMat, shininess '$' outta range 0-255", v[9]);
        v[9] = 80.0f;
    }
    return mapMaterial.emplace(name, makeMaterial(name, v)).first->second;
}

Material Material::createMat(const char *pName, float ar, float ag, float ab, float dr, float dg, float db, float sr,
    float sg, float sb, float shininess)
{
    QEL_CHECK_NULL(pName);
    const float v[10] = {ar, ag, ab, dr, dg, db, sr, sg, sb, shininess};
    // No range checks and no ×128 scaling here, and the result is not added to mapMaterial.
    return makeMaterial(QString::fromUtf8(pName), v);
}

bool Material::hasMaterial(const QString &name)
{
    return mapMaterial.count(name) != 0;
}

Material Material::getMaterialByName(const QString &name)
{
    return getMaterialRefByName(name);
}

const Material &Material::getMaterialRefByName(const QString &name)
{
    const auto it = mapMaterial.find(name);
    // A missing name yields a reference to the static INVALID; nothing is inserted.
    return it == mapMaterial.end() ? INVALID : it->second;
}

const std::map<QString, Material> &Material::getMaterialMap()
{
    return mapMaterial;
}

// The three arguments are ignored.
void Material::showMaterailMap(int, int, int)
{
    for (const auto &entry : mapMaterial)
        logDebug("Material '$' $", entry.first, entry.second.toString());
}

} // namespace qel
