#pragma once

#include "qel/XNode.h"
#include "qel/vistra/VistraExport.h"

#include <QString>

class QWidget;

namespace qel {

class Attr;

// A form description built in code: its children are the rows of a form.
class VISTRA_EXPORT XTypeInfo : public XNode
{
public:
    XTypeInfo();
    ~XTypeInfo() override;

    XNode *createSeparator();
    // A user-defined field (unnamed when the name is empty). A given widget
    // is registered so that the form can find it, and gets the tooltip with
    // every "|" as a line feed.
    Attr *createUserDefined(QWidget *widget, const QString &name, const QString &label, const QString &toolTip);
};

} // namespace qel
