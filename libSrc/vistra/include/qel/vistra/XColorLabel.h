#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XLabel.h"

#include <QColor>

#include <functional>

namespace qel {

// A fixed-width colour swatch. Releasing a mouse button over it opens the
// colour dialog (with the control-key flag only together with Ctrl, without
// it only with no Ctrl, Shift or Alt held); the chosen colour is stored and
// reported through listenerColor.
class VISTRA_EXPORT XColorLabel : public XLabel
{
public:
    XColorLabel();

    // Invalid until the first setCol (the swatch shows black meanwhile).
    QColor color() const { return m_colour; }
    // Stores and shows the colour; fires nothing.
    void setCol(const QColor &colour);
    void setWidth(unsigned width);
    void set_control_key_need(bool on) { m_controlKeyNeed = on; }
    bool is_control_key_need() const { return m_controlKeyNeed; }

    XEventListener<std::function<void(QColor)>> listenerColor;

private:
    void showColour(const QColor &colour);
    void onRelease(const XMouseEvent &e);

    QColor m_colour;
    bool m_controlKeyNeed = false;
};

} // namespace qel
