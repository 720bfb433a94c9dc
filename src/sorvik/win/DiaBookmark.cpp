/*
 * Builds the bookmark dialog: setup keeps the bookmark's title and path, then lays out a name row,
 * a read-only path row and the OK and Cancel buttons. OK stores the trimmed name and accepts, so
 * get_bookmark gives the new title only after OK and the title passed to setup otherwise.
 */
#include "win/DiaBookmark.h"

#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <QIcon>

namespace sorvik {

namespace {

const int kLabelWidth = 120;

// Each row is its own horizontal panel whose label is at least kLabelWidth wide, so the Name and
// Path fields start at the same x.
qel::XLineEdit *labelledField(qel::XPanel *content, const QString &label, const QString &text)
{
    qel::XPanel *row = content->createPanelHorizontal(false);
    row->createLabel(qel::xt(label))->setMinimumWidth(kLabelWidth);
    return row->createLineEdit(text, true);
}

} // namespace

QString DiaBookmark::button_icon(bool ok)
{
    // Under the dark style with ok true the path is ":/res/icons/dark/apply-ok.svg"; under the
    // light style the "dark/" part is empty.
    return QStringLiteral(":/res/icons/") + (qel::XTools::isQelStyleDark() ? QStringLiteral("dark/") : QString())
        + (ok ? QStringLiteral("apply-ok.svg") : QStringLiteral("apply-cancel.svg"));
}

DiaBookmark::DiaBookmark(QWidget *parent)
    : qel::XDialog(parent)
{
}

DiaBookmark::~DiaBookmark() = default;

void DiaBookmark::setup(const Bookmarks::Bookmark &bookmark)
{
    m_title = bookmark.title;
    m_path = bookmark.path;
    qel::XMainPanel *content = createContentPanel(true);
    m_editName = labelledField(content, QStringLiteral("Name"), m_title);
    m_editPath = labelledField(content, QStringLiteral("Path"), m_path);
    m_editPath->setReadOnly(true);
    m_editPath->setMinimumWidth(600);

    qel::XPanel *buttons = content->createPanelHorizontal(false);
    *buttons->createButton(QIcon(button_icon(true)), qel::xt(QStringLiteral("OK"))) +=
        [this]() { on_ok(); };
    *buttons->createButton(QIcon(button_icon(false)), qel::xt(QStringLiteral("Cancel"))) +=
        [this]() { reject(); };
    buttons->createSpacer();
}

void DiaBookmark::on_ok()
{
    m_title = m_editName->text().trimmed();
    accept();
}

} // namespace sorvik
