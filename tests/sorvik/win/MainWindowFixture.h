#pragma once

#include "config/WinSorvikConfig.h"
#include "kit/HangGuard.h"
#include "kit/TempDir.h"
#include "qel/CommandLine.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "win/WinDetails.h"
#include "win/WinSorvik.h"
#include "win/WinTray.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace wintest {

// The program's own language table while it lives; the table, its path and the
// language before it come back at its end. End it after the fixture's windows.
class ProgramLangTable
{
public:
    ProgramLangTable()
        : m_table(qel::XTools::nGUI)
        , m_path(qel::XTools::get_lang_path())
        , m_lang(qel::XTools::lang)
    {
        qel::XTools::nGUI = nullptr;
        qel::XTools::set_lang_path(QStringLiteral(":/sk/lang/lang.xml"));
    }
    ~ProgramLangTable()
    {
        delete qel::XTools::nGUI;
        qel::XTools::nGUI = m_table;
        qel::XTools::set_lang_path(m_path);
        qel::XTools::lang = m_lang;
    }
    ProgramLangTable(const ProgramLangTable &) = delete;
    ProgramLangTable &operator=(const ProgramLangTable &) = delete;

private:
    qel::XNode *m_table;
    QString m_path;
    QString m_lang;
};

// Main windows in-process on the program's node tree ("GUI"/"Window", "GUI"/"View")
// of their own, over a temporary folder; start folder and root folder off.
// Every main and details window is deleted after each test, and the
// configuration, the command line and the modifier record are restored.
class MainWindowFixture : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        m_config = sorvik::gConfig;
        sorvik::gConfig.flagUseStartFolder = false;
        sorvik::gConfig.flagUseRootFolder = false;
        m_root = std::make_unique<qel::Qelvane>();
        // The configuration's folder holds the caches (thumbnails): without a
        // file of its own it would be the working folder.
        m_root->setFile(path(QStringLiteral("qelvane.xml")));
        m_command = std::make_unique<qel::CommandLine>(*qel::KernelGUI::kernelGui());
        qel::KernelGUI::kernelGui()->setCommand(QStringLiteral("sorvik.main.test"));
        KernelAccess::install(m_root->createNode(QStringLiteral("App")));
        m_node = qel::KernelGUI::kernelGui()
                     ->getCreateNodeApplication()
                     ->getCreateNode(QStringLiteral("GUI"))
                     ->getCreateNode(QStringLiteral("Window"));
    }
    void TearDown() override
    {
        // Deleting a window deletes the windows it owns, so the list is held
        // through guards.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows) {
            if (w && (dynamic_cast<sorvik::WinSorvik *>(w.data()) || dynamic_cast<sorvik::WinDetails *>(w.data())))
                delete w.data();
        }
        sorvik::WinTray::delete_instance();
        KernelAccess::install(nullptr);
        static_cast<qel::CommandLine &>(*qel::KernelGUI::kernelGui()) = *m_command;
        qel::XTools::set_modifier(0);
        sorvik::gConfig = m_config;
    }

    // A main window set up as the program does, 900 x 500; shown and exposed on request.
    sorvik::WinSorvik *window(const QString &start = QString(), bool shown = true)
    {
        auto *win = new sorvik::WinSorvik();
        win->setup(*qel::KernelGUI::kernelGui(), m_node);
        win->setupTray();
        win->setUp(start);
        win->resize(900, 500);
        win->listenerFirstShown += [win](std::uint64_t) { win->setProperty(kFirstShown, true); };
        if (shown) {
            win->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
        }
        return win;
    }

    // The first appearance sets the stored switches; a test that sets its own
    // waits for it, or the first appearance would overwrite them.
    static constexpr const char *kFirstShown = "kitFirstShown";
    static bool waitFirstShown(QWidget *win)
    {
        return QTest::qWaitFor([win] { return win->property(kFirstShown).toBool(); }, kit::kHangGuardMs);
    }

    // Selects in the tree as a click would and waits until the window took it.
    static bool select(sorvik::WinSorvik *win, const QString &target)
    {
        win->treeView->selectFile(target, false);
        return waitCurrent(win, target);
    }
    static bool waitCurrent(sorvik::WinSorvik *win, const QString &target)
    {
        const QString absolute = QFileInfo(target).absoluteFilePath();
        return QTest::qWaitFor([&] { return win->current_file().absoluteFilePath() == absolute; }, kit::kHangGuardMs);
    }

    sorvik::WinSorvikConfig m_config;
    std::unique_ptr<qel::Qelvane> m_root;
    std::unique_ptr<qel::CommandLine> m_command;
    qel::XNode *m_node = nullptr;

private:
    // Reaches the protected program-node setter of the test's application object.
    struct KernelAccess : qel::KernelGUI
    {
        static void install(qel::XNode *node)
        {
            void (qel::KernelGUI::*setter)(qel::XNode *) = &KernelAccess::setNodeApp;
            (qel::KernelGUI::kernelGui()->*setter)(node);
        }
    };
};

} // namespace wintest
