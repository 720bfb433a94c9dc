#pragma once

#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XSurfHistory.h"
#include "qel/vistra/XTestWindow.h"

#include <QPoint>
#include <QString>

class QContextMenuEvent;
class QWidget;

namespace qel {

class XBrowser;
class XButton;
class XPanel;

// The help window: compiled-in HTML pages in a browser, with optional back,
// forward, home and close buttons, a history of the followed links and a
// context menu for copying, web search and web links. Only Qt resources are
// shown; every showHelp opens a window of its own. Deleted on close, closed by
// Escape; its bounds are kept in the "HelpWindow" child of the running
// context's node. GUI thread only.
class VISTRA_EXPORT XBrowserWindow : public XTestWindow
{
public:
    enum BUTTONS_CONFIG : int {
        BUTTONS_NONE = 0,
        // Below the page: an OK button that closes the window.
        BUTTONS_OK = 1,
        // Above the page: back, forward and home.
        BUTTONS_NAVIGATION_TOP = 2,
        // Below the page: back, forward, home and close.
        BUTTONS_NAVIGATION_BOTTOM = 3,
    };

    // A page that does not start with ":" is refused (null, no window). A
    // missing resource opens a window on the browser's not-found page.
    static XBrowserWindow *showHelp(QWidget *parent, const QString &page, const QString &homePage,
        const QString &title, BUTTONS_CONFIG buttons, bool visible);
    // While on, the top 64 pixels of every later page (button sets other than
    // OK) show the pointing hand.
    static void setClickOnAboutArea(bool on);

    // The web search of the context menu: an address with one "$", which takes
    // the selected text percent-encoded. Process-wide; only http and https
    // addresses are opened.
    static void setWebSearchTemplate(const QString &address);
    static QString webSearchTemplate();
    static const QString defaultWebSearchTemplate;

    explicit XBrowserWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XBrowserWindow() override;

    // Builds the page and the button row; once per window.
    void setupGui(BUTTONS_CONFIG buttons);
    // The page becomes the first page of the history.
    void setStartHTML(const QString &page);
    // Shows the page, history untouched.
    void setResourceHTML(const QString &page);
    void setHomeHTML(const QString &page) { m_homeHTML = page; }
    void setBase(const QString &base);
    QString currentHtmlTitle() const;
    void checkHistButtons();
    void histBack();
    void histForward();
    void histHome();
    void context_menu(QContextMenuEvent *e);

    XBrowser *getBrowser() const { return m_browser; }
    XPanel *getPanelButtons() const { return m_panelButtons; }
    XButton *getBackward() const { return m_backward; }
    XButton *getForward() const { return m_forward; }
    XButton *getHome() const { return m_home; }
    XButton *getClose() const { return m_close; }
    const XSurfHistory &getHistory() const { return m_history; }
    QString getHomeHTML() const { return m_homeHTML; }

    QString qelType() const override;
    // A help page belongs to the program that opened it: its window's about,
    // the test programs' about only for a page without such a window.
    void aboutProgram() override;

    static XAtomic<bool> atomicFlagDebug;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void createNavigationButtons(bool withClose);
    // Shows a page of the history and makes its title the window's.
    void showHistoryPage(const QString &page);
    // Moves through the history, shows the page moved to, if any, and sets the buttons.
    void histStep(QString (XSurfHistory::*move)(), const char *debugFormat);
    void aboutAreaMouseMove(const QPoint &pos);
    static void searchSelectedText(const QString &selection);
    void showHistoryIfDebug() const;

    XBrowser *m_browser = nullptr;
    XPanel *m_panelButtons = nullptr;
    XButton *m_backward = nullptr;
    XButton *m_forward = nullptr;
    XButton *m_home = nullptr;
    XButton *m_close = nullptr;
    XSurfHistory m_history;
    QString m_homeHTML;
    bool m_inAboutArea = false;
};

} // namespace qel
