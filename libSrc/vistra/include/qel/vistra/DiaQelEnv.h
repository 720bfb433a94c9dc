#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDialog.h"

#include <QProcessEnvironment>
#include <QString>

namespace qel {

// The environment viewer: the run's program and command, and a table of the
// process's environment sorted by name, with OK.
class VISTRA_EXPORT DiaQelEnv : public XDialog
{
public:
    explicit DiaQelEnv(QWidget *parent);

    static void show(QWidget *parent);
    // The page of the table; names and values are shown as text, never as markup.
    static QString environmentPage(const QProcessEnvironment &environment);

    QString qelType() const override { return QStringLiteral("DiaQelEnv"); }
};

} // namespace qel
