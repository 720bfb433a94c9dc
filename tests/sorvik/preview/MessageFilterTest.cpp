/*
 * Checks that the first XContainerPreviews set up with standard previews installs a Qt message
 * filter, and that a later container installs none. The filter drops image-library and
 * empty-filename warnings and lets other warnings through. The test body between isChild() and
 * return runs in a child process. The parent reruns this one test through runSelf and reads what
 * reached the child's standard error.
 */
#include "preview/XContainerPreviews.h"

#include "kit/ChildProcess.h"
#include "qel/ConsoleFilterQt.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

void markingHandler(QtMsgType, const QMessageLogContext &, const QString &text)
{
    std::fprintf(stderr, "MARK:%s\n", qPrintable(text));
}

// The filter replaces the process's Qt message handler, so the check runs in
// a process of its own and reads what reached its standard error.
TEST(MessageFilter, TheFirstContainerDropsImageNoiseAndALaterOneInstallsNothing)
{
    if (kit::isChild()) {
        ASSERT_FALSE(qel::ConsoleFilterQt::flagIni);
        {
            sorvik::XContainerPreviews first;
            first.addStandardPreviews();
            ASSERT_TRUE(qel::ConsoleFilterQt::flagIni);
            qWarning("libpng warning: iCCP: known incorrect sRGB profile");
            qWarning("QFile::open: No file name specified");
            qWarning("a plain warning");
            // This marking handler is installed after the first container. Seeing "MARK:" from the
            // second container's warning then shows that the second setup did not replace the
            // handler.
            qInstallMessageHandler(&markingHandler);
        }
        sorvik::XContainerPreviews second;
        second.addStandardPreviews();
        qWarning("after the second container");
        std::fflush(stderr);
        return;
    }
    const kit::ChildResult child =
        kit::runSelf(QStringLiteral("MessageFilter.TheFirstContainerDropsImageNoiseAndALaterOneInstallsNothing"));
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString() << child.err.toStdString();
    EXPECT_TRUE(child.err.contains("a plain warning\n")) << child.err.toStdString();
    EXPECT_FALSE(child.err.contains("libpng warning"));
    EXPECT_FALSE(child.err.contains("No file name specified"));
    EXPECT_TRUE(child.err.contains("MARK:after the second container\n"));
}

} // namespace
