#pragma once

#include "qel/vistra/AbstractPanel.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XButton;
class XLabel;
class XLineEdit;

// A font: a button that opens Qt's font dialog, the font's text form in a
// line edit (Return reads it) and a sample. The dialog previews every font
// it shows and restores the old one unless it is accepted. The editor fires
// no accept listeners; a form reads it through its text forms. GUI thread only.
class VISTRA_EXPORT EditorQFont : public AbstractPanel<QFont>
{
public:
    EditorQFont();
    ~EditorQFont() override;

    bool parseField() override;
    void setFocus() override;
    void setToolTip(const QString &text) override;
    void setValueCurrent(const QFont &value) override;
    XButton *getButton() const { return m_button; }

    // Object names of the sample label and of the line edit.
    static const QString strFontLabel;
    static const QString strEdFont;

private:
    void openDialog();

    XButton *m_button = nullptr;
    XLineEdit *m_edit = nullptr;
    XLabel *m_sample = nullptr;
};

} // namespace qel
