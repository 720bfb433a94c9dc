#pragma once

#include "qel/vistra/AbstractPanel.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XColorLabel;

// A colour shown as a swatch; a colour picked through the swatch is
// accepted. Limits are stored only. GUI thread only.
class VISTRA_EXPORT EditorQColor : public AbstractPanel<QColor>
{
public:
    EditorQColor();
    ~EditorQColor() override;

    bool parseField() override;
    void setToolTip(const QString &text) override;
    void setValueCurrent(const QColor &value) override;
    void setWidthMinColorLabel(int width);

    // Object name of the swatch.
    static const QString strColLabel;

private:
    XColorLabel *m_swatch = nullptr;
};

} // namespace qel
