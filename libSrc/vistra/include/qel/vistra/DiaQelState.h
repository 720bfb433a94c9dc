#pragma once

#include "qel/Kernel.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDialog.h"

#include <QStringList>

namespace qel {

// The end-of-run report: program, command, parameters, the log lines and the
// error lines with the exit code, with Copy and OK.
class VISTRA_EXPORT DiaQelState : public XDialog
{
public:
    DiaQelState();
    // Fills the dialog; call once.
    void setInfos(const StartTestParameter &parameter, const QStringList &messages, const QStringList &errors,
        int code);
    // What Copy puts on the clipboard, one line feed after every line.
    static QString reportText(const StartTestParameter &parameter, const QStringList &messages,
        const QStringList &errors, int code);
    static QString errorTitle(int code);

    QString qelType() const override { return QStringLiteral("DiaQelState"); }

protected:
    void copyToClipboard(const StartTestParameter &parameter, const QStringList &messages, const QStringList &errors,
        int code);
};

} // namespace qel
