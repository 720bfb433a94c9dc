/*
 * Renders Qt value types, objects, events, item roles and drop actions as readable text for logs,
 * and moves QVariant values to and from XNode string attributes. Most functions fill an xformat
 * pattern with the value's parts. Event names come from Qt's meta-enum of QEvent::Type through
 * declaredName, which both qEventToString and the cached qevent_map_info use. variantFromNode
 * relies on variantFromString and takes the target type from its default value, so the default
 * decides both the parsed type and the fallback.
 */
#include "qel/vistra/XTools.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/Platform.h"
#include "qel/QtToString.h"
#include "qel/XNode.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSplitter.h"
#include "qel/xformat.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLine>
#include <QMargins>
#include <QMetaEnum>
#include <QPixmap>
#include <QScreen>
#include <QTimeZone>
#include <QVector2D>
#include <QVector3D>
#include <QWidget>

#include <typeinfo>

namespace qel {

namespace {

// Highest event type that declaredName asks Qt about and that qevent_map_info walks; higher values
// up to 1000 only reach the "Q-Other-Event" fallback.
const int kLastQtType = 218;

// Qt's first enumerator name of an event type it declares, or empty.
QString declaredName(int type)
{
    // The keypad-navigation values exist only in keypad builds of Qt.
    if (type < 0 || type > kLastQtType || type == 150 || type == 151)
        return QString();
    // Built once on first use; valueToKey returns null for values the enum does not declare, which
    // becomes an empty string here.
    static const QMetaEnum meta = QMetaEnum::fromType<QEvent::Type>();
    const char *key = meta.valueToKey(type);
    return key ? QString::fromLatin1(key) : QString();
}

QString styleHintName(int hint)
{
    static const char *const names[] = {"Helvectica", "Times", "Courier", "OldEnglish", "System", "AnyStyle",
        "Cursive", "Monospace", "Fantasy"};
    // Hints outside 0..8 give an empty name, so fontAsString prints nothing after "styleHint:".
    return hint >= 0 && hint < 9 ? QString::fromLatin1(names[hint]) : QString();
}

template <typename List>
QString joinedInBrackets(const List &items)
{
    // Items are joined with a bare comma and no spaces, for example a and b give "(a,b)"; an empty
    // list gives "()".
    QString text = QStringLiteral("(");
    bool first = true;
    for (const QString &item : items) {
        if (!first)
            text += QLatin1Char(',');
        text += item;
        first = false;
    }
    return text + QLatin1Char(')');
}

QString toolsSizeText(const QSize &size)
{
    return qt::toString(size);
}

} // namespace

QString XTools::Vector2D_as_string(const QVector2D &value)
{
    return xformat("($, $)", value.x(), value.y());
}

QString XTools::Vector3D_as_string(const QVector3D &value)
{
    return xformat("($, $, $)", value.x(), value.y(), value.z());
}

QString XTools::lineAsString(const QLine &value)
{
    return xformat("($ <-> $)", qt::toString(value.p1()), qt::toString(value.p2()));
}

QString XTools::lineFAsString(const QLineF &value)
{
    return xformat("($ <-> $)", qt::toString(value.p1()), qt::toString(value.p2()));
}

QString XTools::marginAsString(const QMargins &value)
{
    // The four sides are printed in the order left, top, bottom, right, with no brackets or
    // spaces.
    return xformat("$,$,$,$", value.left(), value.top(), value.bottom(), value.right());
}

QString XTools::colorAsString(const QColor &value)
{
    return xformat("($, $, $, [$]) - $", value.red(), value.green(), value.blue(), value.alpha(), value.name());
}

QString XTools::fontAsString(const QFont &value)
{
    return xformat("(family:'$', styleHint:$, pointSize:$, pixelSize:$)", value.family(),
        styleHintName(value.styleHint()), value.pointSizeF(), value.pixelSize());
}

QString XTools::iconToString(const QIcon &value)
{
    // A null icon and an icon without sizes get separate markers, so the log tells the two cases
    // apart.
    if (value.isNull())
        return QStringLiteral("isNull");
    const QList<QSize> sizes = value.availableSizes();
    if (sizes.isEmpty())
        return QStringLiteral("availableSizes().isEmpty()");
    QString text = QStringLiteral("{ ");
    for (int i = 0; i < sizes.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        // Each available size sits in its own parentheses, and neighbours are separated by ", ".
        text += xformat("($)", toolsSizeText(sizes.at(i)));
    }
    return text + QStringLiteral(" }");
}

QString XTools::imageToString(const QImage &value)
{
    return xformat("{ size:$, depth:$ bits, pixel ratio:$ }", toolsSizeText(value.size()), value.depth(),
        value.devicePixelRatio());
}

QString XTools::pixmapToString(const QPixmap &value)
{
    return xformat("{ size:$, depth:$ bits, pixel ratio:$ }", toolsSizeText(value.size()), value.depth(),
        value.devicePixelRatio());
}

QString XTools::screenToString(const QScreen &value)
{
    const QSizeF phys = value.physicalSize();
    // Refresh rate and physical size are cast to whole numbers, so fractions of a hertz or
    // millimetre are dropped.
    return xformat("{ sz:$, geo:$, refresh:$, phys-sz:$x$ mm, virt-sz:$, virt geo:$ }", toolsSizeText(value.size()),
        qt::toString(value.geometry()), static_cast<qint64>(value.refreshRate()), static_cast<qint64>(phys.width()),
        static_cast<qint64>(phys.height()), toolsSizeText(value.virtualSize()), qt::toString(value.virtualGeometry()));
}

QString XTools::bufferToString(const QBuffer &value)
{
    // Size and position go through format1000 so large byte counts show digit grouping.
    return xformat("(sz:$, posMemory:$, canReadLine:$, atEnd:$)", format1000(value.size()), format1000(value.pos()),
        value.canReadLine(), value.atEnd());
}

QString XTools::stringListAsString(const QStringList &value)
{
    return joinedInBrackets(value);
}

QString XTools::stringVectorAsString(const std::vector<QString> &value)
{
    return joinedInBrackets(value);
}

QString XTools::timeZoneAsString(const QTimeZone &value, bool shortForm)
{
    const QString id = QString::fromUtf8(value.id());
    if (!shortForm)
        return id;
    const int slash = id.lastIndexOf(QLatin1Char('/'));
    // The short form keeps the text after the last slash, for example "Europe/Berlin" gives
    // "Berlin"; an id without a slash is returned whole.
    return slash < 0 ? id : id.mid(slash + 1);
}

QString XTools::toString(const QObject *object)
{
    if (!object)
        return QStringLiteral("obj==nullptr");
    // Because QObject is polymorphic, typeid gives the object's dynamic class, so a subclass shows
    // its own demangled name; "@objectName" is added only when a name is set.
    QString text = deMangle(typeid(*object).name());
    if (!object->objectName().isEmpty())
        text += QLatin1Char('@') + object->objectName();
    return text;
}

QString XTools::widgetInfo(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("widget==nullptr");
    // The first cast that succeeds decides which toString is used; a widget of none of these
    // classes gives just "widget".
    if (const auto *panel = dynamic_cast<const XPanel *>(widget))
        return panel->toString();
    if (const auto *splitter = dynamic_cast<const XSplitter *>(widget))
        return splitter->toString();
    if (const auto *button = dynamic_cast<const XButton *>(widget))
        return button->toString();
    if (const auto *label = dynamic_cast<const XLabel *>(widget))
        return label->toString();
    return QStringLiteral("widget");
}

QString XTools::role_to_string(int role)
{
    static const char *const low[] = {"DisplayRole", "DecorationRole", "EditRole", "ToolTipRole", "StatusTipRole",
        "WhatsThisRole", "FontRole", "TextAlignmentRole", "BackgroundRole", "TextColorRole", "CheckStateRole",
        "AccessibleTextRole", "AccessibleDescriptionRole", "SizeHintRole", "InitialSortOrderRole"};
    static const char *const property[] = {"DisplayPropertyRole", "DecorationPropertyRole", "ToolTipPropertyRole",
        "StatusTipPropertyRole", "WhatsThisPropertyRole"};
    // Roles 0 to 14 index the first table directly. Roles 27 to 31 index the second after
    // subtracting 27, so 28 gives "DecorationPropertyRole". Anything else that is not 256 is
    // printed as "UNKNOWN-ROLE:" followed by the number.
    if (role >= 0 && role <= 14)
        return QString::fromLatin1(low[role]);
    if (role >= 27 && role <= 31)
        return QString::fromLatin1(property[role - 27]);
    if (role == 256)
        return QStringLiteral("UserRole");
    return xformat("UNKNOWN-ROLE:$", role);
}

QString XTools::drop_action_to_string(Qt::DropAction action)
{
    switch (static_cast<int>(action)) {
    case 0: return QStringLiteral("IgnoreAction");
    case 1: return QStringLiteral("CopyAction");
    case 2: return QStringLiteral("MoveAction");
    case 4: return QStringLiteral("LinkAction");
    case 255: return QStringLiteral("ActionMask");
    // A combined value that matches no case, such as copy and move together, falls to "unknown
    // action".
    case 0x8002: return QStringLiteral("TargetMoveAction");
    default: return QStringLiteral("unknown action");
    }
}

QString XTools::qEventToString(int type)
{
    // Out-of-range values are logged as a warning and share the fallback name with undeclared
    // types, so the caller gets a string either way.
    if (type < 0 || type > 65535) {
        logWarn("XTools::qEventToString, $ is no event type", type);
        return QStringLiteral("Q-Other-Event");
    }
    // Every value above 1000 gives "Q-X-Event" without looking anything up, for example 1001.
    if (type > 1000)
        return QStringLiteral("Q-X-Event");
    if (type == 1000)
        return QStringLiteral("User");
    const QString name = declaredName(type);
    return name.isEmpty() ? QStringLiteral("Q-Other-Event") : name;
}

QString XTools::qEventToString(const QEvent *event)
{
    if (!event)
        return QStringLiteral("QEvent==nullptr");
    return qEventToString(static_cast<int>(event->type()));
}

QString XTools::toString(const QEvent *event)
{
    if (!event)
        return QStringLiteral("QEvent==nullptr");
    const int type = static_cast<int>(event->type());
    // Appends the number to the name, for example type 1000 gives "User (1000)".
    return xformat("$ ($)", qEventToString(type), type);
}

const std::map<QEvent::Type, QString> &XTools::qevent_map_info()
{
    // The lambda runs once, guarded by C++ static initialisation. It holds only the types up to
    // kLastQtType that Qt names, plus User.
    static const std::map<QEvent::Type, QString> names = []() {
        std::map<QEvent::Type, QString> map;
        for (int type = 1; type <= kLastQtType; ++type) {
            const QString name = declaredName(type);
            if (!name.isEmpty())
                map.emplace(static_cast<QEvent::Type>(type), name);
        }
        map.emplace(QEvent::User, QStringLiteral("User"));
        return map;
    }();
    return names;
}

void XTools::show_qevent_map(unsigned indentation)
{
    const auto &map = qevent_map_info();
    logDebugIndented(indentation, "XTools::show_qevent_map, size:$", map.size());
    // std::map iterates in key order, so the log lists the types in ascending number, each
    // indented four columns deeper than the header.
    for (const auto &entry : map)
        logDebugIndented(indentation + 4, "XTools::show_qevent_map, [$] = '$'", static_cast<int>(entry.first),
            entry.second);
}

// ---- variants and attributes ---------------------------------------------------

QString variantToString(const QVariant &value)
{
    // A valid colour is written as its name so variantFromString can parse it back with QColor's
    // text constructor. An invalid colour falls through to the generic conversion.
    if (value.userType() == QMetaType::QColor) {
        const QColor colour = value.value<QColor>();
        if (colour.isValid())
            return colour.name();
    }
    return qt::toString(value);
}

void variantToNode(XNode *node, const QString &key, const QVariant &value)
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    node->setString(key, variantToString(value));
}

QVariant variantFromString(const QString &text, QVariant::Type type)
{
    // An invalid target type gives an invalid result, so variantFromNode returns the default
    // whenever the default itself is invalid.
    if (type == QVariant::Invalid)
        return QVariant();
    if (type == QVariant::String)
        return text;
    if (type == QVariant::Color) {
        const QColor colour(text);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    QVariant value(text);
    // The string is converted in place; a failed conversion gives an invalid value instead of a
    // half-converted one.
    if (!value.convert(static_cast<int>(type)))
        return QVariant();
    return value;
}

QVariant variantFromNode(const XNode *node, const QString &key, const QVariant &defaultValue)
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    // A missing attribute and an unparsable one both give the default; only a successful parse
    // replaces it.
    if (!node->hasAttribute(key))
        return defaultValue;
    const QVariant value = variantFromString(node->getString(key), defaultValue.type());
    return value.isValid() ? value : defaultValue;
}

} // namespace qel
