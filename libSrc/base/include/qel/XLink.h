#pragma once

// A link value of a typed value tree: the path (url) of another tree of the
// same root and, once resolved, a pointer to it. The target is not owned; it
// is valid while that tree lives and keeps its place.

#include "qel/BaseExport.h"
#include "qel/XObject.h"

#include <QString>

namespace qel {

class XTree;

class BASE_EXPORT XLink : public XObject
{
public:
    static const QString str_XLink;

    XLink();
    explicit XLink(const QString &url);
    explicit XLink(XObject *target);
    XLink(XLink &&other) noexcept;
    XLink &operator=(XLink &&other) noexcept;
    XLink(const XLink &) = delete;
    XLink &operator=(const XLink &) = delete;
    ~XLink() override;

    QString toString() const override { return str_XLink; }
    std::uint8_t category() const override { return LINK; }

    XObject *object() const { return m_target; }
    void setObject(XObject *target) { m_target = target; }
    const QString &url() const { return m_url; }
    void setURL(const QString &url) { m_url = url; }
    bool isValid() const { return m_target != nullptr; }
    explicit operator bool() const { return isValid(); }

    // Resolves the url from the owner tree; true when a target was found
    // (the target is left as it was otherwise). A null owner is fatal.
    bool URL_to_pointer(XTree *pTreeSomeOwner);
    // Sets the url to the target's path; false without a target.
    bool pointer_to_URL();

private:
    XObject *m_target = nullptr;
    QString m_url;
};

} // namespace qel
