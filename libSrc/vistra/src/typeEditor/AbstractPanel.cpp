// The library's instances of the typed editor layer, one per value type.
#include "qel/vistra/inline/TypeEditor_inline.h"

namespace qel {

// Each line below makes the compiler emit all members of AbstractPanel for that value type in this
// unit. A type not in the list gets no compiled members from this file.
template class AbstractPanel<bool>;
template class AbstractPanel<short>;
template class AbstractPanel<unsigned short>;
template class AbstractPanel<int>;
template class AbstractPanel<unsigned int>;
template class AbstractPanel<long long>;
template class AbstractPanel<unsigned long long>;
template class AbstractPanel<float>;
template class AbstractPanel<double>;
template class AbstractPanel<QString>;
// QColor, QFont, QTimeZone, String64, StringEnum and bool have panels here but no TypeEditor
// instance in TypeEditor.cpp. XPanelTypeEditors builds their own editor classes for them.
template class AbstractPanel<QColor>;
template class AbstractPanel<QFont>;
template class AbstractPanel<QTimeZone>;
template class AbstractPanel<String64>;
template class AbstractPanel<StringEnum>;
template class AbstractPanel<QPoint>;
template class AbstractPanel<QPointF>;
template class AbstractPanel<QSize>;
template class AbstractPanel<QSizeF>;
template class AbstractPanel<QRect>;
template class AbstractPanel<QRectF>;
template class AbstractPanel<QMargins>;
template class AbstractPanel<Vector2>;
template class AbstractPanel<Vector3>;
template class AbstractPanel<Vector4>;
// These six element types are the same ones GuiArray.cpp instantiates.
template class AbstractPanel<GuiArray<int>>;
template class AbstractPanel<GuiArray<unsigned int>>;
template class AbstractPanel<GuiArray<long long>>;
template class AbstractPanel<GuiArray<unsigned long long>>;
template class AbstractPanel<GuiArray<float>>;
template class AbstractPanel<GuiArray<double>>;

} // namespace qel
