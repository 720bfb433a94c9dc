/*
 * Maps each editor value type to a type name, a text form, parsing rules and starting limits, and
 * builds the generic editors on top of that mapping. AbstractPanel<T> holds the current, minimum
 * and maximum values and reads texts into them through readTextOrDefault. TypeEditor<T> adds a
 * line edit: on Return it parses the field, checks it against the limits and fires either the
 * accept listeners or the parse-error listener. The editor_detail helpers are chosen per type at
 * compile time with if constexpr, so each instance carries only the branch that fits its type.
 */
#pragma once

// The member definitions of AbstractPanel<T> and TypeEditor<T>. The library
// instantiates them for the listed types; callers use those instances and
// need not include this file.

#include "qel/Logger.h"
#include "qel/XTypeSet.h"
#include "qel/xformat.h"
#include "qel/vistra/AbstractPanel.h"
#include "qel/vistra/EditorValues.h"
#include "qel/vistra/TypeEditor.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XTools.h"

#include <QBoxLayout>
#include <QLayout>

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace qel {
namespace editor_detail {

// bool is an integral type in C++, so it is excluded here; bool has its own text form, parsing and
// limits.
template <typename T>
constexpr bool isInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Primary template is false; the partial specialisation below makes GuiArray of any element type
// true.
template <typename T>
struct IsGuiArray : std::false_type {};
template <typename E>
struct IsGuiArray<GuiArray<E>> : std::true_type {};

// Geometry, vectors and arrays: the comma-list types.
template <typename T>
constexpr bool isCommaList = IsGuiArray<T>::value || std::is_same_v<T, QPoint> || std::is_same_v<T, QPointF>
    || std::is_same_v<T, QSize> || std::is_same_v<T, QSizeF> || std::is_same_v<T, QRect>
    || std::is_same_v<T, QRectF> || std::is_same_v<T, QMargins> || std::is_same_v<T, Vector2>
    || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>;

// Walks the types at compile time; a type not listed reaches the static_assert in the last branch
// and fails to compile rather than getting a wrong name.
template <typename T>
QString typeName()
{
    if constexpr (std::is_same_v<T, bool>)
        return QStringLiteral("bool");
    else if constexpr (std::is_same_v<T, short>)
        return XTypeSet::str_int16;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return XTypeSet::str_uint16;
    else if constexpr (std::is_same_v<T, int>)
        return XTypeSet::str_int32;
    else if constexpr (std::is_same_v<T, unsigned int>)
        return XTypeSet::str_uint32;
    else if constexpr (std::is_same_v<T, long long>)
        return XTypeSet::str_int64;
    else if constexpr (std::is_same_v<T, unsigned long long>)
        return XTypeSet::str_uint64;
    else if constexpr (std::is_same_v<T, float>)
        return XTypeSet::str_float;
    else if constexpr (std::is_same_v<T, double>)
        return XTypeSet::str_double;
    else if constexpr (std::is_same_v<T, QString>)
        return XTypeSet::str_QString;
    else if constexpr (std::is_same_v<T, QColor>)
        return QStringLiteral("QColor");
    else if constexpr (std::is_same_v<T, QFont>)
        return QStringLiteral("QFont");
    else if constexpr (std::is_same_v<T, QTimeZone>)
        return QStringLiteral("QTimeZone");
    else if constexpr (std::is_same_v<T, String64>)
        return QStringLiteral("String64");
    else if constexpr (std::is_same_v<T, StringEnum>)
        return QStringLiteral("StringEnum");
    else if constexpr (std::is_same_v<T, QPoint>)
        return XTypeSet::str_QPoint;
    else if constexpr (std::is_same_v<T, QPointF>)
        return XTypeSet::str_QPointF;
    else if constexpr (std::is_same_v<T, QSize>)
        return XTypeSet::str_QSize;
    else if constexpr (std::is_same_v<T, QSizeF>)
        return XTypeSet::str_QSizeF;
    else if constexpr (std::is_same_v<T, QRect>)
        return XTypeSet::str_QRect;
    else if constexpr (std::is_same_v<T, QRectF>)
        return XTypeSet::str_QRectF;
    else if constexpr (std::is_same_v<T, QMargins>)
        return XTypeSet::str_QMargins;
    else if constexpr (std::is_same_v<T, Vector2>)
        return XTypeSet::str_Vector2;
    else if constexpr (std::is_same_v<T, Vector3>)
        return XTypeSet::str_Vector3;
    else if constexpr (std::is_same_v<T, Vector4>)
        return XTypeSet::str_Vector4;
    else if constexpr (std::is_same_v<T, GuiArray<int>>)
        return QStringLiteral("GuiArray<int>");
    else if constexpr (std::is_same_v<T, GuiArray<unsigned int>>)
        return QStringLiteral("GuiArray<unsigned int>");
    else if constexpr (std::is_same_v<T, GuiArray<long long>>)
        return QStringLiteral("GuiArray<long long>");
    else if constexpr (std::is_same_v<T, GuiArray<unsigned long long>>)
        return QStringLiteral("GuiArray<unsigned long long>");
    else if constexpr (std::is_same_v<T, GuiArray<float>>)
        return QStringLiteral("GuiArray<float>");
    else {
        static_assert(std::is_same_v<T, GuiArray<double>>, "not an editor value type");
        return QStringLiteral("GuiArray<double>");
    }
}

// Qt's C-locale conversion of the type in base 10; out of the type's range fails.
template <typename T>
bool readNumber(const QString &text, T &out)
{
    // Integer conversions use a fixed base 10, so a text such as "0x1F" fails instead of being
    // read as hexadecimal; float and double use Qt's own conversion without a base.
    bool ok = false;
    if constexpr (std::is_same_v<T, short>)
        out = text.toShort(&ok, 10);
    else if constexpr (std::is_same_v<T, unsigned short>)
        out = text.toUShort(&ok, 10);
    else if constexpr (std::is_same_v<T, int>)
        out = text.toInt(&ok, 10);
    else if constexpr (std::is_same_v<T, unsigned int>)
        out = text.toUInt(&ok, 10);
    else if constexpr (std::is_same_v<T, long long>)
        out = text.toLongLong(&ok, 10);
    else if constexpr (std::is_same_v<T, unsigned long long>)
        out = text.toULongLong(&ok, 10);
    else if constexpr (std::is_same_v<T, float>)
        out = text.toFloat(&ok);
    else
        out = text.toDouble(&ok);
    return ok;
}

// Only these four exact spellings count as true; "yes", "tRUE" or "1.0" read as false.
inline bool isTrueText(const QString &text)
{
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("TRUE")
        || text == QLatin1String("True");
}

// The text form of a value: what the line edit shows and XML stores.
template <typename T>
QString textForm(const T &value)
{
    // bool writes lowercase "true"/"false", which isTrueText reads back, so the text form
    // round-trips; floats go through realAsString, and the geometry, vector and array types
    // through typeAsString.
    if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (isInteger<T>)
        return QString::number(value);
    else if constexpr (std::is_floating_point_v<T>)
        return realAsString(value);
    else if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, String64>)
        return value.toString();
    else if constexpr (std::is_same_v<T, StringEnum>)
        return value.toString();
    else
        return typeAsString(value);
}

// Reads a non-empty text; false leaves `out` meaningless.
template <typename T>
bool readText(const QString &text, const T &current, T &out)
{
    // A bool read never fails: any text that is not one of the true spellings gives false.
    if constexpr (std::is_same_v<T, bool>) {
        out = isTrueText(text);
        return true;
    } else if constexpr (isInteger<T> || std::is_floating_point_v<T>) {
        return readNumber(text, out);
    } else if constexpr (std::is_same_v<T, QString>) {
        out = text;
        return true;
    } else if constexpr (std::is_same_v<T, QColor>) {
        out = QColor(text);
        return true;
    } else if constexpr (std::is_same_v<T, QFont>) {
        // Starts from the current font, so parseType works on a copy of it rather than on a
        // default font.
        out = current;
        return parseType(text, out);
    } else if constexpr (std::is_same_v<T, QTimeZone>) {
        // The zone is built from the text's local 8-bit bytes; success is the zone's own validity.
        out = QTimeZone(text.toLocal8Bit());
        return out.isValid();
    } else if constexpr (std::is_same_v<T, String64>) {
        out.setString64(text);
        return true;
    } else if constexpr (std::is_same_v<T, StringEnum>) {
        out.fromString(text);
        return true;
    } else {
        // The comma-list types parse into a freshly default-constructed value.
        out = T{};
        return parseType(text, out);
    }
}

// An empty text is the type's default; any other text goes to readText.
template <typename T>
bool readTextOrDefault(const QString &text, const T &current, T &out)
{
    // For an int panel, setStringMin("") sets the minimum to 0, not to the lowest int.
    if (text.isEmpty()) {
        out = T{};
        return true;
    }
    return readText(text, current, out);
}

// Numbers start at lowest(), the most negative value; for floating types min() would be the
// smallest positive value instead.
template <typename T>
T startMin()
{
    if constexpr (std::is_same_v<T, bool>)
        return false;
    else if constexpr (isInteger<T> || std::is_floating_point_v<T>)
        return std::numeric_limits<T>::lowest();
    else if constexpr (std::is_same_v<T, QColor>)
        return QColor(Qt::black);
    else
        return T{};
}

// Together with startMin this gives numbers the widest range, so nothing is refused until limits
// are set.
template <typename T>
T startMax()
{
    if constexpr (std::is_same_v<T, bool>)
        return true;
    else if constexpr (isInteger<T> || std::is_floating_point_v<T>)
        return std::numeric_limits<T>::max();
    else if constexpr (std::is_same_v<T, QColor>)
        return QColor(QStringLiteral("#ffffff"));
    else
        return T{};
}

} // namespace editor_detail

