// base.contexts: the program's named contexts, one a line, each with its
// description or, where it takes keys, an example of them. The runner of the
// library's contexts lists its own under the same name.

#include "qel/Logger.h"
#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"

#include <algorithm>
#include <vector>

namespace {

struct ContextKeys
{
    const char *context;
    const char *keys;
};

// The keys of the contexts that are registered without a description; each
// context logs the same example when a must-have key is missing.
const ContextKeys kKeys[] = {
    {"dirInfo", "--open /data/myData"},
    {"result_full_Window", "--open /data/myData --find hallo"},
    {"result_scan_Window", "--dir /data/myData [--sPattern *bla* --snPattern mist --flagTextFiles true]"},
    {"testThumbs", "--open /data/myData"},
    {"winLang", "--file /tmp/myLang.xml"},
    {"winProperties", "--file /data/myData/hello.jpg [--find Vector3]"},
    {"winView", "--file /data/myData/hello.jpg [--find Vector3 --stats true]"},
    {"stat", "--file /tmp/bla.txt --treat QChar|Word [--lineLenMax N --filterDelimiter T --wordLen N --show N]"},
    {"misc.dir_preview_simple", "[--openDir /tmp --select NAME]"},
    {"preview.ascii", "--file /tmp/bla.txt"},
    {"preview.dir", "--dir /tmp --hiddenFiles true"},
    {"preview.hex", "--file /tmp/bla.txt --flagMemory TRUE"},
    {"preview.stats", "--file /tmp/bla.txt"},
};

QString keysOf(const QString &context)
{
    for (const ContextKeys &row : kKeys) {
        if (context == QLatin1String(row.context))
            return QStringLiteral("keys: ") + QString::fromLatin1(row.keys);
    }
    return QString();
}

int listContexts(qel::KernelGUI &)
{
    const std::vector<qel::TestContext *> contexts = qel::TestContextAdder::getTestsByFilter(QStringLiteral("all"));
    int longest = 0;
    for (const qel::TestContext *context : contexts)
        longest = std::max(longest, int(context->key().size()));
    qel::Logger::printToCout(QStringLiteral("Contexts of sorvik (run one with: sorvik <context> [--key value ...]):"));
    for (const qel::TestContext *context : contexts) {
        QString about = context->description();
        if (about.isEmpty())
            about = keysOf(context->key());
        QString line = QStringLiteral("    ") + context->key();
        if (!about.isEmpty())
            line += QLatin1Char(' ') + QString(longest + 2 - int(context->key().size()), QLatin1Char('.'))
                + QLatin1Char(' ') + about;
        qel::Logger::printToCout(line);
    }
    qel::Logger::printToCout(QStringLiteral("%1 contexts").arg(contexts.size()));
    return 0;
}

const qel::TestGuiContextAdder listingContext(
    listContexts, QStringLiteral("base.contexts"), QStringLiteral("lists every registered context"));

} // namespace
