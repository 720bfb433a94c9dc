#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>
#include <QStringList>

namespace qel {

// The description of one field of an editor form and the editor factory by
// type name. It knows a fixed set of type names; other parts (the XML tree's
// look) ask it whether a type name can be edited.
class VISTRA_EXPORT EditorDescription
{
public:
    EditorDescription();

    // Whether the type name is one of the known names ("uint", not "unsigned int").
    bool hasType(const QString &type) const;

    QString name;
    QString type;
    QString defaultValue;
    QString combo;
    QString get_min;
    QString get_max;
    QString toolTip;
    QString readOnly;
    int minWidth = -1;
    int alignment = 129; // Qt::AlignLeft | Qt::AlignVCenter
    QString label;
    QString widgetReference;
    // The known type names, in the order the constructor adds them.
    QStringList types;
};

} // namespace qel
