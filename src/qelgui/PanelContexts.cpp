// vistra.panels: a panel tree three levels deep with plain Qt buttons and
// labels inside, the layout outline on, and a status line that shows what the
// panels' listeners received.

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XPanel.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Reports every routed event of a panel (and the child changes) on the status line.
void watch(qel::XPanel *panel, QLabel *status)
{
    // The name is copied once, so a later setName does not change the prefix of this panel's
    // messages.
    const QString name = panel->name();
    // All watched panels write to one label, so only the most recent event is shown.
    auto say = [status, name](const QString &text) { status->setText(name + QStringLiteral(": ") + text); };
    panel->listenerMousePress += [say](const qel::XMouseEvent &e) { say(QStringLiteral("press ") + e.toString()); };
    panel->listenerMouseRelease += [say](const qel::XMouseEvent &e) {
        say(QStringLiteral("release ") + e.toString());
    };
    panel->listenerMouseDrag += [say](const qel::XMouseEvent &e) { say(QStringLiteral("drag ") + e.toString()); };
    panel->listenerMouseMove += [say](const qel::XMouseEvent &e) { say(QStringLiteral("move ") + e.toString()); };
    panel->listenerWheel += [say](const qel::XWheelEvent &e) { say(QStringLiteral("wheel ") + e.toString()); };
    panel->listenerEnter += [say](const qel::XEnterEvent &e) { say(e.toString()); };
    panel->listenerKeyPress += [say](const qel::XQelKeyEvent &e) { say(QStringLiteral("key ") + e.toString()); };
    panel->listenerResize += [say](const qel::XResizeEvent &e) { say(e.toString()); };
    // The lambda holds the raw panel pointer and prints the panel's state at the moment of the
    // change.
    panel->listenerChanged += [say, panel] { say(QStringLiteral("changed, ") + panel->toString()); };
}

// Creates the child through its parent and gives it a name for the status messages; it is growable
// unless the caller says otherwise.
qel::XPanel *namedPanel(qel::XPanel *parent, Qt::Orientation orientation, const QString &name,
    qel::XGrowable growable = qel::GROWABLE)
{
    auto *panel = parent->create<qel::XPanel>(orientation, growable);
    panel->setName(name);
    return panel;
}

int panels(qel::KernelGUI &kernel)
{
    // A static flag, set before any panel is built, so it applies to every XPanel.
    qel::XPanel::atomicFlagDrawDebugRect = true;
    // The root has no parent; closing it deletes the whole tree.
    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setName(QStringLiteral("root"));
    root->setWindowTitle(QStringLiteral("vistra.panels"));
    auto *status = new QLabel(QStringLiteral("Move, click, turn the wheel or type over a panel."));
    status->setObjectName(QStringLiteral("status"));
    status->setWordWrap(true);
    status->setMinimumHeight(40);

    qel::XPanel *top = namedPanel(root, Qt::Horizontal, QStringLiteral("top"));
    qel::XPanel *left = namedPanel(top, Qt::Vertical, QStringLiteral("left"));
    left->add(new QLabel(QStringLiteral("Left column")), false);
    left->add(new QPushButton(QStringLiteral("First")), false);
    left->add(new QPushButton(QStringLiteral("Second")), false);
    qel::XPanel *right = namedPanel(top, Qt::Vertical, QStringLiteral("right"));
    right->add(new QLabel(QStringLiteral("Right column")), false);
    qel::XPanel *inner = namedPanel(right, Qt::Horizontal, QStringLiteral("inner"));
    inner->add(new QLabel(QStringLiteral("Third level")), false);
    auto *addButton = inner->add(new QPushButton(QStringLiteral("Add a label")), false);
    QObject::connect(addButton, &QPushButton::clicked, [right] {
        // The number in the new label is the child count of right before that label is added.
        right->add(new QLabel(QStringLiteral("Label %1").arg(right->countChildren())), false);
    });
    // The only panel created NOT_GROWABLE.
    qel::XPanel *bottom = namedPanel(root, Qt::Horizontal, QStringLiteral("bottom"), qel::NOT_GROWABLE);
    bottom->add(new QPushButton(QStringLiteral("OK")), false);
    bottom->add(new QPushButton(QStringLiteral("Cancel")), false);
    // Added after bottom, so the status line comes last in the vertical root.
    root->add(status, false);

    // Six panels are watched, each reporting under its own name.
    for (qel::XPanel *panel : {root, top, left, right, inner, bottom})
        watch(panel, status);

    root->resize(560, 360);
    root->show();
    // Dumps the tree after show, once the layout has been applied.
    root->dump_component_tree(0);
    return kernel.exec();
}

// Registers the context under "vistra.panels" when static objects are initialised.
const qel::TestGuiContextAdder panelsContext(panels, QStringLiteral("vistra.panels"),
    QStringLiteral("a panel tree with its layout outline; the status line shows what the listeners receive"));

} // namespace