// ---- AbstractPanel<T> ---------------------------------------------------------

template <typename T>
AbstractPanel<T>::AbstractPanel(bool vertical)
    : AbstractEditor(vertical)
    , m_current{}
    , m_min(editor_detail::startMin<T>())
    , m_max(editor_detail::startMax<T>())
{
}

template <typename T>
AbstractPanel<T>::~AbstractPanel() = default;

template <typename T>
T AbstractPanel<T>::valueCurrent() const
{
    return m_current;
}

template <typename T>
T &AbstractPanel<T>::valueCurrent()
{
    return m_current;
}

template <typename T>
T AbstractPanel<T>::valueMin() const
{
    return m_min;
}

template <typename T>
T &AbstractPanel<T>::valueMin()
{
    return m_min;
}

template <typename T>
T AbstractPanel<T>::valueMax() const
{
    return m_max;
}

template <typename T>
T &AbstractPanel<T>::valueMax()
{
    return m_max;
}

// Stored as given; the limits are not checked against each other or against the current value.
template <typename T>
void AbstractPanel<T>::setValueMin(const T &value)
{
    m_min = value;
}

template <typename T>
void AbstractPanel<T>::setValueMax(const T &value)
{
    m_max = value;
}

template <typename T>
void AbstractPanel<T>::setValueCurrent(const T &value)
{
    m_current = value;
}

