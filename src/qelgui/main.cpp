// qelgui: runs a registered context of the GUI library through the GUI runtime.
//
//   QELTESTING=X qelgui <context> [--closeAfterMs N] [--key value ...]
//   qelgui                          lists the registered contexts
//   qelgui --HELP                   the runtime's help box
//   --lang de|en|ru                 the language of the texts (else the configuration's)

#include "qel/vistra/KernelGUI.h"
#include "qel/Logger.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/XCloseAfter.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XRuntime.h"
#include "qel/vistra/XTools.h"

#include <QSurfaceFormat>

namespace {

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
    // The OpenGL views use the fixed-function pipeline: a 2.1 compatibility
    // context, chosen before the application object exists.
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    qel::KernelGUIConfig::extraInitialization = qel::XCloseAfter::install;
    qel::KernelGUIConfig::lang_ini = loadTexts;
    return qel::XRuntime::runStandard(argc, argv, envp, QStringLiteral("qelvane"), QStringLiteral("vistra.contexts"));
}
