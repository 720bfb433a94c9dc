// vistra.widgets: the framework's buttons, check boxes, radio group, labels,
// colour swatch, wrapping label, line edit and plain text editor in one
// window; every listener writes what it received into the status line.

#include "DemoIcons.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XButtonGroupTyped.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XElidedLabel.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPlainTextEdit.h"
#include "qel/vistra/XRadioButton.h"

#include <QMenu>

namespace {

// The values are pinned to 0, 1 and 2 because the size listener prints static_cast<int>, so
// choosing Large writes "size: 2" to the status line.
enum class Size { Small = 0, Medium = 1, Large = 2 };

using qeldemo::iconPath;

int widgets(qel::KernelGUI &kernel)
{
    auto *root = new qel::XPanel(Qt::Vertical);
    // The panel has no parent, so this attribute is what frees it on close, together with every
    // widget added to it below.
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.widgets"));
    // The status label is built first so every listener below can capture it, but it is added to
    // the panel only at the end, which puts it at the bottom.
    auto *status = new qel::XLabel(QStringLiteral("Use any widget: its listeners report here."));
    status->setSunken();
    status->setMinimumHeight(28);
    // The lambda captures the pointer by value, and each listener copies the lambda; status stays
    // alive because it becomes a child of root.
    auto say = [status](const QString &text) { status->setString(text); };

    // Buttons: plain, checkable, with an icon.
    auto *buttons = root->create<qel::XPanel>(Qt::Horizontal);
    // This listener takes no argument; the icon button's listener takes the button itself, so both
    // listener forms are shown.
    auto *plain = buttons->add(new qel::XButton(QStringLiteral("Plain"), QStringLiteral("a plain button")), false);
    *plain += [say] { say(QStringLiteral("Plain: clicked")); };
    auto *toggle = buttons->add(new qel::XButton(), false)->set_args(QStringLiteral("Checkable"), QString(), true, false);
    // QString::arg has no bool overload, so the bool is promoted to int: checking the button
    // writes "Checkable: checked 1" and unchecking writes "Checkable: checked 0".
    toggle->listenerChecked += [say](bool on) { say(QStringLiteral("Checkable: checked %1").arg(on)); };
    auto *icon = buttons->add(new qel::XButton(QStringLiteral("Icon")), false);
    icon->setImageIcon(iconPath("ok-apply.png"), QSize(16, 16));
    *icon += [say](qel::XButton &b) { say(QStringLiteral("button: ") + b.toString()); };

    // Check boxes and a radio group.
    auto *choices = root->create<qel::XPanel>(Qt::Horizontal);
    // text is captured by value in each lambda, so each box reports its own label after the
    // initializer list is gone.
    for (const QString &text : {QStringLiteral("Hidden files"), QStringLiteral("Follow links")}) {
        auto *box = choices->add(new qel::XCheckBox(text), false);
        // The state is printed as the raw int it arrives as, with no mapping to names.
        box->listenerState += [say, text](int state) { say(text + QStringLiteral(": state %1").arg(state)); };
    }
    auto *radios = choices->create<qel::XPanel>(Qt::Horizontal);
    // The radio buttons are created through the typed group, which ties each button to one Size
    // value for listenerValue.
    auto *group = new qel::XButtonGroupTyped<Size>(radios);
    group->createRadioButton(QStringLiteral("Small"), Size::Small);
    group->createRadioButton(QStringLiteral("Medium"), Size::Medium);
    group->createRadioButton(QStringLiteral("Large"), Size::Large);
    group->listenerValue += [say](Size s) { say(QStringLiteral("size: %1").arg(static_cast<int>(s))); };
    // Medium is the starting choice.
    group->select(Size::Medium);

    // Labels: text, picture, sunken, a colour swatch.
    auto *labels = root->create<qel::XPanel>(Qt::Horizontal);
    labels->add(new qel::XLabel(QStringLiteral("Text label")), false)->setFontBold();
    labels->add(new qel::XLabel(), false)->setPixMap(iconPath("clipboard.png"), QSize(24, 24));
    labels->add(new qel::XLabel(QStringLiteral("Sunken")), false)->setSunken();
    auto *swatch = labels->add(new qel::XColorLabel(), false);
    // QColor::name() reports the colour in "#rrggbb" form, so the swatch's listener writes a hex
    // string rather than the three components.
    swatch->setCol(QColor(0x3d, 0xae, 0xe9));
    swatch->listenerColor += [say](QColor c) { say(QStringLiteral("colour: ") + c.name()); };
    auto *wrapped = labels->add(new qel::XElidedLabel(), true);
    wrapped->setMinimumSize(140, 40);
    wrapped->setText(QStringLiteral("a_long_file_name_that_wraps_at_any_character.txt"));

    // Line edit and plain text editor.
    auto *edit = root->add(new qel::XLineEdit(QString(), QStringLiteral("type and press return")), false);
    edit->setPlaceholderText(QStringLiteral("Type, press return, or drop files here"));
    // The quotes frame the text, so an empty or blank entry still shows visibly as ''.
    edit->listenerReturnPressed += [say](const QString &t) { say(QStringLiteral("return: '") + t + '\''); };
    // This fires on every keystroke, so a "return:" report stays only until the next edit replaces
    // it.
    edit->listenerTextChanged += [say](const QString &t) { say(QStringLiteral("text: '") + t + '\''); };
    edit->listenerDropFile += [say](const QString &f) { say(QStringLiteral("dropped: ") + f); };
    auto *text = root->add(new qel::XPlainTextEdit(QStringLiteral("A plain text editor.\nRight-click for its menu.")), true);
    text->listenerWheelDirection += [say](bool forward) { say(QStringLiteral("wheel forward %1").arg(forward)); };
    // The callback is handed the menu, and say is copied once more into the action's own lambda,
    // so the action does not depend on the outer callback's copy.
    text->add_to_ContextMenu([say](QMenu *menu) {
        menu->addAction(QStringLiteral("Say hello"), [say] { say(QStringLiteral("hello from the menu")); });
    });
    // status is added last so it sits below the editor.
    root->add(status, false);

    root->resize(640, 420);
    root->show();
    // The event loop's exit code becomes the context's result.
    return kernel.exec();
}

// A namespace-scope constant, whose constructor runs during static initialization and registers
// widgets under this name with its description.
const qel::TestGuiContextAdder widgetsContext(widgets, QStringLiteral("vistra.widgets"),
    QStringLiteral("buttons, check boxes, radio group, labels, swatch, line edit and text editor with their listeners"));

} // namespace