template <typename T>
void AbstractPanel<T>::showInfo(unsigned indentation) const
{
    logTestIndented(indentation, "$", toString());
}

// The typed listeners fire before the string listeners, which get the same value as its text form.
template <typename T>
void AbstractPanel<T>::fireAccept()
{
    listenerAccept.fire(m_current);
    listenerAcceptAsString.fire(valueCurrentAsString());
}

template <typename T>
void AbstractPanel<T>::fireParseError()
{
    listenerParseError.fire();
}

// The XML text and the displayed text are the same textForm output.
template <typename T>
QString AbstractPanel<T>::valueCurrentAsXMLString() const
{
    return editor_detail::textForm(m_current);
}

template <typename T>
QString AbstractPanel<T>::valueCurrentAsString() const
{
    return editor_detail::textForm(m_current);
}

// When the text does not read, the current value stays as it was; a text that reads goes through
// setValueCurrent, while the min and max setters below assign directly.
template <typename T>
void AbstractPanel<T>::setStringCurrent(QString text)
{
    T value{};
    if (editor_detail::readTextOrDefault(text, m_current, value))
        setValueCurrent(value);
}

template <typename T>
void AbstractPanel<T>::setStringMin(QString text)
{
    T value{};
    if (editor_detail::readTextOrDefault(text, m_min, value))
        m_min = std::move(value);
}

template <typename T>
void AbstractPanel<T>::setStringMax(QString text)
{
    T value{};
    if (editor_detail::readTextOrDefault(text, m_max, value))
        m_max = std::move(value);
}

// The label is made before the layout is checked and is deleted again when there is no layout.
template <typename T>
XLabel *AbstractPanel<T>::insertLabel(const QString &text, int minWidth, int alignment)
{
    auto *label = new XLabel(text, QString());
    if (minWidth > 0)
        label->setMinimumWidth(minWidth);
    if (!lay) {
        delete label;
        nullPointerHandling(__FILE__, __LINE__, "lay == NULL");
        return nullptr;
    }
    // In a box layout the label goes to index 0, before the editor's field; other layouts append
    // it.
    if (auto *box = qobject_cast<QBoxLayout *>(lay))
        box->insertWidget(0, label);
    else
        lay->addWidget(label);
    // The layout made the editor the parent already; setting it again would hide a shown label.
    if (label->parentWidget() != this)
        label->setParent(this);
    label->setAlignment(Qt::Alignment(alignment));
    showGroundThrough(label);
    // Fires only once the label is placed, parented and aligned.
    listenerChanged.fire();
    return label;
}

template <typename T>
QString AbstractPanel<T>::getType() const
{
    return editor_detail::typeName<T>();
}

