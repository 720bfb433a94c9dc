#pragma once

#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QEvent>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

class QBuffer;
class QComboBox;
class QDir;
class QFileIconProvider;
class QFileInfo;
class QFont;
class QFrame;
class QIcon;
class QImage;
class QKeySequence;
class QLayout;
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

class AbstractWindow;
class XAction;
class XButton;
class XMemFile;
class XNode;
class XPanel;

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
    // A new action "qel.hotkey" on the widget running fn on the key; an
    // earlier action of the widget on the same key is taken off it (WARN).
    static XAction *addHotKey(QWidget *widget, int key, std::function<void()> fn);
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

    // ---- translated texts ---------------------------------------------------
    // The table is read once (lang_ini, the first xt or the first get_ar_lang)
    // and kept for the run; an unreadable table leaves an empty one, so every
    // text comes back in English. GUI thread only.
    static QString lang;
    static XNode *nGUI;
    // Loads the table once and returns it. With `preferUserCopy` the copy
    // "lang.xml" in the configuration folder is read, or written from the
    // compiled-in table when it is missing or broken (a broken copy is kept
    // aside as "lang.xml.broken-<time>").
    static XNode *lang_ini(bool preferUserCopy);
    // The language codes the table offers, sorted, without duplicates.
    static std::vector<QString> get_ar_lang();
    static std::vector<QString> get_ar_lang_from_node(const XNode *node);
    // True (and `lang` set) when the table offers the code.
    static bool is_lang_valid(const QString &code);
    static bool set_lang(const QString &code);
    // An empty path stands for the default table ":/lang/lang.xml".
    static QString get_lang_path();
    static void set_lang_path(const QString &path);
    static const QString strDefaultLangPath;

    // ---- fonts -------------------------------------------------------------
    // Loads the font files (the six compiled-in mono faces when `files` is
    // empty) and makes family/size the application font; the loaded family
    // also stands in for "Source Code Pro".
    static void loadGUIFonts(const QString &family, int size, bool antialias, const QStringList &files);
    static const QStringList &defaultFontFiles();
    static QFont getMonoFont(int pixelSize);
    static bool isMonoFont(const QFont &font);
    static bool isMonoFont(const QWidget *widget);
    // Point size if positive, else pixel size if positive, else `defaultSize`.
    static int fontSize(const QWidget *widget, int defaultSize);
    static int fontWeight(const QWidget *widget);
    static QFont get_font_resized(const QFont &font, int delta);
    // The setters build one new font from the widget's font and give it to the
    // widget and, when `recursive` is set and the widget is a panel, to every
    // widget below it.
    static void setFontSize(QWidget *widget, int size, bool recursive);
    static void setFontWeight(QWidget *widget, int weight, bool recursive);
    static void setFontWeightBold(QWidget *widget, bool recursive);
    static void setFontWeightNormal(QWidget *widget, bool recursive);
    static void addFontWeight(QWidget *widget, int delta, bool recursive);
    static void setFontItalic(QWidget *widget, bool recursive);
    static void setFontRecursive(QWidget *widget, const QFont &font);
    static double get_font_scale_factor();
    static void set_font_scale_factor(double factor);

    // ---- style sheets, colours, icons ----------------------------------------
    // Library-wide grounds: panel backgrounds and input-flash end colours.
    static const QColor colWindowLight;
    static const QColor colBaseLight;
    static const QColor colWindowDark;
    static const QColor colBaseDark;

    static bool isQelStyleDark();
    // The library's icon of that name: ":/res/icons/", then "dark/" under the
    // dark style (light pictures for its dark ground), then the name.
    static QString icon_path(const QString &name);
    // Fusion as application style, and the dark sheet on `widget` when it is
    // not null; the sheet text (empty when it cannot be read).
    static QString setDarkStyle(QWidget *widget);
    // One rule ".<QtClass>{background-color:<colour>;}" replacing the widget's sheet.
    static void setBackgroundColor(QWidget *widget, const QColor &colour);
    static void setBackgroundColor(QWidget *widget, const QString &colour);
    static QString get_first_QType_from_XType(const QWidget *widget);
    // The colour the widget's background is painted with.
    static QColor backgroundColor(const QWidget *widget);
    // `now` at once, `after` `ms` later unless the widget is gone by then.
    static void flash_widget(QWidget *widget, const QColor &now, const QColor &after, unsigned ms);
    static void flash_combobox_editable(QComboBox *comboBox, unsigned ms);
    static QString colorToString(const QColor &colour);
    // Qt's names and "#rgb"/"#rrggbb"; an unsigned decimal number is an RGB value.
    static QColor colorFromString(const QString &text);
    static QColor grabScreenColor(const QPoint &point);
    // A modal colour dialog; true and `out` set when the user accepts.
    static bool getTheColor(const QColor &start, QColor &out, QWidget *parent);
    // width > 0 scales a picture to that width, < 0 keeps its size, 0 loads the
    // icon straight from the path (and says so when that gives nothing).
    static QIcon get_icon(const QString &path, int width, const char *format = nullptr);
    static QPixmap read_pixMap(const QString &path, int width, const char *format = nullptr);
    static QPixmap pixmap_from_file(const QString &path, const QSize &size);
    static QIcon get_file_icon_association(const QFileInfo &info);
    static QIcon get_file_icon_association(const QString &path);
    static void setCursorPixmap(QWidget *widget, const QString &path, const QPoint &hotSpot);

    // ---- GUI thread, screens, windows -----------------------------------------
    // On the GUI thread: at once for 0, else after `delayMs`; from another
    // thread: posted to the GUI thread without the delay.
    static void run_in_gui_thread(std::function<void()> function, unsigned delayMs = 0);
    // A repaint request of the widget, dropped when the widget is gone by then.
    static void run_update_in_gui_thread(QWidget *widget, unsigned delayMs = 0);
    // Delivers what is posted and pending, user input excepted.
    static void syncEvents();
    static QRect screenRect();
    static QRect adapt_to_screen_limits(const QRect &rect);
    static void centerOnScreen(QWidget *widget);
    // A framework window gets its bounds set (corner and size); any other
    // widget is only moved.
    static void centerOnScreen(QWidget *widget, const QSize &size);
    // Moves the top-level widget so that it is centred over the window of
    // `over`, inside that screen's free area (cut down to it when larger, as
    // far as its minimum size allows); without a visible `over`, centred on
    // the screen.
    static void centerOver(QWidget *widget, const QWidget *over);
    static QRect rect_widget_global(const QWidget *widget);
    static bool is_cursor_inside_widget(const QWidget *widget);
    // Where a menu the keyboard asked for opens: at the left of `entry` (in
    // the widget's coordinates) just below it, kept inside the widget, so the
    // menu leaves the entry in sight. On the screen.
    static QPoint menu_pos_below(const QWidget *widget, const QRect &entry);
    // The framework main windows in Qt's top-level order; dialogs are not listed.
    static std::vector<AbstractWindow *> getAbstractWindows(bool visibleOnly, bool withoutLogWindow);
    static void closeAllAbstractWindows(bool visibleOnly, bool withoutLogWindow);
    static void exitGui(int code);
    static void reboot_program();
    static void setFrameless(QWidget *widget);
    static void setSunken(QFrame *frame);

    // ---- framework widgets ----------------------------------------------------
    // Hover, hover while checked, pressed (also while checked) and checked
    // backgrounds as the button's whole sheet. A null button is a programming error.
    static void setXButton_Style(XButton *button, const QColor &hover, const QColor &hoverChecked,
        const QColor &pressed, const QColor &checked);
    // The same on every framework button among the panel's children; with
    // recursive also inside child panels.
    static void setXButtonsStyle(XPanel *panel, bool recursive, const QColor &hover, const QColor &hoverChecked,
        const QColor &pressed, const QColor &checked);
    // The width the widest text needs in a framework label; at least 10.
    static unsigned getLongestXLabel(const std::vector<QString> &texts);
    // Replaces `oldWidget` in the layout (nested layouts too) and detaches it;
    // the caller owns it afterwards.
    static bool widgetReplace(QLayout *layout, QWidget *oldWidget, QWidget *newWidget);
    static int widgetsFromLayout(QLayout *layout, std::vector<QWidget *> &widgets);
    // The widget is a framework panel (derived classes count).
    static bool isPanel(const QWidget *widget);
    // The widget is a two-widget split panel with a draggable bar.
    static bool isPanelSplit(const QWidget *widget);
    // The widget is a window's content panel.
    static bool isContentPanel(const QWidget *widget);
    // The widget is a framework splitter (derived classes count).
    static bool isSplitter(const QWidget *widget);
    // Synthetic mouse input; (0,0) stands for the widget's centre.
    static void sendMouseMove(QWidget *widget, const QPoint &point);
    static void sendMousePress(QWidget *widget, const QPoint &point, Qt::MouseButton button);
    static void sendMouseRelease(QWidget *widget, const QPoint &point, Qt::MouseButton button);
    static void simulateMouseClickLeft(QWidget *widget, const QPoint &point);

    // ---- configuration and cache folders, files -------------------------------
    // Resolved afresh from the loaded configuration root on every call; the
    // cache calls may come from worker threads.
    static QDir get_absolute_config_dir();
    // Empty name: the configuration file itself.
    static QFileInfo get_absolute_config_file_path(const QString &name);
    // "<config folder>/cache", made when missing. A folder that cannot be made
    // gives an ERROR line and a QDir that does not exist: callers test exists()
    // and skip caching.
    static QDir get_create_cache_dir();
    // Empty name: the cache folder; an empty QFileInfo when it cannot be made.
    static QFileInfo get_absolute_cache_file_path(const QString &name);
    // Upper-case hex MD5 of "<path>,<mtime ms as unsigned>,<number>" followed by
    // the suffix; empty when the path is no existing regular file.
    static QString make_cache_fileName(const QString &path, unsigned number, const QString &suffix);
    // Removes the folder "cache" beside the loaded configuration file; without a
    // known configuration file nothing is removed (ERROR). GUI thread.
    static void empty_out_cache_dir();
    // Exactly "jpg", "jpeg", "png", "gif", "bmp".
    static bool isQtImage(const QString &suffix);
    // Width 0: unscaled; enlarge false: shrinks only. Null for another MIME type
    // or undecodable bytes.
    static QImage imageFromXMem(const XMemFile &memory, unsigned width, bool enlarge);
    // The bytes up to the first zero byte as Latin-1; empty when unreadable.
    static QString readFromAsciiFile(const QString &path);

    // ---- desktop -------------------------------------------------------------
    // Shows a folder, or selects a file in its folder, in the desktop's file
    // manager; false (and an ERROR line) when no way to ask one started.
    static bool showFolderInFileManager(const QString &path);
    // Hands the file's local URL to the desktop's handler: any file name opens
    // that very file. False (and an ERROR line) when the desktop refuses.
    static bool open_file_with_default_program(const QString &path);
    static bool open_file_with_default_program(const QFileInfo &info);
    // Drags the file out of the program (copy or move offered, copy the
    // default); the action the target took. A missing file: Qt::IgnoreAction
    // without a drag. Runs a nested event loop until the drop.
    static Qt::DropAction drop_file(QWidget *source, const QFileInfo &info);
    static Qt::DropAction drop_file(QWidget *source, const QString &path);
    // A message box with the picture as icon; with the environment button it is
    // modal and "Show env" opens showEnv.
    static void showAboutQel(QWidget *parent, const QString &title, const QString &text, const QString &picturePath,
        bool withEnvButton);
    // A modal dialog listing the process environment, sorted; its place is kept
    // in the program node's "WinShowEnvironment". Nothing without a program node.
    static void showEnv(QWidget *parent, const QString &title);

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
    static QString strLangPath;
    static QFileIconProvider &fileIconProvider();
};

// The text in the current language, or the text itself.
VISTRA_EXPORT QString xt(const QString &key);
// Told every key xt looks up (GUI thread; empty: none). Lets a test list the
// texts a window asks for.
VISTRA_EXPORT void set_xt_lookup_hook(std::function<void(const QString &)> hook);

// A null node ends the process. A missing attribute gives the default; one
// that holds no colour gives an invalid colour.
VISTRA_EXPORT QColor colorFromNode(const XNode *node, const QString &key, const QColor &defaultColour);
VISTRA_EXPORT void colorToNode(XNode *node, const QString &key, const QColor &colour);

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
