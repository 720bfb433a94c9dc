// sorvik.bookmarks: the bookmark editor ("Edit Bookmarks", 800 x 600) on
// sample bookmarks of a few folders and files made for the run (the
// search-history editor is "dia.editHist"). The samples live in a temporary
// folder, so OK never touches the user's bookmarks.
//
//   QELTESTING=X sorvik sorvik.bookmarks [--closeAfterMs N]

#include "data/Bookmarks.h"
#include "qel/Logger.h"
#include "qel/XTree.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XTools.h"
#include "win/DiaEditBookmarks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace sorvik {

namespace {

// Makes the folders and files first, then writes the bookmarks that point at them into the shared
// tree that the dialog reads.
void sampleBookmarks(const QDir &dir)
{
    dir.mkpath(QStringLiteral("Projekte/Übersicht"));
    dir.mkpath(QStringLiteral("Документы"));
    // fromUtf8 keeps the Cyrillic names intact. The last entry lies in the folder made just above,
    // so the mkpath calls must come first. A failed open is skipped, and its bookmark still points
    // at the missing path.
    for (const char *name : {"notes.txt", "report.pdf", "photo.png", "Документы/план.md"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write("sample\n");
    }
    // Each pair is a shown name and an absolute path under `dir`; the last pair is the sample
    // folder itself.
    const Bookmarks::BookmarkList samples{
        {QStringLiteral("Projects overview"), dir.filePath(QStringLiteral("Projekte/Übersicht"))},
        {QStringLiteral("Документы"), dir.filePath(QStringLiteral("Документы"))},
        {QStringLiteral("Plan"), dir.filePath(QStringLiteral("Документы/план.md"))},
        {QStringLiteral("Notes"), dir.filePath(QStringLiteral("notes.txt"))},
        {QStringLiteral("Quarterly report"), dir.filePath(QStringLiteral("report.pdf"))},
        {QStringLiteral("Holiday photo"), dir.filePath(QStringLiteral("photo.png"))},
        {QStringLiteral("Sample root"), dir.path()},
    };
    // Replaces the contents of Bookmarks::tree() with the samples.
    Bookmarks::to_tree(Bookmarks::tree(), samples);
}

int bookmarks(qel::KernelGUI &kernel)
{
    // The timer is set before exec(), so it fires inside the dialog's modal loop and closes
    // whatever modal widget is active then; if none is active, nothing happens.
    kernel.addOptionalKeys(QStringLiteral("closeAfterMs"));
    const int closeAfterMs = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    if (closeAfterMs > 0) {
        QTimer::singleShot(closeAfterMs, []() {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
    }

    // The folder and every sample in it are removed when `temp` goes out of scope at each return.
    QTemporaryDir temp;
    if (!temp.isValid()) {
        qel::logError("sorvik.bookmarks, no temporary folder");
        return 4;
    }
    // The path is set before the samples and the dialog, so any saving of bookmarks during the run
    // goes to the temporary file.
    Bookmarks::set_file_path(QDir(temp.path()).filePath(QStringLiteral("sorvik-bookmarks.bin")));
    sampleBookmarks(QDir(temp.path()));

    DiaEditBookmarks dialog;
    dialog.setTitle(qel::xt(QStringLiteral("Edit Bookmarks")));
    dialog.setup();
    dialog.setBounds(50, 50, 800, 600);
    dialog.exec();
    // Both are reset before `temp` deletes the folder, so later code sees neither the samples nor
    // a path into a removed folder.
    Bookmarks::set_file_path(QString());
    Bookmarks::tree().clear();
    return 0;
}

const qel::TestGuiContextAdder bookmarksContext(bookmarks, QStringLiteral("sorvik.bookmarks"),
    QStringLiteral("The bookmark editor on sample bookmarks"));

} // namespace

} // namespace sorvik
