#pragma once

#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"

#include <QDir>

#include <memory>

// Reaches the protected program-node setter of the test's application object.
struct KernelAccess : qel::KernelGUI
{
    static void install(qel::XNode *node)
    {
        void (qel::KernelGUI::*setter)(qel::XNode *) = &KernelAccess::setNodeApp;
        (qel::KernelGUI::kernelGui()->*setter)(node);
    }
};

// A configuration tree "Qelvane"/"App" installed as the program node for the
// life of the object; the command line and the node are restored afterwards.
class ProgramNodeScope
{
public:
    explicit ProgramNodeScope(const QString &context = QString())
        : m_saved(*qel::KernelGUI::kernelGui())
        , m_root(new qel::Qelvane)
    {
        // The configuration's folder holds the caches (thumbnails) and the
        // user's copies: without a file of its own it would be the working
        // folder, not the test's home.
        m_root->setFile(QDir::home().filePath(QStringLiteral("qelvane.xml")));
        app = m_root->createNode(QStringLiteral("App"));
        KernelAccess::install(app);
        if (!context.isEmpty())
            qel::KernelGUI::kernelGui()->setCommand(context);
    }
    // A root's first child (made when missing) as the program node; null clears it.
    static void installRoot(qel::XNode *root)
    {
        if (!root) {
            KernelAccess::install(nullptr);
            return;
        }
        KernelAccess::install(root->hasChildren() ? root->nodeAt(0) : root->createNode(QStringLiteral("App")));
    }
    ~ProgramNodeScope()
    {
        KernelAccess::install(nullptr);
        static_cast<qel::CommandLine &>(*qel::KernelGUI::kernelGui()) = m_saved;
    }
    ProgramNodeScope(const ProgramNodeScope &) = delete;
    ProgramNodeScope &operator=(const ProgramNodeScope &) = delete;

    qel::XNode *app = nullptr;

private:
    qel::CommandLine m_saved;
    std::unique_ptr<qel::Qelvane> m_root;
};
