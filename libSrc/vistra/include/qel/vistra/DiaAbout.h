#pragma once

#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDialog.h"

#include <QString>

namespace qel {

class XBrowser;
class XMainPanel;

// The about box: a frameless page that stays on top, with an optional label
// line below it and, while atomicFlagCloseButton is set, an OK button.
class VISTRA_EXPORT DiaAbout : public XDialog
{
public:
    DiaAbout(QWidget *parent, const QString &label);

    // Builds the box with the page and the title and runs it modally.
    static void show(QWidget *parent, const QString &page, const QString &title, const QString &label);

    XBrowser *browser() const { return m_browser; }
    QString qelType() const override { return QStringLiteral("DiaAbout"); }

    // New about boxes get an OK button while this is set.
    static XAtomic<bool> atomicFlagCloseButton;

private:
    XMainPanel *m_panel = nullptr;
    XBrowser *m_browser = nullptr;
};

} // namespace qel
