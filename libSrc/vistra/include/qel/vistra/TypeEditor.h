#pragma once

#include "qel/vistra/AbstractPanel.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XLineEdit;

// The editor of a value typed as text: one line edit showing the value's text
// form. Return reads the text (numbers against the limits, texts against
// their length limits and, for an editor named "name", the name rule;
// geometry, vectors and arrays as comma lists), then tells the value and text
// listeners and moves the focus on, or tells the parse-error listeners and
// leaves value, text and focus alone. Instantiated in the library for the 25
// types listed below. GUI thread only.
template <typename T>
class VISTRA_EXPORT TypeEditor : public AbstractPanel<T>
{
public:
    TypeEditor();
    ~TypeEditor() override;

    bool parseField() override;
    XLineEdit *getLineEditor() override;
    void setFocus() override;
    void setToolTip(const QString &text) override;
    void setReadOnly(bool on) override;
    // Shows the text form and stores the value; no check, no listener.
    void setValueCurrent(const T &value) override;

private:
    void onReturn();

    XLineEdit *m_edit = nullptr;
};

extern template class VISTRA_EXPORT TypeEditor<short>;
extern template class VISTRA_EXPORT TypeEditor<unsigned short>;
extern template class VISTRA_EXPORT TypeEditor<int>;
extern template class VISTRA_EXPORT TypeEditor<unsigned int>;
extern template class VISTRA_EXPORT TypeEditor<long long>;
extern template class VISTRA_EXPORT TypeEditor<unsigned long long>;
extern template class VISTRA_EXPORT TypeEditor<float>;
extern template class VISTRA_EXPORT TypeEditor<double>;
extern template class VISTRA_EXPORT TypeEditor<QString>;
extern template class VISTRA_EXPORT TypeEditor<QPoint>;
extern template class VISTRA_EXPORT TypeEditor<QPointF>;
extern template class VISTRA_EXPORT TypeEditor<QSize>;
extern template class VISTRA_EXPORT TypeEditor<QSizeF>;
extern template class VISTRA_EXPORT TypeEditor<QRect>;
extern template class VISTRA_EXPORT TypeEditor<QRectF>;
extern template class VISTRA_EXPORT TypeEditor<QMargins>;
extern template class VISTRA_EXPORT TypeEditor<Vector2>;
extern template class VISTRA_EXPORT TypeEditor<Vector3>;
extern template class VISTRA_EXPORT TypeEditor<Vector4>;
extern template class VISTRA_EXPORT TypeEditor<GuiArray<int>>;
extern template class VISTRA_EXPORT TypeEditor<GuiArray<unsigned int>>;
extern template class VISTRA_EXPORT TypeEditor<GuiArray<long long>>;
extern template class VISTRA_EXPORT TypeEditor<GuiArray<unsigned long long>>;
extern template class VISTRA_EXPORT TypeEditor<GuiArray<float>>;
extern template class VISTRA_EXPORT TypeEditor<GuiArray<double>>;

} // namespace qel
