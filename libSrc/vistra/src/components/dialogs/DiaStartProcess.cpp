/*
 * A modal dialog that edits a command line (program, command, named parameters and extra
 * environment text) and then replaces the running process or starts a new one.
 * start_or_restart_Process parses the URL into the fields, runs the dialog and acts on the code
 * that its button passes to done(). Replacing does not exec from inside the dialog: the arguments
 * and environment are handed to Kernel, a reboot is requested and the event loop exits. Parameter
 * rows can be added and removed while the dialog is open; m_parameterFields is the list that
 * fromGUI reads them from.
 */
#include "qel/vistra/DiaStartProcess.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/SecretMask.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/XProcess.h"
#include "qel/XRecord.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XBoxInput.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

#include <memory>

namespace qel {

namespace {

const unsigned kLabelWidth = 100;

XLabel *rowLabel(XPanel *row, const QString &text, bool bold, unsigned width)
{
    XLabel *label = row->createLabel(text, bold);
    label->setAlignmentRightV();
    label->setMinimumWidth(static_cast<int>(width));
    return label;
}

// The URL for the log: values of secret-looking keys (also "--token=...") hidden.
QString maskedUrl(const QString &url)
{
    // A key is a run of characters other than ; & ? = /, and a value runs up to the next ; or &.
    static const QRegularExpression pair(QStringLiteral("([^;&?=/]+)=([^;&]*)"));
    QString out;
    int last = 0;
    auto it = pair.globalMatch(url);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString key = m.captured(1);
        // Leading dashes are stripped only for the lookup, so "--token" is checked as "token"; the
        // dashes stay in the output.
        while (key.startsWith(QLatin1Char('-')))
            key.remove(0, 1);
        // Copies the text between pairs and the key unchanged; only the value is replaced.
        // Example: "x?--token=abc&y=1" keeps "x?--token=" and "&y=", and the values go through
        // maskedValue.
        out += url.mid(last, m.capturedStart(2) - last);
        out += secret::maskedValue(key, m.captured(2));
        last = m.capturedEnd(2);
    }
    out += url.mid(last);
    return out;
}

} // namespace

bool DiaStartProcess::replace_process(QWidget *parent, const XProgramStraight &program)
{
    // Checked while the GUI still stands: once the run has ended, a failing
    // exec call can only be said on the console.
    if (show_replace_failure(parent, program))
        return false;
    // As XProgramStraight::reStartProgram builds it, but left to the restart
    // step instead of replacing the process from inside the dialog. The exec
    // call searches no PATH, so a bare name goes as the path it was found at.
    CommandLine cmd = program.getCmd();
    QString path;
    QString reason;
    if (XProgramStraight::checkStartable(cmd.getProgram(), path, reason))
        cmd.setProgram(path);
    ArgsEnv args;
    args.fromCommandLine(cmd, false);
    args.fromRecord(program.getRecEnv());
    // Handed to Kernel before exit, so the restart step can find the arguments once the event loop
    // has ended.
    Kernel::moveArgsEnv(args);
    Kernel::setRebootProgram(true);
    // Only ends the event loop; the process keeps running until the restart step.
    QCoreApplication::exit(0);
    return true;
}

DiaStartProcess::DiaStartProcess(QWidget *parent) : XDialog(parent) {}

// Ends m_alive, so posted row removals wrapped by its guard do not run against a destroyed dialog.
DiaStartProcess::~DiaStartProcess() { m_alive.kill(); }

