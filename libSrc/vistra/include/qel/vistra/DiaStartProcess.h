#pragma once

#include "qel/CommandLine.h"
#include "qel/XLivenessToken.h"
#include "qel/XProgramStraight.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDialog.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace qel {

class XLineEdit;
class XNode;
class XPanel;
class XProcess;

// Edits a command line (program, command, named parameters, extra
// environment) and starts it as a child process. Children get argument lists
// and environment pairs, never a shell text.
class VISTRA_EXPORT DiaStartProcess : public XDialog
{
public:
    enum ANSWER { ANSWER_CANCEL = 0, ANSWER_REPLACE = 100, ANSWER_NEW = 200 };

    explicit DiaStartProcess(QWidget *parent);
    ~DiaStartProcess() override;

    QString qelType() const override { return QStringLiteral("DiaStartProcess"); }

    void setupGui(const CommandLine &commandLine);
    // The command line of the fields and the process environment overlaid by
    // the "key=value;..." text of the environment field.
    XProgramStraight fromGUI() const;

    // Shows the dialog modally for the URL. A new process is returned (also
    // one that failed to start, the failure logged); replace, cancel and a
    // closed window return null.
    static XProcess *start_or_restart_Process(QWidget *parent, XNode *nWin, const QString &strURL);

    // A process that failed to start is said in a warning box over the
    // parent, with the system's reason; true when the box was shown.
    static bool show_start_failure(QWidget *parent, const XProcess *process);

    // A program that cannot be started (XProgramStraight::checkStartable) is
    // said in the same warning box over the parent, titled "Replace Process";
    // true when the box was shown.
    static bool show_replace_failure(QWidget *parent, const XProgramStraight &program);

    // "Replace Process": the program (its PATH lookup done) becomes the
    // arguments and environment the kernel restarts with, the restart is
    // asked for and the event loop ends with 0. The end-of-run save thus comes
    // first; the runtime's usual restart step then replaces the process by
    // the program. A program that cannot be started is said over the parent
    // instead and nothing ends: false.
    static bool replace_process(QWidget *parent, const XProgramStraight &program);

private:
    void addParameterRow(const QString &name, const QString &value, unsigned labelWidth);
    void askNewParameter();

    XLineEdit *edProgram = nullptr;
    XLineEdit *edCommand = nullptr;
    XLineEdit *edEnv = nullptr;
    QList<XLineEdit *> m_parameterFields;
    XPanel *m_parameterPanel = nullptr;
    XLivenessToken m_alive;
};

} // namespace qel
