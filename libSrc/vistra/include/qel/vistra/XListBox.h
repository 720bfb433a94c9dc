#pragma once

#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/XLivenessToken.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QList>
#include <QListWidget>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qel {

// The framework's simple list of text items. Each item signal is reported
// twice, with the item and with its text; the current row is underlined
// (without an item change being reported);
// items may carry check boxes and icons. Mouse or key handling of the list
// itself can be blocked while the mix-in's lists still see the events.
// Items are laid out in batches (Qt's batched layout mode), so a list of
// many thousands of rows never stalls the GUI thread on one full layout.
// GUI thread only, except addStringItemThreadSafe and the two block flags.
class VISTRA_EXPORT XListBox : public QListWidget, public XEventPropagation<XListBox>
{
public:
    XListBox();
    ~XListBox() override;

    // Any thread. The text joins the pending texts; a posted insertion
    // appends what is pending, in call order (a large backlog in slices of
    // 4000, one per turn of the event loop), and scrolls to the bottom. On the
    // GUI thread the text (after any still pending) is appended at once.
    void addStringItemThreadSafe(const QString &text);
    // A checkable, enabled, not selectable item at the end; the icon is
    // loaded when the path is not empty. `unused` has no effect.
    QListWidgetItem *createListItem(const QString &text, const QString &iconPath, bool unused, bool checked);
    // Row order, null entries left out (the const form logs each at WARN).
    QList<QListWidgetItem *> all_Items();
    QList<QListWidgetItem *> all_Items() const;
    // Switches the nine text and item lists together.
    void enableListeners(bool on);
    // Without notify listenerItemChanged stays silent; the lists are on afterwards.
    void setItemsAllChecked(bool checked, bool notify);
    void showInLogger(unsigned indentation) const;

    XEventListener<std::function<void(const QString &)>> listenerDoubleClickedText;
    XEventListener<std::function<void(const QString &)>> listenerClickedText;
    XEventListener<std::function<void(const QString &)>> listenerPressedText;
    XEventListener<std::function<void(const QString &)>> listenerEnteredText;
    XEventListener<std::function<void(QListWidgetItem *)>> listenerItemChanged;
    XEventListener<std::function<void(QListWidgetItem *)>> listenerItemClicked;
    XEventListener<std::function<void(QListWidgetItem *)>> listenerItemDoubleClicked;
    XEventListener<std::function<void(QListWidgetItem *)>> listenerItemPressed;
    XEventListener<std::function<void(QListWidgetItem *)>> listenerItemEntered;
    XEventListener<std::function<void(int)>> listenerCurrentRow;

    // Any thread: while set, the list ignores mouse (keys); the lists still fire.
    XAtomic<bool> atomicFlagMouseBlocked{false};
    XAtomic<bool> atomicFlagKeysBlocked{false};

protected:
    bool event(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void insertPending();
    void underlineRow(int row);

    QStringList m_pending;
    QMutex m_pendingMutex;
    std::vector<AbstractXEventListener *> m_switchList;
    bool m_underlining = false;
    XLivenessToken m_alive;
};

} // namespace qel
