// The guarded one-call file choosers set their dialog up as QFileDialog's own
// one-call functions do, and give back the path the user accepted.
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"

#include "qel/vistra/XFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row per chooser: the file mode, accept mode and dirs-only option its dialog must show, the
// path run must give back, and run itself, which opens the chooser under test with the given
// parent and title.
struct ChooserCase
{
    const char *name;
    QFileDialog::FileMode mode;
    QFileDialog::AcceptMode acceptMode;
    bool dirsOnly;
    // The text typed into the dialog's name field before it is accepted.
    QString typed;
    QString expected;
    std::function<QString(QWidget *parent, const QString &title)> run;
};

struct Seen
{
    bool up = false;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool dirsOnly = false;
    bool widgetDialog = false;
    QString title;
    QString folder;
    QStringList filters;
    QString startName;
};

TEST(XFileDialogSetup, ChoosersKeepTheirSetupAndGiveTheAcceptedPath)
{
    // The temporary folder holds one real file, a.xml, so the open case can type its full path and
    // have it accepted; the inner scope closes the file before any dialog comes up.
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("a.xml"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString filter = QStringLiteral("XML (*.xml)");
    const std::vector<ChooserCase> cases = {
        {"file to open", QFileDialog::ExistingFile, QFileDialog::AcceptOpen, false, existing, existing,
            [&](QWidget *parent, const QString &title) {
                return qel::XFileDialog::getOpenFileName(
                    parent, title, dir.path(), filter, QFileDialog::DontUseNativeDialog);
            }},
        // A start path naming a file: its folder is shown and its name offered.
        {"file to save", QFileDialog::AnyFile, QFileDialog::AcceptSave, false, QString(),
            dir.filePath(QStringLiteral("new.xml")),
            [&](QWidget *parent, const QString &title) {
                return qel::XFileDialog::getSaveFileName(
                    parent, title, dir.filePath(QStringLiteral("new.xml")), filter, QFileDialog::DontUseNativeDialog);
            }},
        {"folder", QFileDialog::Directory, QFileDialog::AcceptOpen, true, QString(), dir.path(),
            [&](QWidget *parent, const QString &title) {
                return qel::XFileDialog::getExistingDirectory(
                    parent, title, dir.path(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
            }},
    };
    // One parent widget serves all three cases; it is never shown.
    QWidget parent;
    for (const ChooserCase &c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        QTimer poll;
        // The chooser blocks in its own modal loop, so the dialog is read from this timer: every 5
        // ms it looks for a modal QFileDialog, stops itself once one is found, records its setup,
        // types the case's text if any, and queues accept so it runs after this slot returns,
        // inside the dialog's loop.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            poll.stop();
            seen.up = true;
            seen.mode = d->fileMode();
            seen.acceptMode = d->acceptMode();
            seen.dirsOnly = d->testOption(QFileDialog::ShowDirsOnly);
            seen.widgetDialog = d->testOption(QFileDialog::DontUseNativeDialog);
            seen.title = d->windowTitle();
            seen.folder = d->directory().absolutePath();
            seen.filters = d->nameFilters();
            // The name field is found only in the widget dialog that DontUseNativeDialog asks for;
            // for the save case it should already hold new.xml, taken from the start path.
            auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (edit) {
                seen.startName = edit->text();
                if (!c.typed.isEmpty())
                    edit->setText(c.typed);
            }
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        poll.start(5);
        // If the poll never accepts, this single shot closes whatever modal widget is up after
        // kit::kHangGuardMs, so run returns and the checks below report the failure instead of the
        // test hanging.
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, [] {
            if (QWidget *up = QApplication::activeModalWidget())
                up->close();
        });
        hang.start(kit::kHangGuardMs);
        const QString title = QString::fromLatin1(c.name);
        const QString chosen = c.run(&parent, title);
        // This assert ends the case here, because without a dialog every field of seen keeps its
        // default and the checks below would say nothing true.
        ASSERT_TRUE(seen.up) << "no file dialog came up";
        EXPECT_EQ(seen.mode, c.mode);
        EXPECT_EQ(seen.acceptMode, c.acceptMode);
        EXPECT_EQ(seen.dirsOnly, c.dirsOnly);
        EXPECT_TRUE(seen.widgetDialog) << "the options were dropped";
        EXPECT_EQ(seen.title, title);
        // Both sides are made absolute, so the form dir.path() comes in does not matter.
        EXPECT_EQ(seen.folder, QDir(dir.path()).absolutePath());
        // The folder case passes no filter, so filters are checked only for the two file cases.
        if (c.mode != QFileDialog::Directory)
            EXPECT_EQ(seen.filters, QStringList(filter));
        if (c.acceptMode == QFileDialog::AcceptSave)
            EXPECT_EQ(seen.startName, QStringLiteral("new.xml"));
        EXPECT_EQ(chosen, c.expected);
    }
}

} // namespace
