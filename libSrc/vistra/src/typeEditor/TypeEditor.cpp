// The library's instances of the line editors, one per value type typed as text.
#include "qel/vistra/inline/TypeEditor_inline.h"

namespace qel {

// Each line emits all TypeEditor members for that type in this unit. Types edited through their
// own classes in XPanelTypeEditors, such as bool, QColor and QFont, have no TypeEditor instance
// here.
template class TypeEditor<short>;
template class TypeEditor<unsigned short>;
template class TypeEditor<int>;
template class TypeEditor<unsigned int>;
template class TypeEditor<long long>;
template class TypeEditor<unsigned long long>;
template class TypeEditor<float>;
template class TypeEditor<double>;
template class TypeEditor<QString>;
template class TypeEditor<QPoint>;
template class TypeEditor<QPointF>;
template class TypeEditor<QSize>;
template class TypeEditor<QSizeF>;
template class TypeEditor<QRect>;
template class TypeEditor<QRectF>;
template class TypeEditor<QMargins>;
template class TypeEditor<Vector2>;
template class TypeEditor<Vector3>;
template class TypeEditor<Vector4>;
template class TypeEditor<GuiArray<int>>;
template class TypeEditor<GuiArray<unsigned int>>;
template class TypeEditor<GuiArray<long long>>;
template class TypeEditor<GuiArray<unsigned long long>>;
template class TypeEditor<GuiArray<float>>;
template class TypeEditor<GuiArray<double>>;

} // namespace qel
