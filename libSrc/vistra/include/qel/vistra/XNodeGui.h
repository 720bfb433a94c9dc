#pragma once

#include "qel/XNode.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QString>

#include <vector>

namespace qel {

class XmlNodeCreator;

// A node of a document that describes GUI content.
class VISTRA_EXPORT XNodeGui : public XNode
{
public:
    XNodeGui();
    ~XNodeGui() override;

    // The attribute as a colour (a name or #hex); the default when absent.
    QColor color(const QString &key, const QColor &defaultColor) const;
    // The direct children that are XNodeGui, in child order.
    std::vector<XNodeGui *> guiNodes() const;
    // Null creator: a CreatorXNodeGui. Null when parsing fails or the root is
    // no XNodeGui (the tree is then freed). The caller owns the result.
    static XNodeGui *parseFile(const QString &file, XmlNodeCreator *creator);
};

} // namespace qel
