#include "find/FindThread.h"

#include "find/Sorvik.h"
#include "find/ThreadControllerFind.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XLineIndexControl.h"
#include "qel/XLineReaderDA.h"

#include <QFileInfo>

#include <memory>

namespace sorvik {


void FindThread::runCustom()
{
    if (!sorvik)
        nullPointerHandling(__FILE__, __LINE__, "sorvik == NULL");
    if (!controller)
        nullPointerHandling(__FILE__, __LINE__, "controller == NULL");
    const bool sized = sorvik->sizeFiles();
    // A stop cuts short the search of a file of many GiB, too, and a file's
    // bytes count into the progress as they are searched.
    qel::XLineIndexControl control;
    control.stop = &sorvik->stop_flag();
    control.progress = &stats.bytes;
    while (sized && !sorvik->is_stop_requested()) {
        std::int64_t knownSize = -1;
        const QFileInfo *file = sorvik->nextFile(knownSize);
        if (!file)
            break;
        contentFilter.seekHome();
        if (knownSize < 0 && !file->isFile()) {
            qel::logDebug("FindThread::runCustom, IS NOT A FILE <<<$>>>", file->absoluteFilePath());
            continue;
        }
        stats.files_total.fetch_add(1, std::memory_order_relaxed);
        if ((knownSize < 0 ? file->size() : knownSize) <= 0)
            continue;
        // The walk joins plain names to the absolute, clean root the window
        // gives, so such a path is its own absolute path, without the check
        // and the copy absoluteFilePath makes per file.
        const QString path = file->filePath().startsWith(QLatin1Char('/')) ? file->filePath() : file->absoluteFilePath();
        // Without the index: the query builds it only where one of its terms
        // occurs, with the same marks as over a fully indexed file.
        auto reader = std::make_unique<qel::XLineReaderDA>();
        if (!reader->openFile(path, 0x10000, false)) {
            qel::logError("FindThread::runCustom, problems with <<<$>>>", path);
            stats.unreadable.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        control.startFile(reader->getMemorySize());
        qel::find::XRamLayer layer = contentFilter.find(0, *reader, &control);
        contentFilter.seekHome();
        if (!layer.isComplete() && sorvik->is_stop_requested())
            break; // cut short: what it found is not the file's result
        control.finishFile();
        stats.lines.fetch_add(static_cast<std::int64_t>(reader->countLines()), std::memory_order_relaxed);
        if (!layer.isComplete())
            stats.unreadable.fetch_add(1, std::memory_order_relaxed);
        if (layer.isValid())
            controller->addResult(FileResult(std::move(layer), *file));
    }
    sorvik->countRunningThreads.fetch_sub(1);
}

} // namespace sorvik
