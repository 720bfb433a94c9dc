/*
 * Builds an HTML table of the process environment for a dialog, with names sorted and values
 * passed through secret::maskedValue. Names from a fixed list are shown in bold. The dialog puts
 * the program and the command of the kernel's start parameters above the table and closes through
 * an OK row.
 */
#include "qel/vistra/DiaQelEnv.h"

#include "DialogOkRow.h"

#include "qel/Kernel.h"
#include "qel/SecretMask.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMainPanel.h"

#include <QStringList>

#include <algorithm>

namespace qel {

namespace {

QString cell(const QString &text, bool bold)
{
    // The text is HTML-escaped, so characters such as < or & in a name or value cannot break the
    // table.
    return QStringLiteral("<td style=\"font-size:12px;font-weight:%1;\">%2</td>")
        .arg(bold ? 800 : 400)
        .arg(text.toHtmlEscaped());
}

bool isHighlighted(const QString &name)
{
    static const QStringList names = {QStringLiteral("PATH"), QStringLiteral("QELPATH"), QStringLiteral("QELTESTING"),
        QStringLiteral("USERNAME"), QStringLiteral("QTDIR"), QStringLiteral("HOME"), QStringLiteral("HOMEPATH"),
        QStringLiteral("HOMEDRIVE")};
    return names.contains(name);
}

} // namespace

QString DiaQelEnv::environmentPage(const QProcessEnvironment &environment)
{
    QStringList names = environment.keys();
    // Sorted so that the rows appear in name order; an empty environment gives a table with no
    // rows.
    std::sort(names.begin(), names.end());
    QString page = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<html>\n<body>\n<table>");
    for (const QString &name : names) {
        const bool bold = isHighlighted(name);
        // Only the value is masked; the name is shown as it is.
        page += QStringLiteral("<tr>") + cell(name, bold) + cell(secret::maskedValue(name, environment.value(name)), bold) + QStringLiteral("</tr>");
    }
    page += QStringLiteral("</table></body>\n</html>\n");
    return page;
}

DiaQelEnv::DiaQelEnv(QWidget *parent) : XDialog(parent)
{
    XMainPanel *panel = createContentPanel(true);
    StartTestParameter parameter;
    // With no kernel, the fields show the values of a default-constructed StartTestParameter.
    if (Kernel *kernel = Kernel::kernel())
        parameter = kernel->getStartTestParameter();
    panel->createLabelLineEdit(QStringLiteral("path"), 100, parameter.program, true);
    panel->createLabelLineEdit(QStringLiteral("cmd"), 100, parameter.command, true);
    XBrowser *browser = panel->createBrowser(true);
    browser->setHtml(environmentPage(QProcessEnvironment::systemEnvironment()));
    dialogs::addOkRow(*this, panel);
}

void DiaQelEnv::show(QWidget *parent)
{
    DiaQelEnv viewer(parent);
    viewer.setTitle(QStringLiteral("Qelvane / Environment"));
    viewer.setMinimumSize(500, 680);
    viewer.exec();
}

} // namespace qel
