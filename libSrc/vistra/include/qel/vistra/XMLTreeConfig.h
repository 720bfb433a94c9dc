#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XType.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QWidget;

#include <functional>
#include <map>
#include <memory>

namespace qel {

class XGenericTypes;
class XNode;

// How the XML tree paints a document: font, margins, row offsets, the eight
// row colours, one icon per node type and the default, plus and minus icons.
// Filled by construction, from a configuration node (fromXML) or from a
// configuration file (readTreeConfiguration).
struct VISTRA_EXPORT XMLTreeConfig
{
    XMLTreeConfig();
    virtual ~XMLTreeConfig();
    XMLTreeConfig(const XMLTreeConfig &) = delete;
    XMLTreeConfig &operator=(const XMLTreeConfig &) = delete;

    // A new XTreeConfig tree with the framework's default look; the caller owns it.
    static XNode *createDefaultConfig();
    // Reads the node (a caller's node stays the caller's). Missing or
    // unreadable integers get their default, written back into the node.
    // False for a null node, without <XGenericTypes>, or when the type
    // descriptions are not consistent.
    bool fromXML(XNode *node);
    // Parses a file (":" starts a resource) and reads it; true only with
    // consistent descriptions whose attribute types can all be edited. The
    // configuration keeps the parsed document; a failed read leaves no types.
    static bool readTreeConfiguration(XMLTreeConfig &cfg, const QString &file);

    // The icon of a node type, resolved once and then cached in its record.
    QIcon iconByType(const QString &type, QIcon defaultIcon) const;
    bool checkStandardTypes() const;
    bool checkTypeRelation(const QString &parentType, const QString &childType) const;
    bool checkTypes(const std::function<bool(const QString &)> &isKnown) const;
    // Logs the configuration at TEST level (with the descriptions at DEBUG).
    void show(unsigned indentation, bool withTypes) const;
    // The ground and the text colour a tree paints on `widget`. Under the dark
    // style a configuration that names no valid colour leaves them to the
    // widget's palette (base, text), so the tree follows the style sheet.
    QColor groundFor(const QWidget *widget) const;
    QColor textFor(const QWidget *widget) const;

    XGenericTypes *qelTypesXML = nullptr;
    QFont font;
    int lineHeight = 20;
    int lineDist = 0;
    int borderLeft = 10;
    int borderTop = 10;
    int borderRight = 10;
    int borderBottom = 10;
    int xOffsetSign = 0;
    int xOffsetIcon = 18;
    int xOffsetText = 26;
    int yOffsetSign = 1;
    int yOffsetIcon = 0;
    int yOffsetText = 14;
    QString absoluteFile;
    QString dir;
    QString resourcePrefix;
    QColor bg;
    QColor vg;
    QColor bgMouseOver;
    QColor vgMouseOver;
    QColor colBGMouseDrag;
    QColor colVGMouseDrag;
    QColor bgSelect;
    QColor vgSelect;
    // Node type -> record; iconByType fills the records' icons.
    mutable std::map<QString, XType> types;
    QIcon iconDefault;
    QIcon iconPlus;
    QIcon iconMinus;

private:
    // The document read by readTreeConfiguration; the type records and
    // qelTypesXML point into it.
    std::unique_ptr<XNode> m_document;
};

} // namespace qel
