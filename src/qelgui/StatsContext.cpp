// vistra.stats: the statistics window over a few dozen timing slots of every
// type from the GUI thread and from workers, one of them still running, with
// the demonstration buttons shown.
//   --fps   frames per second in place of the durations

#include "qel/QelTime.h"
#include "qel/XTimeSlot.h"
#include "qel/XTimeStats.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XStatsWindow.h"

#include <QTimer>

#include <memory>
#include <thread>

namespace {

using Slot = qel::XTimeSlot_Impl::SLOT;

void timed(const QString &name, Slot::SLOT_TYPE type, std::uint64_t ms, const QString &end = QString())
{
    qel::XTimeSlot slot = qel::XTimeStats::start_slot(name);
    qel::xSleep(ms);
    slot->setSlotType(type);
    if (!end.isEmpty())
        slot->setMessageEnd(end);
}

int stats(qel::KernelGUI &kernel)
{
    qel::XTimeStats::atomicFlagEnabled.store(true);
    qel::XStatsWindow::atomicFlagDebug.store(true);
    timed(QStringLiteral("read configuration"), Slot::READ, 3, QStringLiteral("12 nodes"));
    timed(QStringLiteral("parse language table"), Slot::PARSE, 2);
    timed(QStringLiteral("build main window"), Slot::GUI, 5);
    std::thread worker([] {
        timed(QStringLiteral("scan /usr/include"), Slot::READ, 8, QStringLiteral("1 204 files"));
        timed(QStringLiteral("checksum"), Slot::CALC, 4);
        timed(QStringLiteral("write index"), Slot::WRITE, 6, QStringLiteral("2.1 MB"));
        timed(QStringLiteral("convert thumbnails"), Slot::CONVERT, 3);
    });
    worker.join();
    for (int i = 0; i < 6; ++i)
        timed(QStringLiteral("paint frame %1").arg(i), Slot::OPENGL, 1 + static_cast<std::uint64_t>(i % 3));
    timed(QStringLiteral("idle"), Slot::SLEEP, 10);
    // Still running while the window shows.
    static std::unique_ptr<qel::XTimeSlot> running;
    running = std::make_unique<qel::XTimeSlot>(qel::XTimeStats::start_slot(QStringLiteral("search in progress")));

    qel::XStatsWindow::set_show(true);
    qel::XStatsWindow *window = qel::XStatsWindow::getWin();
    if (!window)
        return 1;
    window->setWindowTitle(QStringLiteral("vistra.stats"));
    if (kernel.hasKey(QStringLiteral("fps")))
        window->getFPS()->setChecked(true);
    window->refresh();
    const int code = kernel.exec();
    running.reset();
    return code;
}

const qel::TestGuiContextAdder statsContext(
    stats, QStringLiteral("vistra.stats"), QStringLiteral("the statistics window over demonstration slots; --fps"));

} // namespace
