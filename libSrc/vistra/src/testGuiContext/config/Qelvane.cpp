/*
 * Root node of the configuration tree, typed "Qelvane", that keeps the font scale, version,
 * language and two flags as attributes. The instance accessors validate the font scale, so readers
 * see only values from 100 to 300. The static helpers reach the running kernel's root through
 * running(). CreatorNodesQelTest makes the XML parser build a Qelvane for the root tag, so a cast
 * after parsing can succeed.
 */
#include "qel/vistra/Qelvane.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/KernelGUI.h"

namespace qel {

namespace {

const QString kFontScale = QStringLiteral("fontScale");
const QString kVersion = QStringLiteral("version");
const QString kLang = QStringLiteral("lang");
const QString kReadConfigInfo = QStringLiteral("flagReadConfigInfo");
const QString kInitialState = QStringLiteral("initialState");

bool isValidScale(int scale)
{
    // Percentages, inclusive at both ends.
    return scale >= 100 && scale <= 300;
}

} // namespace

Qelvane::Qelvane()
{
    setType(QStringLiteral("Qelvane"));
}

int Qelvane::font_scale() const
{
    // A damaged value must not become a scale factor of 0 or 50.
    const int scale = getInt(kFontScale, 100);
    // For example, a stored 50 or 350 is read back as 100.
    return isValidScale(scale) ? scale : 100;
}

void Qelvane::set_font_scale(int scale)
{
    // An out-of-range value is replaced, not clamped: 400 is stored as 100.
    setInt(kFontScale, isValidScale(scale) ? scale : 100);
}

double Qelvane::getVersionNumber() const { return getDouble(kVersion, 0.0); }
void Qelvane::setVersionNumber(double version) { setDouble(kVersion, version); }
QString Qelvane::get_lang() const { return getString(kLang, QStringLiteral("en")); }
void Qelvane::set_lang(const QString &lang) { setString(kLang, lang); }
bool Qelvane::isReadConfigInfo() const { return getBool(kReadConfigInfo, true); }
void Qelvane::setReadConfigInfo(bool on) { setBool(kReadConfigInfo, on); }
bool Qelvane::is_initial_state() const { return getBool(kInitialState, false); }

// Needs the current kernel to be a KernelGUI whose root node is a Qelvane; otherwise
// nullPointerHandling is called.
Qelvane *Qelvane::running()
{
    Qelvane *nEngine = nullptr;
    if (KernelGUI *kernel = dynamic_cast<KernelGUI *>(Kernel::kernel()))
        nEngine = dynamic_cast<Qelvane *>(kernel->getNodeRoot());
    if (!nEngine)
        nullPointerHandling(__FILE__, __LINE__, "nEngine == NULL");
    return nEngine;
}

int Qelvane::getFontScale() { return running()->font_scale(); }
double Qelvane::getFontScaleFactor() { return getFontScale() / 100.0; }
void Qelvane::setFontScale(int scale) { running()->set_font_scale(scale); }

void Qelvane::setFontScaleFactor(double factor)
{
    // Outside 1.0–3.0 the factor is logged and nothing changes; inside, it is truncated to a
    // percentage, e.g. 1.5 becomes 150.
    if (factor < 1.0 || factor > 3.0) {
        logError("Qelvane::setFontScaleFactor, factor:$, must be between 1.0 and 3.0", factor);
        return;
    }
    running()->set_font_scale(static_cast<int>(factor * 100.0));
}

void Qelvane::set_config_to_initial_state()
{
    // getCreateNodeConfig replaces a root marked like this with a default configuration the next
    // time it loads the file.
    running()->setBool(kInitialState, true);
}

QFileInfo Qelvane::get_absolute_file_path()
{
    return QFileInfo(running()->getFile());
}

QDir Qelvane::get_absolute_dir()
{
    return get_absolute_file_path().absoluteDir();
}

XNode *CreatorNodesQelTest::create(const QString &type)
{
    // Every other tag becomes a plain XNode that keeps the tag as its type.
    XNode *node = type == QLatin1String("Qelvane") ? new Qelvane : new XNode;
    node->setType(type);
    return node;
}

} // namespace qel
