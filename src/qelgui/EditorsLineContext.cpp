// vistra.editors.line: labelled line editors of typed values; Return accepts
// or refuses the text and the status lines say which (the last two entries).
// With --demoEntries true the window enters 42 into the int field and "abc"
// into the double field by itself, one accepted and one refused entry.
//   ./run.sh vistra.editors.line [--demoEntries true] [--QELSTYLE dark]

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/TypeEditor.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanel.h"

#include <QTimer>

#include <memory>

namespace {

constexpr int labelWidth = 150;

// The last two messages, newest last.
struct Status
{
    void say(const QString &text)
    {
        lines << text;
        while (lines.size() > 2)
            lines.removeFirst();
        label->setString(lines.join(QLatin1Char('\n')));
    }
    qel::XLabel *label = nullptr;
    QStringList lines;
};

// Adds the editor with its label; accepted and refused entries go to the status line.
template <typename T>
qel::TypeEditor<T> *addEditor(qel::XPanel *form, const QString &label, const std::shared_ptr<Status> &status)
{
    auto *editor = new qel::TypeEditor<T>();
    form->add(editor, false);
    editor->insertLabel(label, labelWidth, int(Qt::AlignRight | Qt::AlignVCenter));
    editor->setMargins(4, 2, 4, 2);
    editor->setFlagFocusNextChild(false);
    editor->listenerAcceptAsString += [status, label](const QString &text) {
        status->say(QStringLiteral("accepted %1: '%2'").arg(label, text));
    };
    editor->listenerParseError += [status, label, editor] {
        status->say(QStringLiteral("refused %1: '%2'").arg(label, editor->getLineEditor()->text()));
        editor->getLineEditor()->flash_error_input(1000);
    };
    return editor;
}

int editorsLine(qel::KernelGUI &kernel)
{
    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.editors.line"));
    root->createLabelBold(QStringLiteral("Type a value and press Return"));
    auto status = std::make_shared<Status>();
    status->label = new qel::XLabel(QStringLiteral("nothing entered yet"));

    auto *byte = addEditor<int>(root, QStringLiteral("int (0-255)"), status);
    byte->setStringMin(QStringLiteral("0"));
    byte->setStringMax(QStringLiteral("255"));
    byte->setValueCurrent(128);
    auto *real = addEditor<double>(root, QStringLiteral("double"), status);
    real->setValueCurrent(3.14159265);
    addEditor<QRect>(root, QStringLiteral("QRect"), status)->setValueCurrent(QRect(10, 20, 30, 40));
    addEditor<qel::Vector3>(root, QStringLiteral("Vector3"), status)->setValueCurrent(qel::Vector3(1.f, 0.5f, -2.f));
    addEditor<qel::GuiArray<int>>(root, QStringLiteral("int array"), status)->setStringCurrent(QStringLiteral("1,2,3"));
    auto *name = addEditor<QString>(root, QStringLiteral("name"), status);
    name->setObjectName(QStringLiteral("name"));
    name->setValueCurrent(QStringLiteral("alpha-1"));

    root->createLineHorizontal(1, Qt::darkGreen);
    root->add(status->label, false);
    root->createSpacer();
    root->resize(460, 300);
    root->show();
    if (kernel.getString(QStringLiteral("demoEntries"), QString()) == QLatin1String("true")) {
        QTimer::singleShot(100, byte, [byte, real] {
            byte->getLineEditor()->setText(QStringLiteral("42"));
            emit byte->getLineEditor()->returnPressed();
            real->getLineEditor()->setText(QStringLiteral("abc"));
            emit real->getLineEditor()->returnPressed();
        });
    }
    return kernel.exec();
}

const qel::TestGuiContextAdder editorsLineContext(editorsLine, QStringLiteral("vistra.editors.line"),
    QStringLiteral("labelled line editors of typed values that accept on Return"));

} // namespace
