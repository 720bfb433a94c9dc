#pragma once

#include "qel/BaseExport.h"
#include "qel/XNode.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace qel {

class Scheme;

// A node-type description: each direct child describes one element type of
// other documents (its allowed <Child> types with counts, its <Attr>
// attributes, its icons); the first one is the root type. Entries count only
// when the description was read with an XGenericTypeCreator.
class BASE_EXPORT XGenericTypes : public XNode
{
public:
    XGenericTypes() = default;
    ~XGenericTypes() override;

    QString toString() const override;

    QStringList getAllTypes() const;
    bool hasChildType(const QString &type) const;
    // The first described type; null (with a WARN line) when there is none.
    XNode *getTheRootNode() const;
    // The scheme of the first described type of that name; empty when none.
    Scheme getScheme(const QString &type) const;
    bool checkTypeRelation(const QString &parentType, const QString &childType) const;
    // Every <Child> names a described type.
    bool checkDescription() const;
    // Every <Attr> value type ("string" when absent) is known.
    bool checkTypes(const QSet<QString> &knownTypes) const;
    // A missing function is a fatal internal error.
    bool checkTypes(const std::function<bool(const QString &)> &isKnown) const;
};

} // namespace qel