void DiaStartProcess::setupGui(const CommandLine &commandLine)
{
    XMainPanel *panel = createContentPanel(true);
    panel->setSpacing(2);

    XPanel *rowProgram = panel->createPanelHorizontal(false);
    rowProgram->setObjectName(QStringLiteral("Program:"));
    rowLabel(rowProgram, xt(QStringLiteral("Program:")), true, kLabelWidth);
    edProgram = rowProgram->createLineEdit(commandLine.getProgram(), true);

    XPanel *rowCommand = panel->createPanelHorizontal(false);
    rowCommand->setObjectName(QStringLiteral("Command:"));
    rowLabel(rowCommand, xt(QStringLiteral("Command:")), true, kLabelWidth);
    edCommand = rowCommand->createLineEdit(commandLine.getCommand(), true);

    m_parameterPanel = panel->createPanelVertical(false);
    m_parameterPanel->setSpacing(2);
    m_parameterPanel->setMargins(0, 0, 0, 0);
    m_parameterPanel->setSunken();
    XPanel *header = m_parameterPanel->createPanelHorizontal(false);
    rowLabel(header, xt(QStringLiteral("Parameter")), true, 0);
    header->createSpacer();
    XButton *add = header->createButtonImageIcon(
        XTools::icon_path(QStringLiteral("list-add.png")), QStringLiteral("add"), QSize(16, 16));
    add->setObjectName(QStringLiteral("addParameter"));
    *add += [this] { askNewParameter(); };
    // One editable row for each parameter parsed from the URL, in the order the command line holds
    // them.
    for (const CommandLineItem &item : commandLine.getItems())
        addParameterRow(item.key, item.value, kLabelWidth);

    XPanel *rowEnv = panel->createPanelHorizontal(false);
    rowEnv->setMargins(0, 0, 0, 0);
    rowEnv->setSunken();
    rowLabel(rowEnv, xt(QStringLiteral("Environment:")), true, kLabelWidth);
    edEnv = rowEnv->createLineEdit(QString(), true);

    panel->createSpacer();
    XPanel *buttons = panel->createPanelHorizontal(false);
    struct Answer
    {
        const char *text, *icon;
        int code;
    };
    // A null entry stands for a spacer, which pushes Cancel to the right.
    const Answer answers[] = {{"Replace Process", "ok-apply.png", ANSWER_REPLACE},
        {"Start new Process", "ok-apply.png", ANSWER_NEW}, {nullptr, nullptr, 0},
        {"Cancel", "dialog-cancel.png", ANSWER_CANCEL}};
    for (const Answer &a : answers) {
        if (a.text == nullptr) {
            buttons->createSpacer();
            continue;
        }
        XButton *b = buttons->createButtonIcon(
            xt(QString::fromLatin1(a.text)), XTools::icon_path(QString::fromLatin1(a.icon)));
        b->setObjectName(QString::fromLatin1(a.text));
        const int code = a.code;
        *b += [this, code] {
            // A program that cannot start keeps the dialog open for a better one.
            if (code == ANSWER_REPLACE && show_replace_failure(this, fromGUI()))
                return;
            // The code becomes the return value of exec() in start_or_restart_Process.
            done(code);
        };
    }
}

void DiaStartProcess::addParameterRow(const QString &name, const QString &value, unsigned labelWidth)
{
    XPanel *row = m_parameterPanel->createPanelHorizontal(false);
    // The parameter name is the object name of both the row and the edit; fromGUI reads the key
    // from the edit's object name.
    row->setObjectName(name);
    rowLabel(row, name, false, labelWidth);
    XLineEdit *edit = row->createLineEdit(value, true);
    edit->setObjectName(name);
    m_parameterFields.append(edit);
    XButton *remove = row->createButtonImageIcon(
        XTools::icon_path(QStringLiteral("list-remove.png")), QStringLiteral("remove"), QSize(16, 16));
    remove->setObjectName(QStringLiteral("remove_") + name);
    const QPointer<XPanel> rowPtr(row);
    // Posted so the button's own click handler finishes before its row goes;
    // dropped when the dialog is gone by then.
    *remove += [this, rowPtr, edit] {
        XTools::run_in_gui_thread(m_alive.guard([this, rowPtr, edit] {
            if (!rowPtr)
                return;
            // Removed from the list before the widget goes, so fromGUI never reads a deleted edit.
            m_parameterFields.removeAll(edit);
            m_parameterPanel->removeWidget(rowPtr, true);
        }),
            200);
    };
}

