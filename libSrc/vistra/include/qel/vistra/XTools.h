#pragma once

#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"

#include <QEvent>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

class QBuffer;
class QColor;
class QFont;
class QIcon;
class QImage;
class QKeySequence;
class QLine;
class QLineF;
class QMargins;
class QObject;
class QPixmap;
class QScreen;
class QTimeZone;
class QVector2D;
class QVector3D;
class QWidget;

namespace qel {

class XNode;

// When the end-of-run report window is shown: only after an error, always, never.
enum QEL_SHOW_QELSTATE : unsigned {
    QEL_SHOW_QELSTATE_IN_CASE_OF_ERROR = 0,
    QEL_SHOW_QELSTATE_ALWAYS = 1,
    QEL_SHOW_QELSTATE_NEVER = 2,
};

// The static GUI toolbox.
class VISTRA_EXPORT XTools
{
public:
    XTools() = delete;

    // ---- keyboard modifiers and process switches --------------------------
    static bool isValidKeySequence(const QKeySequence &sequence);
    // The modifiers the application object keeps (Qt's bits); GUI thread.
    static unsigned modifier();
    static void set_modifier(unsigned modifiers);
    // All bits equal.
    static bool is_modifier(unsigned modifiers);
    static bool is_modifier_shift();
    static bool is_modifier_control();
    static bool is_modifier_alt();
    static bool is_modifier_meta();
    // "SHIFT | CONTROL | ALT | META" for the modifiers held; empty for none.
    static QString modifiers_as_string();

    // The end-state mode lives in the environment variable qelShowState, so
    // that child processes inherit it; any thread.
    static QEL_SHOW_QELSTATE getQelShowState();
    static void setQelShowState(QEL_SHOW_QELSTATE state);
    static void hideQelShowState();
    static bool isShowQelStateInCaseOfError();
    static bool isShowQelStateAlways();
    static bool isShowQelStateNever();

    // The toolbox debug flag; any thread.
    static void setDebug(bool on);
    static bool isDebug();
    static void setGuiHint(unsigned hint) { nGuiHint = hint; }
    static unsigned guiHint() { return nGuiHint; }

    // ---- fonts -------------------------------------------------------------
    // The application font from family, point size and antialiasing.
    static void loadGUIFonts(const QString &family, int size, bool antialias, const QStringList &files);

    // ---- text forms -------------------------------------------------------
    static QString Vector2D_as_string(const QVector2D &value);
    static QString Vector3D_as_string(const QVector3D &value);
    static QString lineAsString(const QLine &value);
    static QString lineFAsString(const QLineF &value);
    static QString marginAsString(const QMargins &value);
    static QString colorAsString(const QColor &value);
    static QString fontAsString(const QFont &value);
    static QString iconToString(const QIcon &value);
    static QString imageToString(const QImage &value);
    static QString pixmapToString(const QPixmap &value);
    static QString screenToString(const QScreen &value);
    static QString bufferToString(const QBuffer &value);
    static QString stringListAsString(const QStringList &value);
    static QString stringVectorAsString(const std::vector<QString> &value);
    static QString timeZoneAsString(const QTimeZone &value, bool shortForm);
    static QString toString(const QObject *object);
    static QString widgetInfo(const QWidget *widget);
    static QString role_to_string(int role);
    static QString drop_action_to_string(Qt::DropAction action);
    // Qt's own enumerator name for the types Qt declares, "User" for 1000,
    // "Q-X-Event" for the framework's types above, else "Q-Other-Event".
    static QString qEventToString(int type);
    static QString qEventToString(QEvent::Type type) { return qEventToString(static_cast<int>(type)); }
    static QString qEventToString(const QEvent *event);
    // The name followed by " (<number>)".
    static QString toString(const QEvent *event);
    // Types 1..218 that Qt declares and 1000; built on the first call (GUI thread).
    static const std::map<QEvent::Type, QString> &qevent_map_info();
    static void show_qevent_map(unsigned indentation);

    static XAtomic<bool> atomicFlagDebug;

private:
    static unsigned nGuiHint;
};

// A colour as its name, any other value as its framework text form.
VISTRA_EXPORT QString variantToString(const QVariant &value);
VISTRA_EXPORT void variantToNode(XNode *node, const QString &key, const QVariant &value);
// The attribute read back as the default's type; the default when the attribute
// is missing or does not convert.
VISTRA_EXPORT QVariant variantFromNode(const XNode *node, const QString &key, const QVariant &defaultValue);
// Invalid for the invalid type, the text for strings, a colour from its name,
// else Qt's conversion of the text (invalid when it fails).
VISTRA_EXPORT QVariant variantFromString(const QString &text, QVariant::Type type);

} // namespace qel
