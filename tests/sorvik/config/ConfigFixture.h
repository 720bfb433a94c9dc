#pragma once

#include "kit/TempDir.h"
#include "qel/CommandLine.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QDir>
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

namespace configtest {

// A translation table "GUI" with one "Message" per entry of (language, text) pairs.
inline qel::XNode *table(std::initializer_list<std::initializer_list<std::pair<const char *, const char *>>> messages)
{
    auto *root = new qel::XNode;
    root->setType(QStringLiteral("GUI"));
    for (const auto &message : messages) {
        qel::XNode *m = root->createNode(QStringLiteral("Message"));
        for (const auto &text : message)
            m->createNode(QString::fromUtf8(text.first))->setText(QString::fromUtf8(text.second));
    }
    return root;
}

// A configuration root "Qelvane"/"App" whose file lies in a temporary folder
// (so the configuration folder is that folder), installed as the program node;
// the interface language and the translation table in force are the test's
// and come back afterwards.
class ConfigFixture : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        m_command = std::make_unique<qel::CommandLine>(*qel::KernelGUI::kernelGui());
        m_root = std::make_unique<qel::Qelvane>();
        m_root->setFile(QDir(path()).filePath(QStringLiteral("sorvik.xml")));
        KernelAccess::install(m_root->createNode(QStringLiteral("App")));
        m_savedTable = qel::XTools::nGUI;
        m_savedLang = qel::XTools::lang;
        qel::XTools::nGUI = table({{{"en", "Hint"}, {"de", "Hinweis"}, {"ru", "Подсказка"}}});
        qel::XTools::lang = QStringLiteral("en");
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete qel::XTools::nGUI;
        qel::XTools::nGUI = m_savedTable;
        qel::XTools::lang = m_savedLang;
        KernelAccess::install(nullptr);
        static_cast<qel::CommandLine &>(*qel::KernelGUI::kernelGui()) = *m_command;
    }

    qel::Qelvane &root() { return *m_root; }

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

    std::unique_ptr<qel::CommandLine> m_command;
    std::unique_ptr<qel::Qelvane> m_root;
    qel::XNode *m_savedTable = nullptr;
    QString m_savedLang;
};

} // namespace configtest
