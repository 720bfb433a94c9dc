#pragma once

// A base that gives an object a name and a type text.

#include "qel/BaseExport.h"

#include <QString>

namespace qel {

class BASE_EXPORT NameAble
{
public:
    NameAble() = default;
    // A null pointer gives an empty name.
    explicit NameAble(const char *name) : m_name(name ? QString::fromUtf8(name) : QString()) {}
    explicit NameAble(const QString &name) : m_name(name) {}
    NameAble(const NameAble &) = default;
    NameAble &operator=(const NameAble &) = default;
    virtual ~NameAble();

    virtual QString toString() const { return m_name; }
    virtual QString qelType() const { return QStringLiteral("NameAble"); }

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    bool hasName() const { return !m_name.isEmpty(); }
    // Exact, case-sensitive comparison.
    bool isName(const QString &name) const { return m_name == name; }

private:
    QString m_name;
};

} // namespace qel
