#pragma once

#include "qel/vistra/VistraExport.h"

#include <QAction>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QFileInfo;
class QKeySequence;

namespace qel {

class AbstractWindow;

// The framework's menu and hot-key action. Triggering runs the callback when
// there is one; otherwise doAction() and then the listeners, in the order they
// were added. With a delay the run happens later on the GUI thread, from the
// callback and listeners as they were at the trigger (doAction() is skipped).
// An action deleted by its own callback or a listener ends the run there.
// The id string (configuration key, window lookup) is the object name.
//
// No Q_OBJECT: triggered() is connected to a lambda, so the action keeps
// QAction's meta-object.
class VISTRA_EXPORT XAction : public QAction
{
public:
    XAction(int key, std::function<void()> fn);
    XAction(QObject *parent, const QString &text, std::function<void()> fn);
    ~XAction() override;

    unsigned operator+=(std::function<void()> fn);
    bool operator-=(unsigned id);

    int ID() const { return m_id; }
    void setID(int id) { m_id = id; }

    // Qt's native text ("Ctrl+Shift+D"); empty or unreadable text clears the key.
    XAction *setHotKey(const QString &keys);
    XAction *setHotKey(int key);
    // Any thread: the text is applied on the GUI thread.
    void setString(const QString &text);
    void setWaitAsync_Milliseconds(std::uint64_t ms) { m_delayMs = ms; }
    std::uint64_t waitAsync_Milliseconds() const { return m_delayMs; }
    // A file that is missing or gives no icon leaves the icon unchanged.
    void set_icon_file(const QString &path);
    void set_icon_file(const QFileInfo &file);
    // The Qt parent when it is a widget.
    QWidget *getActionWidgetOwner() const;
    // "id" or, with keys, "id {keys}".
    QString toString(bool withKeys) const;

    virtual void _doAction(bool state);
    virtual void doAction() { }

protected:
    // The standard actions: owned by the window's widget, no text, no callback.
    XAction(QWidget *owner, const QString &id, const QKeySequence &key);
    // The owner when it is a framework window.
    AbstractWindow *ownerWindow() const;

private:
    // The callback and the listener list: ids count from 1, calls in id order;
    // locked on every thread, so other threads may add and remove while the
    // GUI thread fires.
    struct Listeners
    {
        std::function<void()> callback;
        std::map<unsigned, std::function<void()>> list;
        unsigned nextId = 0;
        std::recursive_mutex mutex;
    };

    void connectTrigger();

    std::uint64_t m_delayMs = 0;
    int m_id = -1;
    // Shared with a run in progress: a callback or listener may delete the
    // action (a context menu's entry goes with its menu), and the run must not
    // lose the function it is in.
    std::shared_ptr<Listeners> m_listeners;
};

} // namespace qel
