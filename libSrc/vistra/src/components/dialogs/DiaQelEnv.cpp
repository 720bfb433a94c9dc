#include "qel/vistra/DiaQelEnv.h"

#include <QMessageBox>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>

namespace qel {

QString DiaQelEnv::namesText()
{
    QStringList names = QProcessEnvironment::systemEnvironment().keys();
    std::sort(names.begin(), names.end());
    return names.join(QLatin1Char('\n'));
}

void DiaQelEnv::show(QWidget *parent)
{
    QMessageBox::information(parent, QStringLiteral("Qelvane / Environment"), namesText());
}

} // namespace qel