// QColor, QFont and QTimeZone are formatted through XTools; other types go to xformat as they are.
template <typename T>
QString AbstractPanel<T>::toString() const
{
    const char *format = "AbstractPanel<$>, valueCurrent:$";
    if constexpr (std::is_same_v<T, QColor>)
        return xformat(format, getType(), XTools::colorAsString(m_current));
    else if constexpr (std::is_same_v<T, QFont>)
        return xformat(format, getType(), XTools::fontAsString(m_current));
    else if constexpr (std::is_same_v<T, QTimeZone>)
        return xformat(format, getType(), XTools::timeZoneAsString(m_current, false));
    else
        return xformat(format, getType(), m_current);
}

// ---- TypeEditor<T> ------------------------------------------------------------

template <typename T>
TypeEditor<T>::TypeEditor() : AbstractPanel<T>(false)
{
    // The field starts empty.
    m_edit = this->createLineEdit(QString(), false);
    // A direct connection runs onReturn inside the returnPressed emission; with m_edit as the
    // context, the connection ends when the line edit is destroyed.
    QObject::connect(m_edit, &QLineEdit::returnPressed, m_edit, [this] { onReturn(); }, Qt::DirectConnection);
    m_edit->setShortcutsDisabled(true);
}

template <typename T>
TypeEditor<T>::~TypeEditor() = default;

// On a parse failure only the parse-error listener fires and the focus stays in the field; on
// success accept fires before the optional move to the next child.
template <typename T>
void TypeEditor<T>::onReturn()
{
    if (!parseField()) {
        this->fireParseError();
        return;
    }
    this->fireAccept();
    if (this->isFlagFocusNextChild())
        this->focusNextChild();
}

// Returns false without touching m_current when the field is refused, so a bad entry leaves the
// previous value in place.
template <typename T>
bool TypeEditor<T>::parseField()
{
    if constexpr (editor_detail::isCommaList<T>) {
        // smartParse writes straight into m_current.
        return smartParse(m_edit, this->m_current);
    } else if constexpr (std::is_same_v<T, QString>) {
        // For QString the limits are texts read as lengths in characters; a limit that is not a
        // base-10 number sets no bound on that side. Example: minimum "3" refuses "ab".
        const QString text = m_edit->text().trimmed();
        bool ok = false;
        const int minLength = this->m_min.toInt(&ok, 10);
        if (ok && text.size() < minLength)
            return false;
        // ok is written again here, so a numeric maximum still applies when the minimum was not a
        // number.
        const int maxLength = this->m_max.toInt(&ok, 10);
        if (ok && text.size() > maxLength)
            return false;
        // The text is trimmed before this check and before it is stored.
        if (!this->parseStringGeneral(text, this->isObjectName(QStringLiteral("name"))))
            return false;
        this->m_current = text;
        return true;
    } else {
        // Unlike setStringCurrent, an empty field is refused here rather than read as the default.
        const QString text = m_edit->text().trimmed();
        T value{};
        if (text.isEmpty() || !editor_detail::readNumber(text, value)) {
            logWarn("TypeEditor::parse, std, parsing problems with: '$'", text);
            return false;
        }
        // Both limits are inclusive: with min 0 and max 10, "10" is taken and "11" is refused with
        // a warning.
        bool inRange = false;
        if constexpr (std::is_floating_point_v<T>)
            // NaN compares with neither limit; it is refused like a number outside them.
            inRange = !std::isnan(value) && !(value < this->m_min) && !(value > this->m_max);
        else
            inRange = this->m_min <= value && value <= this->m_max;
        if (!inRange) {
            logWarn("TypeEditor::parse, parsed ok, object:$, but out of range => get_min:$, get_max:$", value,
                this->m_min, this->m_max);
            return false;
        }
        // Only the value is stored; the field keeps the text as typed, minus the trimmed
        // whitespace.
        this->m_current = value;
        return true;
    }
}

template <typename T>
XLineEdit *TypeEditor<T>::getLineEditor()
{
    return m_edit;
}

template <typename T>
void TypeEditor<T>::setFocus()
{
    // Logs through nullPointerHandling and does nothing when there is no line edit.
    if (!m_edit) {
        nullPointerHandling(__FILE__, __LINE__, "ed == NULL");
        return;
    }
    m_edit->setFocus(Qt::OtherFocusReason);
}

template <typename T>
void TypeEditor<T>::setToolTip(const QString &text)
{
    m_edit->setToolTip(text);
}

template <typename T>
void TypeEditor<T>::setReadOnly(bool on)
{
    m_edit->setReadOnly(on);
}

// Updates the shown text first, then the value, so the field and m_current hold the same value;
// for example, setting true shows "true".
template <typename T>
void TypeEditor<T>::setValueCurrent(const T &value)
{
    m_edit->setString(editor_detail::textForm(value));
    this->m_current = value;
}

} // namespace qel
