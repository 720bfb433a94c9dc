#pragma once

#include "qel/vistra/AbstractEditor.h"
#include "qel/vistra/VistraExport.h"

#include <QString>

#include <functional>

namespace qel {

// A field whose owner supplies its value through four callbacks; the editor
// itself shows only its label. A missing callback gives the neutral answer
// (parses, empty text, nothing set). GUI thread only.
class VISTRA_EXPORT EditorUserDefined : public AbstractEditor
{
public:
    EditorUserDefined();
    ~EditorUserDefined() override;

    bool parseField() override;
    QString valueCurrentAsXMLString() const override;
    QString valueCurrentAsString() const override;
    void setStringCurrent(QString text) override;
    void setStringMin(QString text) override;
    void setStringMax(QString text) override;
    XLabel *insertLabel(const QString &text, int minWidth, int alignment) override;
    QString getType() const override;
    void setToolTip(const QString &text) override;
    QString toString() const override;

    std::function<QString()> functionValueXML;
    std::function<QString()> functionValueString;
    std::function<bool()> functionParse;
    std::function<void(const QString &)> functionSetString;
};

} // namespace qel
