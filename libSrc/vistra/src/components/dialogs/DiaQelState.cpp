/*
 * Shows the start parameters of a run together with its log messages and errors, and can copy the
 * same content to the clipboard as plain text. setInfos builds the whole dialog from its
 * arguments: program, command and parameter fields, a list box for the messages and a red list box
 * for the errors, followed by Copy and OK. reportText builds the clipboard text in the same order,
 * with the separator line between sections. Each section for the items, messages or errors appears
 * only when that list is not empty.
 */
#include "qel/vistra/DiaQelState.h"

#include "qel/ExitCodes.h"
#include "qel/xformat.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XListBox.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>

namespace qel {

namespace {

// Used only in the copied text, between sections.
const QString separatorLine = QStringLiteral("--------------------------");

XListBox *linesBox(XPanel *panel, const QStringList &lines)
{
    XListBox *box = panel->createListBox();
    box->setFont(XTools::getMonoFont(12));
    box->addItems(lines);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Given stretch factor 1 only when the panel's layout is a QBoxLayout, so the list takes the
    // spare height.
    if (auto *boxLayout = dynamic_cast<QBoxLayout *>(panel->layout()))
        boxLayout->setStretchFactor(box, 1);
    return box;
}

} // namespace

// The dialog has no parent, and its content exists only after setInfos.
DiaQelState::DiaQelState() : XDialog(nullptr) {}

QString DiaQelState::errorTitle(int code)
{
    return xformat("Log Error Messages - Error Code:$ - $", code, exitQelErrorCodeToString(code));
}

void DiaQelState::setInfos(const StartTestParameter &parameter, const QStringList &messages,
    const QStringList &errors, int code)
{
    XMainPanel *panel = createContentPanel(true);
    panel->createLabelLineEdit(QStringLiteral("Program:"), 80, parameter.program, true)->setMinimumWidth(400);
    panel->createLabelLineEdit(QStringLiteral("Command:"), 80, parameter.command, true);
    if (!parameter.items.isEmpty()) {
        QString text;
        for (const CommandLineItem &item : parameter.items)
            text += QStringLiteral("--") + item.key + QLatin1Char(' ') + item.value + QLatin1Char(' ');
        panel->createLabelLineEdit(QStringLiteral("Parameter:"), 80, text, false);
    }
    if (!messages.isEmpty()) {
        panel->createLineHorizontal(2, Qt::darkGreen);
        panel->createLabel(QStringLiteral("Log Messages:"));
        linesBox(panel, messages);
    }
    if (!errors.isEmpty()) {
        panel->createLineHorizontal(2, Qt::darkGreen);
        XPanel *row = panel->createPanelHorizontal(false);
        row->setSpacing(0);
        row->setMargins(0, 0, 0, 0);
        row->createLabel(errorTitle(code));
        row->createSpacer();
        XListBox *box = linesBox(panel, errors);
        // Capped at 70 pixels, so the messages list keeps most of the height.
        box->setMaximumHeight(70);
        box->setStyleSheet(QStringLiteral(
            "QListWidget::item {background-color: #F78181;}QListWidget::item:selected {background-color: red;}"));
    }
    // With no lists shown, a spacer pushes the button row to the bottom.
    if (messages.isEmpty() && errors.isEmpty())
        panel->createSpacer();
    panel->createLineHorizontal(2, Qt::darkGreen);
    XPanel *row = panel->createPanelHorizontal(false);
    row->createSpacer();
    XButton *copy = row->createButtonIcon(QStringLiteral("Copy"), XTools::icon_path(QStringLiteral("clipboard.png")));
    *copy += [this, parameter, messages, errors, code] { copyToClipboard(parameter, messages, errors, code); };
    XButton *ok = row->createButtonIcon(QStringLiteral("OK"), XTools::icon_path(QStringLiteral("ok-apply.png")));
    *ok += [this] { accept(); };
    // The default button, so Enter closes the dialog.
    ok->setDefault(true);
    ok->setFocus();
}

QString DiaQelState::reportText(const StartTestParameter &parameter, const QStringList &messages,
    const QStringList &errors, int code)
{
    QStringList lines;
    lines << QStringLiteral("Program:") + parameter.program << QStringLiteral("Command:") + parameter.command;
    if (!parameter.items.isEmpty()) {
        lines << QStringLiteral("Parameter:");
        for (const CommandLineItem &item : parameter.items)
            lines << QStringLiteral("  --") + item.key + QLatin1Char(' ') + item.value;
    }
    if (!messages.isEmpty())
        lines << separatorLine << QStringLiteral("Log Messages:") << messages;
    if (!errors.isEmpty()) {
        lines << separatorLine
              << QStringLiteral("Log Error Messages - Error Code:") + QString::number(code) + QStringLiteral(" - ") +
                exitQelErrorCodeToString(code)
              << errors;
    }
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

void DiaQelState::copyToClipboard(const StartTestParameter &parameter, const QStringList &messages,
    const QStringList &errors, int code)
{
    QApplication::clipboard()->setText(reportText(parameter, messages, errors, code));
}

} // namespace qel
