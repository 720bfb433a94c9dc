#pragma once

#include "qel/BaseExport.h"

#include <QList>
#include <QString>

namespace qel {

class Attr;
class Child;
class XNode;

// The view of one described type: its node and its <Child> and <Attr>
// entries in document order. Nothing is owned; valid while the description
// tree lives.
class BASE_EXPORT Scheme
{
public:
    Scheme() = default;
    Scheme(const Scheme &) = default;
    Scheme &operator=(const Scheme &) = default;
    Scheme(Scheme &&other) noexcept;
    Scheme &operator=(Scheme &&other) noexcept;
    ~Scheme() = default;

    const XNode *owner() const { return nOwner; }
    // Appends the entries of the node (the lists are not cleared).
    bool fromNode(const XNode *node);
    bool isValid() const;
    QString pathIconSmall() const;
    QString pathIconBig() const;
    // Sets every described attribute on the node to its default.
    void defaultiesToNode(XNode *node) const;
    void show(unsigned indentation) const;

    const QList<Child *> &children() const { return listChild; }
    const QList<Attr *> &attributes() const { return listAttr; }

private:
    const XNode *nOwner = nullptr;
    QList<Child *> listChild;
    QList<Attr *> listAttr;
};

} // namespace qel
