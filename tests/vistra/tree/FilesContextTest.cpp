// The folder tree's demonstration context, run in-process on the test's kernel.
#include "kit/HangGuard.h"
#include "kit/TempDir.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/RunContext.h"
#include "kit/gui/UserInput.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/vistra/XTreeViewFiles.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using FilesContext = kit::TempDirTest;

// The current row's place on the screen as a menu shows: the listing may
// still move the rows while the menu is up.
class CurrentRowAtTheMenu : public QObject
{
public:
    explicit CurrentRowAtTheMenu(qel::XTreeViewFiles *tree) : m_tree(tree) { qApp->installEventFilter(this); }
    ~CurrentRowAtTheMenu() override { qApp->removeEventFilter(this); }
    QRect place;
    QString name;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<QMenu *>(watched)) {
            const QModelIndex current = m_tree->currentIndex();
            const QRect row = m_tree->visualRect(current);
            place = QRect(m_tree->viewport()->mapToGlobal(row.topLeft()), row.size());
            name = current.data().toString();
        }
        return false;
    }

private:
    qel::XTreeViewFiles *m_tree;
};

// A click on a row and then the Menu key, sent to the window, open the
// row's menu just below it, wherever the pointer is, as the right button
// opens it at the pointer.
TEST_F(FilesContext, TheMenuKeyOpensTheMenuUnderTheClickedRow)
{
    writeFile("b/inner.txt", "x");
    writeFile("c.txt", "c");
    ProgramNodeScope scope;
    const int code = kit::runContext(QStringLiteral("vistra.files --dir ") + path(), [](QWidget &window) {
        auto *tree = window.findChild<qel::XTreeViewFiles *>();
        ASSERT_NE(tree, nullptr);
        // The folder given becomes current once the tree has listed it.
        ASSERT_TRUE(QTest::qWaitFor([tree] {
            const QModelIndex current = tree->currentIndex();
            return current.isValid() && tree->viewport()->rect().contains(tree->visualRect(current));
        }, kit::kHangGuardMs));
        // The rows move while the listing comes in: the row is taken in the
        // same turn of the event loop as the click.
        kit::activeTop(tree);
        const QString clicked = tree->currentIndex().data().toString();
        kit::clickAsUser(tree->viewport(), tree->visualRect(tree->currentIndex()).center());
        ASSERT_EQ(QApplication::focusWidget(), tree);
        QCursor::setPos(window.mapToGlobal(QPoint(window.width() - 2, window.height() - 2)));
        QStringList texts;
        QRect menuAt;
        const CurrentRowAtTheMenu current(tree);
        {
            const kit::PopupDriver driver([&](QMenu &menu) {
                menuAt = menu.geometry();
                for (QAction *a : menu.actions())
                    texts << a->text();
            });
            kit::menuKeyToWindow(tree);
            ASSERT_TRUE(driver.seen());
        }
        EXPECT_EQ(current.name, clicked);
        const QRect place = current.place;
        EXPECT_EQ(texts, QStringList({"Show in file manager", "Open"}));
        EXPECT_TRUE(menuAt.left() >= place.left() && menuAt.left() <= place.right()
            && menuAt.adjusted(0, -1, 0, 1).intersects(place))
            << "the menu at " << menuAt.x() << "," << menuAt.y() << ", away from the row at " << place.x() << ","
            << place.y();
    });
    EXPECT_EQ(code, 0);
}

} // namespace
