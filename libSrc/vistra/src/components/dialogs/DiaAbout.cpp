#include "qel/vistra/DiaAbout.h"

#include <QMessageBox>

namespace qel {

void DiaAbout::show(QWidget *parent, const QString &page, const QString &title, const QString &label)
{
    QMessageBox::information(parent, title, label.isEmpty() ? page : label + QLatin1Char('\n') + page);
}

} // namespace qel
