/*
 * Registers four test contexts. Two are GUI windows for running and editing program records, one
 * round-trips random program records through a compressed file, and one round-trips a sample tree
 * through memory. The GUI contexts first point XAppRunner's global output and failure listeners at
 * the main window's static handlers, then open their window and hand control to kernel.execute().
 * "apps.edit" gives the editor a copy of the stored program list and saves the store when the
 * kernel is about to quit. The round-trip tests compare what was written with what was read: one
 * by MD5 sums, the other by dumping both trees.
 */
#include "testing/basic/ProgramContexts.h"

#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XAppRunner.h"
#include "data/XType_App.h"
#include "testing/AppsMenuDemo.h"
#include "testing/basic/apps/WinRunProgram.h"
#include "win/PanelProgram.h"
#include "win/WinEditorApps.h"
#include "win/WinSorvik.h"

#include "qel/ExitCodes.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/MD5.h"
#include "qel/MersenneTwister.h"
#include "qel/TestContextAdder.h"
#include "qel/XMem.h"
#include "qel/XMemoryWrapper.h"
#include "qel/XNode.h"
#include "qel/XTypeSupporter.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XTools.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>

namespace testSorvik {

namespace {

// Passed as the countdown to every exitApp call in write_read_programs.
const int kExitCountdownSeconds = 3;
// The loop below fills exactly this many records, so changing the value changes the written file
// and its MD5.
const int kPrograms = 334;

// An in-house script of a developer's folder; neither the script nor the icon
// need exist: "exec" then shows the launcher's error path.
sorvik::XApp sample_app()
{
    // The folder comes from the home directory (a home of /home/x gives /home/x/devel/tools). It
    // is reused for the path, the working folder and the PYTHONPATH entry.
    const QString folder = QDir::homePath() + QStringLiteral("/devel/tools");
    sorvik::XApp app{sorvik::XApp::Empty{}};
    app.set_name(QStringLiteral("sync_photos"));
    app.set_title(QStringLiteral("Sync photos (sync_photos.py)"));
    app.set_path(folder + QStringLiteral("/sync_photos.py"));
    app.set_workingDir(folder);
    app.set_iconPath(QStringLiteral("/usr/share/icons/Adwaita/48x48/legacy/utilities-terminal.png"));
    app.set_arguments(QStringLiteral("a b c"));
    app.set_toolTip(QStringLiteral("Alles Quatsch"));
    app.set_enviro(QStringLiteral("--WETTER sonnig --YEAR 2026 --PYTHONPATH ") + folder + QStringLiteral("/lib"));
    app.set_flagTerminal(true);
    app.set_flagTermWinOpen(false);
    return app;
}

// Each call advances the generator's state, so the order of calls in the loop below decides which
// names and paths come out.
QString randomLetters(qel::MersenneTwister &random, std::uint64_t count)
{
    return QString::fromLatin1(random.randString(count));
}

} // namespace

int test_apps_run(qel::KernelGUI &kernel)
{
    qel::XTools::hideQelShowState();
    qel::Logger::setLogLevelSimple(5);
    // As in the application: output reaches an active main window, or is
    // dropped; a failure is said over the active window.
    sorvik::XAppRunner::listenerOutput = [](const QString &text) { sorvik::WinSorvik::on_program_output(text); };
    sorvik::XAppRunner::listenerFailure = [](const QString &title, const QString &text) {
        sorvik::WinSorvik::on_program_failure(title, text);
    };
    // The window lives on the stack until execute() returns, so it outlives the whole event loop.
    WinRunProgram window;
    window.setTestingStandard(kernel, true, QString(), true, QString());
    window.setup();
    // The record from sample_app() is handed over after setup(), the order this code keeps before
    // using panel.
    window.panel->set_app(sample_app());
    window.setBounds(50, 50, 800, 500);
    window.show();
    return kernel.execute();
}

int test_apps_edit(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("menu"));
    // With --menu the whole context becomes the menu demo. It returns before any listener is set
    // or the store is loaded.
    if (kernel.hasKey(QStringLiteral("menu")))
        return sorvik::apps_menu_demo(kernel);

    qel::XTools::hideQelShowState();
    qel::Logger::setLogLevelSimple(5);
    // Test/Execute reports as the program's runs do: a failure in a box over
    // the active window.
    sorvik::XAppRunner::listenerOutput = [](const QString &text) { sorvik::WinSorvik::on_program_output(text); };
    sorvik::XAppRunner::listenerFailure
        = [](const QString &title, const QString &text) { sorvik::WinSorvik::on_program_failure(title, text); };
    // Get-or-create, so the first run on a configuration gives the editor an empty "WinPrograms"
    // node.
    qel::XNode *node = kernel.getCreateNodeTest()->getCreateNode(QStringLiteral("WinPrograms"));
    const sorvik::XType_App &supporter = sorvik::XType_App::instance();

    // Runs before load(). Its return value is not used.
    sorvik::XAppManager::ini_file_path();
    // A list that does not load was kept aside first: the quit's save writes
    // the defaults next to it, never over its bytes.
    if (!sorvik::XAppManager::load())
        sorvik::XAppManager::set_defaults();

    // The editor receives this copy, not the store. The quit handler saves the store's own
    // content.
    const qel::XTree copy = sorvik::XAppManager::get_copy();
    copy.show(supporter, 0, QString(), false, -1);
    auto *editor = new sorvik::WinEditorApps();
    editor->setup(node, copy);
    editor->setBounds(50, 50, 800, 500);
    editor->show();

    // The store logs why a save did not happen.
    kernel.listenerAboutToQuit += []() { sorvik::XAppManager::save(); };
    return kernel.execute();
}

