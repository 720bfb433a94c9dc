#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace qel {

class AbstractEditor;
class Attr;
class XPanelTypeEditors;

// The description of one field of an editor form and the editor factory by
// type name. It knows a fixed set of type names; other parts (the XML tree's
// look) ask it whether a type name can be edited. A plain value: fromXML
// fills it, createEditor may be called again (a second editor of the same
// name in one form is refused). GUI thread only for createEditor.
class VISTRA_EXPORT EditorDescription
{
public:
    EditorDescription();

    // The attributes of one "Attr" element; minWidth is the label's minimum width.
    static EditorDescription fromXML(const Attr *nDescription, std::uint32_t minWidth);
    // The editor of the type, made in the form (which owns it), named, filled
    // and labelled as described; null, with a log line, for a missing type, a
    // name the form already has or an unsupported type.
    virtual AbstractEditor *createEditor(XPanelTypeEditors *panEditor);
    // Whether the type name is one of the known names ("uint", not "unsigned int").
    bool hasType(const QString &type) const;
    // The description at DEBUG level (combo, tooltip, read-only and reference left out).
    void show(std::uint32_t indentation) const;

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
