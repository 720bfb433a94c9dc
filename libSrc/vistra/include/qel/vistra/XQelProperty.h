#pragma once

#include "qel/Platform.h"

#include <QString>
#include <QVariant>

#include <typeinfo>

namespace qel {

// One named value of a property store (XProperties), copied to its listeners.
template <typename KEY> class XQelProperty
{
public:
    XQelProperty() = default;
    XQelProperty(const QString &name, const QVariant &value)
        : name(name)
        , value(value)
    {
    }

    const QString &getName() const { return name; }
    const QVariant &getValue() const { return value; }

    // "key<QString>:QEVENT, type:bool, value: ( true )".
    QString toString() const
    {
        return QStringLiteral("key<%1>:%2, type:%3, value: ( %4 )")
            .arg(deMangleFull(typeid(KEY).name()), name, QString::fromLatin1(value.typeName()), value.toString());
    }

private:
    QString name;
    QVariant value;
};

} // namespace qel
