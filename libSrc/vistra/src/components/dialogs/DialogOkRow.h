#pragma once

#include "qel/vistra/XButton.h"
#include "qel/vistra/XDialog.h"
#include "qel/vistra/XPanel.h"

#include <QPointer>

namespace qel {
namespace dialogs {

// The centred "OK" row that closes the framework's simple viewers: the default
// button, accepting the dialog, with the focus once the dialog is shown.
inline XButton *addOkRow(XDialog &dialog, XPanel *panel)
{
    XPanel *row = panel->createPanelHorizontal(false);
    row->createSpacer();
    XButton *ok = row->createButtonIcon(QStringLiteral("OK"), QStringLiteral(":res/icons/ok-apply.png"));
    ok->setDefault(true);
    XDialog *target = &dialog;
    *ok += [target] { target->accept(); };
    row->createSpacer();
    const QPointer<XButton> focus(ok);
    dialog.listenerShown += [focus] {
        if (focus)
            focus->setFocus();
    };
    return ok;
}

} // namespace dialogs
} // namespace qel