bool write_read_programs()
{
    const sorvik::XType_App &supporter = sorvik::XType_App::instance();
    // A default-constructed generator starts in the same state on every run, so each run writes
    // the same names and paths.
    qel::MersenneTwister random;
    qel::XTree tree;
    tree.set<float>(QStringLiteral("acceleration"), 9.81f);
    tree.setString(QStringLiteral("color"), QStringLiteral("green"));
    // createAppArray makes kPrograms records under "programs". elementObject(i) is cast to XApp
    // because that array holds app records.
    qel::XTreeArray &programs = sorvik::XType_App::createAppArray(tree[QStringLiteral("programs")], kPrograms);
    for (int i = 0; i < kPrograms; ++i) {
        auto *app = static_cast<sorvik::XApp *>(programs.elementObject(std::uint64_t(i)));
        app->set_name(randomLetters(random, 10));
        app->set_path(QStringLiteral("/tmp/progris/") + randomLetters(random, 10));
    }
    // The sum is taken over the tree in memory before saving. Comparing it with the reloaded
    // tree's sum therefore checks save and load together.
    const qel::MD5 written = tree.calc_MD5(supporter);

    // A folder of our own: a fixed name in the shared temporary folder could
    // be a planted link that sends the write elsewhere.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/sorvik-prog-XXXXXX"));
    // Without a private folder nothing is written, and the process ends here.
    if (!dir.isValid()) {
        qel::logInfo("write_read_programs, no private folder below '$': $", QDir::tempPath(), dir.errorString());
        qel::exitApp(QStringLiteral("cannot write tree"), kExitCountdownSeconds);
    }
    const QString file = dir.filePath(QStringLiteral("somPrograms-launchers.bin"));
    if (!tree.save_as_compressed_file(file, supporter)) {
        dir.remove(); // exitApp does not return: no destructor removes it
        qel::exitApp(QStringLiteral("cannot write tree"), kExitCountdownSeconds);
    }
    qel::logDebug("--------------------------");
    qel::XTree back;
    if (!back.load_from_compressed_file(file, supporter)) {
        // Same reason as above: the folder is removed by hand before the process ends.
        dir.remove();
        qel::exitApp(QStringLiteral("cannot read tree"), kExitCountdownSeconds);
    }
    // Equal sums mean the reloaded tree hashes the same under XType_App. A mismatch logs an error
    // and returns false, while test_prog returns 0 either way.
    if (back.calc_MD5(supporter) == written) {
        qel::logDebug("MD5 sums are equal");
        return true;
    }
    qel::logError("MD5 sums are NOT equal");
    return false;
}

int test_prog(qel::Kernel &)
{
    qel::XTools::hideQelShowState();
    qel::Logger::setLogLevelSimple(5);
    write_read_programs();
    return 0;
}

qel::XTree sample_tree()
{
    qel::XTree tree;
    tree.setString(QStringLiteral("wetter"), QStringLiteral("gut"));
    tree.set<float>(QStringLiteral("temperatur"), 24.75f);
    qel::XTree bike;
    bike.setString(QStringLiteral("bicylce"), QStringLiteral("Gazelle"));
    bike.set<std::int32_t>(QStringLiteral("frame_size"), 56);
    bike.setString(QStringLiteral("color"), QStringLiteral("white"));
    // The subtree is moved into "bike", so the local bike is not used after this line.
    tree.moveTree(QStringLiteral("bike"), std::move(bike));
    qel::logDebug("");
    // sampleNumbers is 5,888,888, so this int32 array takes 23,555,552 bytes.
    qel::XTreeArray &numbers = tree[QStringLiteral("numbers")].createArray<std::int32_t>(sampleNumbers);
    // getArray returns untyped storage. The cast matches the int32 element type the array was
    // created with.
    auto *values = static_cast<std::int32_t *>(numbers.getArray());
    for (std::uint64_t i = 0; i < sampleNumbers; ++i)
        values[i] = static_cast<std::int32_t>(i * 100);
    return tree;
}

int test_xtree_writeReadTree2(qel::Kernel &)
{
    const qel::XTypeSupporter &standard = qel::XTypeSupporter::basicTypes();
    qel::XMem block;
    {
        const qel::XTree tree = sample_tree();
        tree.show(standard, 0, QString(), false, -1);
        qel::logDebug("ramInfo:$", tree.createRamInfo(standard, true).toString(false));
        block = tree.createMem(standard);
    }
    // The wrapper presents the block as a QIODevice, the form readFromDevice takes.
    qel::XMemoryWrapper device(block, QIODevice::ReadWrite);
    qel::XTree back;
    // A failed read is only logged, and whatever back holds is still shown below.
    if (!back.readFromDevice(&device, standard))
        qel::logError("xtree.writeReadTree2, the tree does not read back from memory");
    qel::logDebug("-");
    back.show(standard, 0, QString(), false, -1);
    qel::logDebug("ramInfo:$", back.createRamInfo(standard, true).toString(false));
    return 0;
}

namespace {

// "apps.run" and "apps.edit" register as GUI contexts. "xtree.writeReadTree2" goes through the
// plain TestContextAdder as a KernelFunction.
const qel::TestGuiContextAdder appsRunContext(test_apps_run, QStringLiteral("apps.run"));
const qel::TestContextAdder writeReadTree2Context(qel::TestContext::KernelFunction(test_xtree_writeReadTree2),
    QStringLiteral("xtree.writeReadTree2"), QString(), false);
const qel::TestGuiContextAdder appsEditContext(test_apps_edit, QStringLiteral("apps.edit"));
// test_prog takes a Kernel&, and this lambda passes the KernelGUI to it, so the GUI adder can
// register it under "prog".
const qel::TestGuiContextAdder progContext([](qel::KernelGUI &kernel) { return test_prog(kernel); },
    QStringLiteral("prog"));

} // namespace

} // namespace testSorvik
