#pragma once

#include "qel/String64.h"
#include "qel/StringEnum.h"
#include "qel/Vector2.h"
#include "qel/Vector3.h"
#include "qel/Vector4.h"
#include "qel/XEventListener.h"
#include "qel/vistra/AbstractEditor.h"
#include "qel/vistra/GuiArray.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTimeZone>

#include <functional>

namespace qel {

// The typed layer of an editor: the current value, a minimum and a maximum of
// one value type, the listeners of accepted values and the text forms of the
// type. The limits are only stored here (the line editors check them); nothing
// keeps the current value inside them. Instantiated in the library for the 31
// value types listed at the end of this header; the member definitions are in
// inline/TypeEditor_inline.h. GUI thread only.
template <typename T>
class VISTRA_EXPORT AbstractPanel : public AbstractEditor
{
public:
    explicit AbstractPanel(bool vertical = false);
    ~AbstractPanel() override;

    T valueCurrent() const;
    T &valueCurrent();
    T valueMin() const;
    T &valueMin();
    T valueMax() const;
    T &valueMax();
    void setValueMin(const T &value);
    void setValueMax(const T &value);

    // No range check and no listener; subclasses also show the value.
    virtual void setValueCurrent(const T &value);
    // toString at the test level.
    virtual void showInfo(unsigned indentation) const;
    // The value listeners with the current value, then the text listeners
    // with its text (also when the value list is disabled).
    virtual void fireAccept();
    virtual void fireParseError();

    QString valueCurrentAsXMLString() const override;
    QString valueCurrentAsString() const override;
    void setStringCurrent(QString text) override;
    void setStringMin(QString text) override;
    void setStringMax(QString text) override;
    XLabel *insertLabel(const QString &text, int minWidth, int alignment) override;
    QString getType() const override;
    // "AbstractPanel<type>, valueCurrent:value".
    QString toString() const override;

    XEventListener<std::function<void(const T &)>> listenerAccept;

protected:
    T m_current;
    T m_min;
    T m_max;
};

extern template class VISTRA_EXPORT AbstractPanel<bool>;
extern template class VISTRA_EXPORT AbstractPanel<short>;
extern template class VISTRA_EXPORT AbstractPanel<unsigned short>;
extern template class VISTRA_EXPORT AbstractPanel<int>;
extern template class VISTRA_EXPORT AbstractPanel<unsigned int>;
extern template class VISTRA_EXPORT AbstractPanel<long long>;
extern template class VISTRA_EXPORT AbstractPanel<unsigned long long>;
extern template class VISTRA_EXPORT AbstractPanel<float>;
extern template class VISTRA_EXPORT AbstractPanel<double>;
extern template class VISTRA_EXPORT AbstractPanel<QString>;
extern template class VISTRA_EXPORT AbstractPanel<QColor>;
extern template class VISTRA_EXPORT AbstractPanel<QFont>;
extern template class VISTRA_EXPORT AbstractPanel<QTimeZone>;
extern template class VISTRA_EXPORT AbstractPanel<String64>;
extern template class VISTRA_EXPORT AbstractPanel<StringEnum>;
extern template class VISTRA_EXPORT AbstractPanel<QPoint>;
extern template class VISTRA_EXPORT AbstractPanel<QPointF>;
extern template class VISTRA_EXPORT AbstractPanel<QSize>;
extern template class VISTRA_EXPORT AbstractPanel<QSizeF>;
extern template class VISTRA_EXPORT AbstractPanel<QRect>;
extern template class VISTRA_EXPORT AbstractPanel<QRectF>;
extern template class VISTRA_EXPORT AbstractPanel<QMargins>;
extern template class VISTRA_EXPORT AbstractPanel<Vector2>;
extern template class VISTRA_EXPORT AbstractPanel<Vector3>;
extern template class VISTRA_EXPORT AbstractPanel<Vector4>;
extern template class VISTRA_EXPORT AbstractPanel<GuiArray<int>>;
extern template class VISTRA_EXPORT AbstractPanel<GuiArray<unsigned int>>;
extern template class VISTRA_EXPORT AbstractPanel<GuiArray<long long>>;
extern template class VISTRA_EXPORT AbstractPanel<GuiArray<unsigned long long>>;
extern template class VISTRA_EXPORT AbstractPanel<GuiArray<float>>;
extern template class VISTRA_EXPORT AbstractPanel<GuiArray<double>>;

} // namespace qel
