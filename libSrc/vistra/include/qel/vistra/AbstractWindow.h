#pragma once

#include "qel/NameAble.h"
#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace qel {

class XAction;
class XMainPanel;
class XNode;
class XResizeEvent;

// The part every framework window carries beside its Qt class: the content
// panel, the window's node in the configuration (bounds, full screen), the
// window listener lists, the standard actions with their keys, the help and
// about pages and the icon. It is no widget itself; it acts on the window's
// own widget (the main widget). GUI thread only.
class VISTRA_EXPORT AbstractWindow : public NameAble
{
public:
    ~AbstractWindow() override;

    QString toString() const override;
    QString qelType() const override;

    // ---- names, title, identity -----------------------------------------------
    // The main widget's object name.
    QString getName() const;
    void setName(const QString &name);
    bool hasName() const;
    bool isName(const QString &name) const;
    void setTitle(const QString &title);
    void setTitleStd(const QString &title);
    QString title() const;
    QWidget *mainWidget() { return m_mainWidget; }
    const QWidget *mainWidget() const { return m_mainWidget; }
    bool isAbstractWin(QWidget *w) const;
    bool isDialog() const;
    bool isWindow() const;

    // ---- content panel --------------------------------------------------------
    virtual XMainPanel *create_main_panel(Qt::Orientation orientation) = 0;
    XMainPanel *createContentPanel(bool vertical);
    XMainPanel &create_main_panelRef(Qt::Orientation orientation);
    XMainPanel *contentPanel() const { return m_contentPanel; }
    XMainPanel &main_panel();

    // ---- window node ----------------------------------------------------------
    XNode *getNodeWin() const { return m_nodeWin; }
    void setNodeWin(XNode *node) { m_nodeWin = node; }

    // ---- bounds, full screen --------------------------------------------------
    // Position with the frame, size of the client area.
    QRect getBounds() const;
    // A usable stored "bounds" wins over the argument; otherwise the argument
    // is used and stored. The result is fitted to the screen, and the whole
    // window with its frame to the available area of the screen it opens on
    // (again at the first show when the frame was not known yet).
    void setBounds(const QRect &rect);
    void setBounds(int x, int y, int width, int height);
    // `child` (a view that scrolls or wraps what it cannot show) is at least
    // `minimum` on a screen with room for the window so; on a smaller screen
    // its minimum gives way as far as the window, frame included, would reach
    // past the available area. The window is fitted to the screen when it
    // shows, and whenever its bounds are set.
    void setMinimumGivingWay(QWidget *child, const QSize &minimum);
    // A stored "fullScreen" wins over the argument.
    void showWindow(bool fullScreen);
    bool is_full_screen() const;
    void show_full_screen();
    bool toggle_full_screen();

    // ---- other window operations ----------------------------------------------
    void setDeleteOnClose(bool on);
    bool isDeleteOnClose() const;
    // False (and a WARN) when the file gives no usable icon; the size takes no part.
    bool set_icon(const QString &path, const QSize &size);
    void setWidgetFirstFocus(QWidget *widget) { m_firstFocus = widget; }
    void closeAbstractWindow();
    void update();
    static void updateAll();
    // An empty home makes the page the home page too.
    void setHtmlHelpPage(const QString &page, const QString &home);
    virtual void aboutProgram();
    virtual void helpProgram();
    virtual void refreshGUI() = 0;
    virtual void re_Layout() = 0;
    virtual void checkKillToolWindows() { }
    // The developer tool windows answer true; window lists leave them out.
    virtual bool isToolWindow() const { return false; }

    // ---- actions --------------------------------------------------------------
    XAction *actionByName(const QString &id) const;
    QList<QString> listActionNames() const;
    bool replaceActionKey(const QString &id, const QString &keys);
    bool replaceActionKey(const QString &id, int key);
    // Keys from the program's "ActionsGlobal" node.
    void remapActionKeys();
    XAction *addHotKeyMethod(int key, std::function<void()> fn);
    void showActions(unsigned indent) const;

    XEventListener<std::function<void(const XResizeEvent &)>> listenerWindowResize;
    XEventListener<std::function<void()>> listenerShown;
    XEventListener<std::function<void()>> listenerHidden;
    XEventListener<std::function<void()>> listenerMoved;
    XEventListener<std::function<void()>> listenerResized;
    XEventListener<std::function<void()>> listenerClosed;
    XEventListener<std::function<void(std::uint64_t)>> listenerFirstShown;
    XEventListener<std::function<void(bool)>> listenerFullScreen;
    XEventListener<std::function<void()>> listenerUpdate;
    // Fired by saveStateToXml once the window's own state is in its node, so
    // parts that keep settings of their own (a preview, a table) write them too.
    XEventListener<std::function<void()>> listenerSaveState;

protected:
    explicit AbstractWindow(QWidget *mainWidget);

    virtual bool updateInGuiThread();
    virtual void cleanupBeforeFinalClose() = 0;
    virtual void save_state(XNode *) { }
    virtual void restore_state(XNode *) { }

    void setStandardActions();
    XNode *getCreateNodeConfigWin(XNode *parent, const QString &type, const QString &name);
    void saveStateToXml();
    void restoreStateFromXml();
    // The type, and "@" and the name when there is one: the text form of the window kinds.
    QString typeAndName() const;
    // The show-time steps both window kinds share: listeners, first-show time, focus.
    void afterShown();

    XMainPanel *m_contentPanel = nullptr;
    bool m_shownOnce = false;

private:
    QWidget *checkedWidget(const char *expression) const;

    QWidget *m_mainWidget = nullptr;
    std::uint64_t m_created = 0;
    QPointer<QWidget> m_firstFocus;
    QString m_helpPage;
    QString m_helpHome;
    XNode *m_nodeWin = nullptr;
    bool m_fitFrameWhenShown = false;
};

} // namespace qel
