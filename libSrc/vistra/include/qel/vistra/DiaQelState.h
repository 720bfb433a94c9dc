#pragma once

#include "qel/Kernel.h"
#include "qel/vistra/VistraExport.h"

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

namespace qel {

// The end-of-run report: the run's parameters, its result and the messages
// the logger kept, with OK.
class VISTRA_EXPORT DiaQelState : public QDialog
{
public:
    explicit DiaQelState(QWidget *parent = nullptr);
    void setInfos(const StartTestParameter &parameter, const QStringList &messages, const QStringList &errors,
        int result);
    // The report as text (what the dialog shows).
    QString copyToClipboard() const;

private:
    QPlainTextEdit *m_text = nullptr;
    QString m_report;
};

} // namespace qel
