/*
 * Holds the look of an XML tree view (font, row colours, margins, offsets and icons) together with
 * the type description that decides which node types may hold which. readTreeConfiguration parses
 * a file with an XGenericTypeCreator and hands the document to fromXML. It then keeps the document
 * in m_document and checks every described type against EditorDescription; on any failure it
 * clears types and qelTypesXML so nothing refers to a freed document. fromXML fills the fields
 * from the tree, creating missing sections and writing defaults back, and records each type node
 * in types, whose icons iconByType later loads and caches on first use. The dark or light style is
 * asked of XTools at each step and picks colour sets and icon folders.
 */
#include "qel/vistra/XMLTreeConfig.h"

#include "qel/AbstractXRecord.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"
#include "qel/XGenericTypeCreator.h"
#include "qel/XGenericTypes.h"
#include "qel/XNode.h"
#include "qel/vistra/EditorDescription.h"
#include "qel/vistra/XTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QWidget>

namespace qel {

namespace {

// An integer attribute; a missing or unreadable one gets the default, which
// is written back so that the node shows what is in use.
int readInt(XNode *node, const QString &key, int defaultValue)
{
    // Example: size="abc" fails toInt, so ok stays false, the node is given size="16" and 16 is
    // returned; an absent key takes the same path. fromXML therefore alters the tree it reads.
    if (node->hasAttribute(key)) {
        bool ok = false;
        const int value = node->getString(key).toInt(&ok, 10);
        if (ok)
            return value;
    }
    node->setString(key, QString::number(defaultValue));
    return defaultValue;
}

// A missing key yields the named default; a key that is present but unreadable gives an invalid
// QColor, not the default.
QColor readColor(const XNode *node, const QString &key, const char *defaultName)
{
    return QColor(node->getString(key, QString::fromLatin1(defaultName)));
}

// The dark style's ground and text come from the widget's palette unless the
// configuration names them: an invalid colour stands for "not named".
QColor readPaletteColor(const XNode *node, const QString &key, const char *lightDefault)
{
    // In the dark style a missing key gives an invalid colour, which groundFor and textFor replace
    // with the widget's palette; the light default plays no part there.
    if (XTools::isQelStyleDark())
        return node->hasAttribute(key) ? QColor(node->getString(key)) : QColor();
    return readColor(node, key, lightDefault);
}

} // namespace

// Gives usable values before any fromXML. In the dark style bg and vg stay invalid so the palette
// supplies them, matching readPaletteColor.
XMLTreeConfig::XMLTreeConfig()
    : font(XTools::getMonoFont(24))
    , bg(XTools::isQelStyleDark() ? QColor() : QColor(Qt::white))
    , vg(XTools::isQelStyleDark() ? QColor() : QColor(Qt::black))
    , bgMouseOver(Qt::darkGray)
    , vgMouseOver(Qt::white)
    , colBGMouseDrag(Qt::darkBlue)
    , colVGMouseDrag(Qt::white)
    , bgSelect(Qt::blue)
    , vgSelect(Qt::white)
{
    // Built-in resource icons from a folder picked by the style; fromXML replaces them only when
    // the types name their own.
    const QString folder = XTools::isQelStyleDark() ? QStringLiteral(":/res/icons/default/dark/") : QStringLiteral(":/res/icons/default/");
    iconDefault = QIcon(folder + QStringLiteral("default.svg"));
    iconPlus = QIcon(folder + QStringLiteral("plus1.svg"));
    iconMinus = QIcon(folder + QStringLiteral("minus1.svg"));
}

XMLTreeConfig::~XMLTreeConfig() = default;

// Builds a fresh tree with every section fromXML reads for font, colours and dimensions, plus icon
// paths under Dimensions/Types. Both colour sets are written because fromXML picks Colors or
// ColorsDark by the style at read time, while the icon folder here is fixed by the style now.
XNode *XMLTreeConfig::createDefaultConfig()
{
    const bool dark = XTools::isQelStyleDark();
    XNode *root = XNode::createRoot(QStringLiteral("XTreeConfig"));

    XNode *font = root->createNode(QStringLiteral("XFont"));
    font->setString(QStringLiteral("family"), QStringLiteral("mono"));
    font->setString(QStringLiteral("size"), QStringLiteral("16"));
    font->setString(QStringLiteral("bold"), QStringLiteral("false"));
    font->setString(QStringLiteral("italic"), QStringLiteral("false"));

    XNode *dimensions = root->createNode(QStringLiteral("Dimensions"));
    XNode *viewPort = dimensions->createNode(QStringLiteral("ViewPort"));
    for (const char *key : {"borderLeft", "borderTop", "borderRight", "borderBottom"})
        viewPort->setString(QString::fromLatin1(key), QStringLiteral("0"));
    XNode *line = dimensions->createNode(QStringLiteral("Line"));
    const std::pair<const char *, int> lineValues[] = {{"lineHeight", 20}, {"lineDist", 0}, {"xOffsetSign", 0},
        {"xOffsetIcon", 20}, {"xOffsetText", 20}, {"yOffsetSign", 1}, {"yOffsetIcon", 2}, {"yOffsetText", 14}};
    for (const auto &value : lineValues)
        line->setString(QString::fromLatin1(value.first), QString::number(value.second));
    XNode *typesNode = dimensions->createNode(QStringLiteral("Types"));
    const QString folder = dark ? QStringLiteral(":/res/icons/dark/") : QStringLiteral(":/res/icons/");
    typesNode->createNode(QStringLiteral("Default"))->setString(QStringLiteral("icon"), folder + QStringLiteral("default.png"));
    typesNode->createNode(QStringLiteral("Plus"))->setString(QStringLiteral("icon"), folder + QStringLiteral("plus1.svg"));
    typesNode->createNode(QStringLiteral("Minus"))->setString(QStringLiteral("icon"), folder + QStringLiteral("minus1.svg"));

    // Computed once so that the select row below uses them; lighter(150) and darker(200) are Qt's
    // percentage factors.
    const QString lightSelect = QColor(Qt::green).lighter(150).name();
    const QString darkSelect = QColor(Qt::red).darker(200).name();
    struct ColorRow
    {
        const char *key;
        QString light;
        QString dark;
    };
    // Each row gives one key its light and its dark value, written to both sections in the loop
    // below.
    const ColorRow colors[] = {
        {"bg", QStringLiteral("white"), QStringLiteral("#1d2125")},
        {"vg", QStringLiteral("black"), QStringLiteral("white")},
        {"bgMouseOver", QColor(222, 222, 222).name(), QStringLiteral("gray")},
        {"vgMouseOver", QStringLiteral("black"), QStringLiteral("white")},
        {"colBGMouseDrag", QStringLiteral("black"), QStringLiteral("black")},
        {"colVGMouseDrag", QStringLiteral("white"), QStringLiteral("white")},
        {"bgSelect", lightSelect, darkSelect},
        {"vgSelect", QStringLiteral("black"), QStringLiteral("white")},
    };
    XNode *light = root->createNode(QStringLiteral("Colors"));
    XNode *darkNode = root->createNode(QStringLiteral("ColorsDark"));
    for (const ColorRow &row : colors) {
        light->setString(QString::fromLatin1(row.key), row.light);
        darkNode->setString(QString::fromLatin1(row.key), row.dark);
    }
    return root;
}

// Returns bg when it is valid, in the light style, or when no widget is given (then it may be
// invalid). Only a dark style with bg left unnamed falls back to the widget palette's Base colour.
QColor XMLTreeConfig::groundFor(const QWidget *widget) const
{
    if (bg.isValid() || !XTools::isQelStyleDark() || !widget)
        return bg;
    return widget->palette().color(QPalette::Base);
}

// Same rule as groundFor, with the palette's Text role as the fallback.
QColor XMLTreeConfig::textFor(const QWidget *widget) const
{
    if (vg.isValid() || !XTools::isQelStyleDark() || !widget)
        return vg;
    return widget->palette().color(QPalette::Text);
}

// Returns false for a null node, a missing XGenericTypes child or an inconsistent description.
// When XGenericTypes is missing, the look fields are already set from node while types stays
// empty.
bool XMLTreeConfig::fromXML(XNode *node)
{
    if (!node)
        return false;
    // No record and no description pointer may outlive the node they came from.
    types.clear();
    qelTypesXML = nullptr;
    // Put before the icon paths of resource descriptions in iconByType; empty when the attribute
    // is absent.
    resourcePrefix = node->getString(QStringLiteral("resourcePrefix"), QString());

    // getCreateNode adds a missing section, so each readInt below has a node to write its default
    // into.
    XNode *nFont = node->getCreateNode(QStringLiteral("XFont"));
    font = XTools::getMonoFont(readInt(nFont, QStringLiteral("size"), 16));

    // Only the set for the current style is read; the other section is left alone.
    const XNode *colors = node->getCreateNode(XTools::isQelStyleDark() ? QStringLiteral("ColorsDark") : QStringLiteral("Colors"));
    bg = readPaletteColor(colors, QStringLiteral("bg"), "white");
    vg = readPaletteColor(colors, QStringLiteral("vg"), "black");
    bgMouseOver = readColor(colors, QStringLiteral("bgMouseOver"), "black");
    vgMouseOver = readColor(colors, QStringLiteral("vgMouseOver"), "white");
    colBGMouseDrag = readColor(colors, QStringLiteral("colBGMouseDrag"), "black");
    colVGMouseDrag = readColor(colors, QStringLiteral("colVGMouseDrag"), "white");
    bgSelect = readColor(colors, QStringLiteral("bgSelect"), "yellow");
    vgSelect = readColor(colors, QStringLiteral("vgSelect"), "black");

    XNode *dimensions = node->getCreateNode(QStringLiteral("Dimensions"));
    XNode *viewPort = dimensions->getCreateNode(QStringLiteral("ViewPort"));
    borderLeft = readInt(viewPort, QStringLiteral("borderLeft"), 20);
    borderTop = readInt(viewPort, QStringLiteral("borderTop"), 20);
    borderRight = readInt(viewPort, QStringLiteral("borderRight"), 20);
    borderBottom = readInt(viewPort, QStringLiteral("borderBottom"), 20);
    XNode *line = dimensions->getCreateNode(QStringLiteral("Line"));
    lineDist = readInt(line, QStringLiteral("lineDist"), 0);
    xOffsetSign = readInt(line, QStringLiteral("xOffsetSign"), 0);
    xOffsetIcon = readInt(line, QStringLiteral("xOffsetIcon"), 14);
    xOffsetText = readInt(line, QStringLiteral("xOffsetText"), 16);
    yOffsetSign = readInt(line, QStringLiteral("yOffsetSign"), 1);
    yOffsetIcon = readInt(line, QStringLiteral("yOffsetIcon"), 0);
    yOffsetText = readInt(line, QStringLiteral("yOffsetText"), 14);

    // query is checked for null, so a missing XGenericTypes section ends the read without one
    // being created.
    XNode *generic = node->query(QStringLiteral("XGenericTypes"));
    if (!generic)
        return false;
    // Keyed by the child's type: a later child of the same type replaces an earlier one, and
    // MainIcons entries, read after, replace XGenericTypes entries of the same type.
    for (XNode *child : generic->children())
        types[child->getType()] = XType(child);
    if (XNode *mainIcons = node->query(QStringLiteral("MainIcons")))
        for (XNode *child : mainIcons->children())
            types[child->getType()] = XType(child);

    // Each current icon is passed as the default, so it stays when the type is absent, names no
    // path, or its file cannot load.
    iconDefault = iconByType(QStringLiteral("Default"), iconDefault);
    iconPlus = iconByType(QStringLiteral("Plus"), iconPlus);
    iconMinus = iconByType(QStringLiteral("Minus"), iconMinus);

    // The cast succeeds only if the parser made this node an XGenericTypes, as XGenericTypeCreator
    // in readTreeConfiguration does. A plain XNode gives null and true here, which
    // readTreeConfiguration then rejects.
    qelTypesXML = dynamic_cast<XGenericTypes *>(generic);
    if (!qelTypesXML) {
        logError("XTreeConfig::fromXML, <XGenericTypes> ?");
        return true;
    }
    if (!qelTypesXML->checkDescription()) {
        logError("XTreeConfig::fromXML, <XGenericTypes> and children are not consistent");
        return false;
    }
    return true;
}

// Returns true only if parsing, fromXML, the description pointer and the standard type check all
// succeed. On failure cfg holds no types, no description and no document, while its look fields
// keep whatever fromXML had set.
bool XMLTreeConfig::readTreeConfiguration(XMLTreeConfig &cfg, const QString &file)
{
    logDebug("XTreeConfig::readTreeConfiguration, file '$'", file);
    XGenericTypeCreator creator;
    // The creator makes the type description nodes XGenericTypes objects, as fromXML's
    // dynamic_cast needs. A parse failure leaves document null, and fromXML then returns false.
    std::unique_ptr<XNode> document(XNode::parseFile(file, &creator));
    if (!document)
        logError("XTreeConfig::readTreeConfiguration, cannot parse treeConfig '$' !", file);

    // Whatever happens below, nothing may keep pointing into the document
    // read before, and a failed read leaves no types behind.
    auto fail = [&cfg]() {
        cfg.types.clear();
        cfg.qelTypesXML = nullptr;
        cfg.m_document.reset();
        return false;
    };
    if (!cfg.fromXML(document.get())) {
        logError("XTreeConfig::readTreeConfiguration, treeCfg.fromXML failed !");
        return fail();
    }
    // Moved in only after fromXML succeeded. The move assignment frees the previous document,
    // whose records fromXML has already cleared from types.
    cfg.m_document = std::move(document);
    if (!cfg.qelTypesXML) {
        logError("XTreeConfig::readTreeConfiguration, no generic Types ?");
        return fail();
    }
    // dir becomes the base folder that iconByType uses for relative icon paths from here on.
    const QFileInfo info(file);
    cfg.absoluteFile = info.absoluteFilePath();
    cfg.dir = info.absolutePath();
    if (cfg.checkStandardTypes())
        return true;
    logError("XTreeConfig::readTreeConfiguration, Standard Type Checking failed");
    return fail();
}

// The result is cached in the type's record, so the first call fixes the icon, including a
// fallback to defaultIcon, and later calls return it whatever default they pass. Unknown types are
// not cached.
QIcon XMLTreeConfig::iconByType(const QString &type, QIcon defaultIcon) const
{
    const auto found = types.find(type);
    if (found == types.end())
        return defaultIcon;
    XType &record = found->second;
    if (!record.icon.isNull())
        return record.icon;

    const XNode *description = record.node;
    QString path = description->getString(QStringLiteral("icon"), QString());
    // In the dark style iconDark, when present, takes the place of icon, even if icon was empty.
    if (XTools::isQelStyleDark() && description->hasAttribute(QStringLiteral("iconDark")))
        path = description->getString(QStringLiteral("iconDark"));
    if (path.isEmpty()) {
        record.icon = defaultIcon;
        return record.icon;
    }
    // The loaded icon, or the default with the warning of the branch that failed.
    const auto keep = [&record, &defaultIcon](const QIcon &icon, const char *warning, const QString &full) {
        if (icon.isNull()) {
            record.icon = defaultIcon;
            logWarn(warning, full);
        } else {
            record.icon = icon;
        }
        return record.icon;
    };
    if (description->isResourceFile()) {
        // Plain concatenation with no separator added: a prefix ":/x/" and a path "a.svg" give
        // ":/x/a.svg".
        const QString full = resourcePrefix + path;
        if (!QFile::exists(full))
            return keep(QIcon(), "XTreeConfig::iconByType, (res) problems with icon:'$' - set to default", full);
        return keep(QIcon(full), "XTreeConfig::iconByType, (res, icon.isNull() ) problems with icon:'$' - set to default",
            full);
    }
    // Icons are relative to the configuration's folder: the folder of the file
    // it was read from, or the one its owner gave a description built in
    // memory. Without either, the folder of the document (a document parsed
    // from a resource file keeps that name, so its icons resolve there).
    const QString folder = dir.isEmpty() ? description->getDir().absolutePath() : dir;
    // Example: folder "/cfg" and path "icons/a.svg" give "/cfg/icons/a.svg". A path starting with
    // ':' is a Qt resource and is used unchanged, though the warnings still show full.
    const QString full = folder + QLatin1Char('/') + path;
    const QString source = path.startsWith(QLatin1Char(':')) ? path : full;
    // An icon made from a file that is not there is not null, yet draws nothing.
    if (!QFile::exists(source))
        return keep(QIcon(), "XTreeConfig::iconByType, problems with icon: '$' - set to default", full);
    return keep(QIcon(source), "XTreeConfig::iconByType, problems with icon: '$' - set to default", full);
}

// Every type the description mentions must be known to a freshly built EditorDescription, and each
// unknown type met is logged. Without a description the check fails.
bool XMLTreeConfig::checkStandardTypes() const
{
    if (!qelTypesXML) {
        logWarn("XTreeConfig::checkStandardTypes, qelTypesXML == nullptr");
        return false;
    }
    const EditorDescription description;
    return checkTypes([&description](const QString &type) {
        if (description.hasType(type))
            return true;
        logError("XTreeConfig::checkStandardTypes, Type '$' not found", type);
        return false;
    });
}

// Delegates to the description; returns false when none is loaded.
bool XMLTreeConfig::checkTypeRelation(const QString &parentType, const QString &childType) const
{
    if (!qelTypesXML) {
        logError("XTreeConfig::checkTypeRelation, qelTypesXML == nullptr");
        return false;
    }
    return qelTypesXML->checkTypeRelation(parentType, childType);
}

// The description calls isKnown for its types; this wrapper only guards against a missing
// description.
bool XMLTreeConfig::checkTypes(const std::function<bool(const QString &)> &isKnown) const
{
    if (!qelTypesXML) {
        logWarn("XTreeConfig::checkTypes, qelTypesXML == nullptr");
        return false;
    }
    return qelTypesXML->checkTypes(isKnown);
}

// Logs the heading at indentation and the values four deeper; withTypes adds the description's
// contents eight deeper.
void XMLTreeConfig::show(unsigned indentation, bool withTypes) const
{
    logTestIndented(indentation, "XTreeConfig");
    const unsigned inner = indentation + 4;
    logTestIndented(inner, "font:$", XTools::fontAsString(font));
    logTestIndented(inner, "lineDist:$", lineDist);
    logTestIndented(inner, "borderLeft:$", borderLeft);
    logTestIndented(inner, "borderRight:$", borderRight);
    logTestIndented(inner, "borderBottom:$", borderBottom);
    logTestIndented(inner, "dir: '$'", dir);
    logTestIndented(inner, "absolute file: '$'", absoluteFile);
    if (!withTypes)
        return;
    logTestIndented(inner, ":XGenericTypes");
    if (qelTypesXML)
        qelTypesXML->showContents(indentation + 8, LOG_LEVEL_DEBUG, AbstractXRecord::kvAsString);
    else
        logTestIndented(inner, "qelTypesXML == nullptr");
}

} // namespace qel
