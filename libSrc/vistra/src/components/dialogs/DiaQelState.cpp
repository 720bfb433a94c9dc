#include "qel/vistra/DiaQelState.h"

#include "qel/ExitCodes.h"
#include "qel/xformat.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qel {

DiaQelState::DiaQelState(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Qel State"));
    auto *layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void DiaQelState::setInfos(const StartTestParameter &parameter, const QStringList &messages,
    const QStringList &errors, int result)
{
    QStringList lines;
    lines << xformat("program: $", parameter.program) << xformat("command: $", parameter.command);
    for (const CommandLineItem &item : parameter.items)
        lines << xformat("    --$ $", item.key, item.value);
    lines << QString() << xformat("result: $ - $", result, exitQelErrorCodeToString(result)) << QString();
    if (!errors.isEmpty())
        lines << QStringLiteral("errors:") << errors << QString();
    lines << QStringLiteral("messages:") << messages;
    m_report = lines.join(QLatin1Char('\n'));
    m_text->setPlainText(m_report);
}

QString DiaQelState::copyToClipboard() const
{
    return m_report;
}

} // namespace qel
