// qelgui: runs a registered context of the GUI library through the GUI runtime.
//
//   QELTESTING=X qelgui <context> [--closeAfterMs N] [--key value ...]
//   qelgui                          lists the registered contexts
//   qelgui --HELP                   the runtime's help box
//   --lang de|en|ru                 the language of the texts (else the configuration's)

#include "qel/vistra/KernelGUI.h"
#include "qel/Logger.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XRuntime.h"
#include "qel/vistra/XTools.h"

#include <QTimer>
#include <QWidget>

namespace {

// With --closeAfterMs N every window and box of the run is closed N ms after
// it shows, so demonstration contexts end on their own (tests, screenshots).
bool closeAfter(qel::KernelGUI &kernel)
{
    const int ms = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    if (ms <= 0)
        return true;
    auto *timer = new QTimer(&kernel);
    QObject::connect(timer, &QTimer::timeout, []() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->close();
            return;
        }
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->close();
        }
    });
    timer->start(ms);
    return true;
}

// The runner's own table ":/lang/lang.xml"; the language from --lang, else the configuration.
bool loadTexts(qel::KernelGUI &kernel)
{
    qel::XTools::lang_ini(false);
    QString language = QStringLiteral("en");
    if (auto *root = dynamic_cast<qel::Qelvane *>(kernel.getNodeRoot()))
        language = root->get_lang();
    language = kernel.getString(QStringLiteral("lang"), language);
    if (!qel::XTools::set_lang(language))
        qel::logWarn("qelgui, no texts in '$', English shown", language);
    return true;
}

} // namespace

int main(int argc, char **argv, char **envp)
{
    qel::KernelGUIConfig::extraInitialization = closeAfter;
    qel::KernelGUIConfig::lang_ini = loadTexts;
    return qel::XRuntime::runStandard(argc, argv, envp, QStringLiteral("qelvane"), QStringLiteral("vistra.contexts"));
}