void DiaStartProcess::askNewParameter()
{
    const QString name = XBoxInput::get_text(
        this, xt(QStringLiteral("New Parameter")), QString(), xt(QStringLiteral("Parameter name:")));
    // An empty name, from Cancel or a blank entry, adds nothing.
    if (name.isEmpty())
        return;
    // findChild searches all descendants, so a name already used by any child rejects the new one;
    // the add button is called "addParameter" and each remove button "remove_" plus its parameter
    // name.
    if (m_parameterPanel->findChild<QWidget *>(name) != nullptr) {
        XBox::warn(this, xt(QStringLiteral("Error")), xt(QStringLiteral("name of Parameter ist not unique !")));
        return;
    }
    addParameterRow(name, QString(), kLabelWidth);
}

XProgramStraight DiaStartProcess::fromGUI() const
{
    if (edProgram == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "edProgram == NULL");
    if (edCommand == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "edCommand == NULL");
    if (edEnv == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "edEnv == NULL");
    CommandLine cmd;
    cmd.setProgram(edProgram->text());
    cmd.setCommand(edCommand->text());
    // Parameters are set in the order their rows were added.
    for (const XLineEdit *field : m_parameterFields)
        cmd.setString(field->objectName(), field->text());
    XRecord env;
    // Starts from the current process environment and then reads the text in edEnv.
    env.fromEnvironment();
    env.fromString(edEnv->text(), true, false);
    XProgramStraight program;
    program.setCmd(cmd);
    program.setRecEnv(env);
    return program;
}

bool DiaStartProcess::show_start_failure(QWidget *parent, const XProcess *process)
{
    // Only FailedToStart counts as a start failure; a null process or any other error returns
    // false.
    if (!process || process->error() != QProcess::FailedToStart)
        return false;
    XBox::warn(parent, xt(QStringLiteral("Start new Process")),
        xt(QStringLiteral("The program could not be started:")) + QLatin1Char('\n') + process->program()
            + QLatin1Char('\n') + process->errorString());
    return true;
}

bool DiaStartProcess::show_replace_failure(QWidget *parent, const XProgramStraight &program)
{
    const QString name = program.getCmd().getProgram();
    QString path;
    QString reason;
    // Succeeds when checkStartable finds the program; the resolved path and the reason are not
    // used then.
    if (XProgramStraight::checkStartable(name, path, reason))
        return false;
    logError("DiaStartProcess::show_replace_failure, cannot start '$': $", name, reason);
    XBox::warn(parent, xt(QStringLiteral("Replace Process")),
        xt(QStringLiteral("The program could not be started:")) + QLatin1Char('\n') + name + QLatin1Char('\n')
            + reason);
    return true;
}

XProcess *DiaStartProcess::start_or_restart_Process(QWidget *parent, XNode *nWin, const QString &strURL)
{
    // nWin is required; a sub-node named "Dialog" is taken from it for the dialog.
    QEL_CHECK_NULL(nWin);
    logDebug("DiaStartProcess::start_or_restart_Process, strURL <<<$>>>", maskedUrl(strURL));
    DiaStartProcess dialog(parent);
    dialog.setNodeWin(nWin->getCreateNode(QStringLiteral("Dialog")));
    CommandLine commandLine;
    if (!commandLine.fromURL(strURL))
        logWarn("DiaStartProcess::start_or_restart_Process, URL not understood <<<$>>>", maskedUrl(strURL));
    dialog.setupGui(commandLine);
    dialog.setBounds(50, 50, 700, 300);
    const int answer = dialog.exec();
    if (answer == ANSWER_REPLACE) {
        logDebug("DiaStartProcess::start_or_restart_Process, PROCESS_REPLACE");
        // Saved first: the run ends normally (configuration and stores written),
        // then the runtime's restart step replaces the process by this program.
        replace_process(parent, dialog.fromGUI());
        // Replacing never returns a process; the caller gets nullptr whether or not the
        // replacement was set up.
        return nullptr;
    }
    if (answer == ANSWER_NEW) {
        logDebug("DiaStartProcess::start_or_restart_Process, PROCESS_NEW");
        XProgramStraight program = dialog.fromGUI();
        // The only path that returns a process.
        return program.startProgram();
    }
    if (answer == ANSWER_CANCEL)
        logDebug("DiaStartProcess::start_or_restart_Process, PROCESS_CANCEL");
    // Cancel and any other result of exec(), such as closing the window, return nullptr.
    return nullptr;
}

} // namespace qel
