/*
 * A QAction whose trigger runs through _doAction. If a callback was given at construction, it
 * replaces everything else. Otherwise the virtual doAction runs first, then each listener added
 * with +=, in increasing id order. Listeners and the callback live in a shared Listeners block
 * guarded by a recursive mutex. A run can therefore outlive the action, and a listener can add or
 * remove entries while the list is being walked. A non-zero m_delayMs defers the run through
 * Kernel::runInGui, using copies taken at trigger time.
 */
#include "qel/vistra/XAction.h"

#include "qel/FileTools.h"
#include "qel/Kernel.h"
#include "qel/vistra/AbstractWindow.h"

#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace qel {

// Has no parent and takes its shortcut from a single key code.
XAction::XAction(int key, std::function<void()> fn)
    : QAction(nullptr)
    , m_listeners(std::make_shared<Listeners>())
{
    m_listeners->callback = std::move(fn);
    setShortcut(QKeySequence(key));
    connectTrigger();
}

XAction::XAction(QObject *parent, const QString &text, std::function<void()> fn)
    : QAction(text, parent)
    , m_listeners(std::make_shared<Listeners>())
{
    m_listeners->callback = std::move(fn);
    connectTrigger();
}

XAction::XAction(QWidget *owner, const QString &id, const QKeySequence &key)
    : QAction(owner)
    , m_listeners(std::make_shared<Listeners>())
{
    setObjectName(id);
    setShortcut(key);
    connectTrigger();
}

XAction::~XAction() = default;

AbstractWindow *XAction::ownerWindow() const
{
    return dynamic_cast<AbstractWindow *>(getActionWidgetOwner());
}

void XAction::connectTrigger()
{
    connect(this, &QAction::triggered, this, [this](bool state) { _doAction(state); });
}

unsigned XAction::operator+=(std::function<void()> fn)
{
    std::lock_guard<std::recursive_mutex> lock(m_listeners->mutex);
    // Ids start at 1 and grow with each add; pass the returned id to -= to remove that listener.
    const unsigned id = ++m_listeners->nextId;
    m_listeners->list.emplace(id, std::move(fn));
    return id;
}

bool XAction::operator-=(unsigned id)
{
    std::lock_guard<std::recursive_mutex> lock(m_listeners->mutex);
    // Returns false for an id that is not, or is no longer, registered.
    return m_listeners->list.erase(id) > 0;
}

XAction *XAction::setHotKey(const QString &keys)
{
    QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::NativeText);
    for (int i = 0; i < sequence.count(); ++i) {
        // If any key resolves to Key_unknown, the whole shortcut is cleared rather than partly
        // set.
        if ((sequence[static_cast<unsigned>(i)] & ~Qt::KeyboardModifierMask) == Qt::Key_unknown) {
            sequence = QKeySequence();
            break;
        }
    }
    setShortcut(sequence);
    return this;
}

XAction *XAction::setHotKey(int key)
{
    setShortcut(QKeySequence(key));
    return this;
}

void XAction::setString(const QString &text)
{
    // The text is set in the GUI thread; the QPointer skips the update if the action is deleted
    // first.
    const QPointer<XAction> alive(this);
    qt::run_in_Gui_Thread([alive, text] {
        if (alive)
            alive->setText(text);
    });
}

void XAction::set_icon_file(const QString &path)
{
    // A missing file or an icon that fails to load leaves the current icon unchanged.
    if (!fileExists(path))
        return;
    const QIcon icon(path);
    if (!icon.isNull())
        setIcon(icon);
}

void XAction::set_icon_file(const QFileInfo &file)
{
    set_icon_file(file.absoluteFilePath());
}

QWidget *XAction::getActionWidgetOwner() const
{
    // Null when the parent is not a widget, which makes ownerWindow null too.
    return qobject_cast<QWidget *>(parent());
}

QString XAction::toString(bool withKeys) const
{
    QString text = objectName();
    if (withKeys)
        text += QStringLiteral(" {") + shortcut().toString(QKeySequence::PortableText) + QLatin1Char('}');
    return text;
}

void XAction::_doAction(bool)
{
    // This copy keeps the Listeners block alive even if a callback or listener deletes the action.
    const std::shared_ptr<Listeners> run = m_listeners;
    if (m_delayMs == 0) {
        if (run->callback) {
            run->callback();
            return;
        }
        const QPointer<XAction> alive(this);
        doAction();
        if (!alive)
            return;
        std::lock_guard<std::recursive_mutex> lock(run->mutex);
        // A listener may change the list; go on after the current id.
        auto it = run->list.begin();
        while (it != run->list.end()) {
            const unsigned id = it->first;
            // The listener is copied before the call, so removing its entry from inside the call
            // does not destroy the running function.
            const std::function<void()> listener = it->second;
            if (listener)
                listener();
            if (!alive)
                return;
            // Continues after the current id, so erasing the current entry is handled, and
            // listeners added with higher ids run in this same pass.
            it = run->list.upper_bound(id);
        }
        return;
    }
    // The run works from copies: the action may be gone, and listeners added
    // or removed after the trigger must not change it.
    std::function<void()> callback = run->callback;
    std::vector<std::function<void()>> listeners;
    {
        std::lock_guard<std::recursive_mutex> lock(run->mutex);
        for (const auto &entry : run->list)
            listeners.push_back(entry.second);
    }
    Kernel::runInGui(
        [callback, listeners] {
            if (callback) {
                callback();
                return;
            }
            for (const auto &listener : listeners) {
                if (listener)
                    listener();
            }
        },
        m_delayMs);
}

} // namespace qel
