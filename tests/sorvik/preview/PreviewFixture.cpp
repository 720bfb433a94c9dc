/*
 * Builds, for each chooser test, a window with a tree view and a preview container side by side,
 * and binds a ContextPreviews chooser to both. The global configuration and the modifier state are
 * reset first, so each test starts from the same state. The helpers read back which preview type
 * the container shows and which types the chooser offers.
 */
#include "PreviewFixture.h"

#include "config/WinSorvikConfig.h"
#include "preview/AbstractPreviewDir.h"

#include "qel/vistra/XTools.h"

#include <QHBoxLayout>
#include <QTreeView>

namespace previewtest {

void ChooserTest::SetUp()
{
    kit::TempDirTest::SetUp();
    sorvik::gConfig = sorvik::WinSorvikConfig();
    qel::XTools::set_modifier(0);
    window = std::make_unique<QWidget>();
    auto *layout = new QHBoxLayout(window.get());
    owner = new QTreeView;
    layout->addWidget(owner);
    container = new sorvik::XContainerPreviews;
    container->addStandardPreviews();
    layout->addWidget(container, 1);
    chooser = std::make_unique<sorvik::ContextPreviews>(QStringLiteral("CONTEXT-TEST"));
    chooser->ini(owner, container);
}

void ChooserTest::TearDown()
{
    // The chooser goes before the window, because the window owns the tree view and the container
    // the chooser was bound to.
    chooser.reset();
    window.reset();
    qel::XTools::set_modifier(0);
}

QString ChooserTest::shownType() const
{
    QWidget *page = container->currentWidget();
    if (!page)
        return QString();
    if (qel::Preview *p = container->previewByWidget(page))
        return p->type();
    // previewByWidget never returns the folder preview, so its page is compared here directly; any
    // other page gives "?".
    sorvik::AbstractPreviewDir *dir = container->previewDirectory();
    return dir->widget_preview() == page ? dir->type() : QStringLiteral("?");
}

QStringList ChooserTest::candidateTypes() const
{
    QStringList out;
    for (const qel::Preview *p : chooser->candidates())
        out << p->type();
    return out;
}

} // namespace previewtest
