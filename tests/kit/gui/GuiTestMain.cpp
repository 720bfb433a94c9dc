#include "kit/ChildProcess.h"
#include "kit/SkipReport.h"
#include "kit/gui/HeldInput.h"
#include "kit/gui/TestScope.h"
#include "qel/vistra/KernelGUI.h"

#include <QFont>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace {

// Mesa's DRI driver keeps blocks it makes once per process (on some
// processors, a table of the CPU topology) in its own globals and is unloaded
// when Qt closes the X display, before the leak check at exit: its globals are
// then gone, and the blocks read as leaks of an unknown module. Keeping every
// loaded driver mapped keeps those globals among the leak check's roots, so
// only a block that nothing holds is reported.
void keepGraphicsDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            const char *name = info->dlpi_name;
            if (name && std::strstr(name, "/dri/") && std::strstr(name, "_dri.so"))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace

// The main of every GUI test executable: a KernelGUI is the application object,
// the home, data, configuration and cache folders are a temporary folder, and the font set is the
// project's (DejaVu only) with DejaVu Sans 10 pt as application font, so text
// measures the same everywhere. Every test ends with no button, modifier, grab
// or popup held (HeldInput) and none of its pollers left (TestScope), so a
// program runs whole as it runs test by test.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists every executable before a run; the kernel and fonts would
    // only add a second of start-up to each listing.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // A test's child (kit::runSelf, or a death test's run) makes its folder
    // inside the parent's home: a child that the code under test ends with
    // exit() or abort() leaves it behind, and the parent's removal then takes
    // it along.
    const bool child = kit::isChild() || !::testing::GTEST_FLAG(internal_run_death_test).empty();
    const std::unique_ptr<QTemporaryDir> made(child && !qEnvironmentVariableIsEmpty("HOME")
            ? new QTemporaryDir(QFile::decodeName(qgetenv("HOME")) + QStringLiteral("/child-XXXXXX"))
            : new QTemporaryDir());
    const QTemporaryDir &home = *made;
    if (!home.isValid()) {
        std::fprintf(stderr, "GUI test main: no temporary folder for HOME\n");
        return 1;
    }
    // Every XDG folder too: a caller's own would win over the home, and Mesa
    // takes its shader cache's home from the password database, not HOME.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/.cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", QEL_FONTCONFIG_FILE);

    qel::KernelGUI app(argc, argv, environ, false);

    QFont font(QStringLiteral("DejaVu Sans"), 10);
    QApplication::setFont(font);
    const QFontInfo resolved(QApplication::font());
    if (resolved.family() != QLatin1String("DejaVu Sans")) {
        std::fprintf(stderr,
            "GUI test main: the font 'DejaVu Sans' does not resolve (got '%s'); install fonts-dejavu-core "
            "and point FONTCONFIG_FILE at the project's fonts.conf\n",
            qPrintable(resolved.family()));
        return 1;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new kit::HeldInput());
    ::testing::UnitTest::GetInstance()->listeners().Append(new kit::TestScope());
    const int rc = kit::SkipReport::runAllTests();
    keepGraphicsDriversLoaded();
    return rc;
}
