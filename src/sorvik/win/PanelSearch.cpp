/*
 * Builds and serves one search row. setup creates the controls once, in a fixed order: label,
 * pattern box, regular-expression button, colour label, scope box, hit count, then the clear and
 * search buttons. Most other methods use these controls without checking them, so setup must run
 * first. from_node and to_node move the colour and the pattern list between the controls and a
 * settings node, and keep the pattern being typed while the list is rebuilt. The pattern box's
 * context menu gets one extra entry that empties the history.
 */
#include "win/PanelSearch.h"

#include "config/WinSorvikConfig.h"
#include "win/WindowBase.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/find/XContentFilter.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QMenu>

#include <memory>

namespace sorvik {

namespace {

// Attribute and child names in the settings node; from_node and to_node must use the same ones.
const QString kColor = QStringLiteral("color");
const QString kSearchHistory = QStringLiteral("SearchHistory");
const QString kPattern = QStringLiteral("pattern");
// The size of the row's three image buttons.
const QSize kSearchIconSize(16, 16);

} // namespace

const QColor PanelSearch::COLOR_COUNT_DARK = QColor(0x1d, 0x21, 0x25);

// The row lays its controls out side by side, left to right.
PanelSearch::PanelSearch()
    : qel::XPanel(Qt::Horizontal)
{
}

PanelSearch::~PanelSearch() = default;

// Index 2 and every other value, negative ones included, give cyan.
QColor PanelSearch::default_color(int index)
{
    switch (index) {
    case 0:
        return QColor(Qt::green);
    case 1:
        return QColor(Qt::yellow);
    default:
        return QColor(Qt::cyan);
    }
}

void PanelSearch::setup(int index)
{
    // comboPattern is the first control setup creates, so a non-null one marks a row already
    // built. A second call only logs and leaves the row unchanged.
    if (comboPattern) {
        qel::logError("PanelSearch::setup, already set up");
        return;
    }
    setMargins(0, 5, 0, 5);
    m_index = index;
    // The label counts from 1, so layer 0 reads "Search(1)".
    createLabel(qel::xt(QStringLiteral("Search(%1)")).arg(index + 1));

    comboPattern = add(new qel::XComboBox(), true);
    comboPattern->set_XLineEdit(true);
    // The history rule decides what is kept, not Qt's insert on return.
    comboPattern->setInsertPolicy(QComboBox::NoInsert);
    comboPattern->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Starts with an empty pattern, not the first history item.
    comboPattern->setCurrentText(QString());
    if (QLineEdit *edit = comboPattern->lineEdit()) {
        // The line edit's own menu is replaced so on_pattern_menu can add the history entry to it.
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        // Where the request places it: the pointer, or the text cursor for the Menu key.
        QObject::connect(edit, &QWidget::customContextMenuRequested, edit,
            [this, edit](const QPoint &at) { on_pattern_menu(edit->mapToGlobal(at)); });
    }

    btRegEx = createButtonImageIcon(WindowBase::icon_path(QStringLiteral("brackets.svg")),
        qel::xt(QStringLiteral("Regular Expressions")), kSearchIconSize);
    btRegEx->setCheckable(true);
    // The button exists either way, so btRegEx is never null after setup; only its visibility
    // follows the configuration.
    btRegEx->setVisible(gConfig.flagRegEx);

    labelColor = createColorLabel(24);
    labelColor->setCol(default_color(index));

    // The values 0 to 2 are the scope numbers that set_content_filter selects from filter.scope.
    comboScope = add(new qel::XTypedComboBox<unsigned int>());
    comboScope->setToolTip(qel::xt(QStringLiteral("Scope")));
    comboScope->add_value(0, qel::xt(QStringLiteral("File")));
    comboScope->add_value(1, qel::xt(QStringLiteral("Paragraph")));
    comboScope->add_value(2, qel::xt(QStringLiteral("Sentence")));

    // Shows 0 until set_hit_count is called; the fixed width keeps the row from shifting as the
    // count grows.
    labelCount = createLabel(QStringLiteral("0"));
    labelCount->setFixedWidth(100);
    labelCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelCount->setAutoFillBackground(true);
    // The background is chosen once, from the style in force during setup.
    qel::XTools::setBackgroundColor(labelCount,
        qel::XTools::isQelStyleDark() ? COLOR_COUNT_DARK : QColor(Qt::lightGray));

    btClear = createButtonImageIcon(WindowBase::icon_path(QStringLiteral("delete.svg")), QString(), kSearchIconSize);
    btSearch = createButtonImageIcon(WindowBase::icon_path(QStringLiteral("find.svg")), QString(), kSearchIconSize);
}

void PanelSearch::on_pattern_menu(const QPoint &at)
{
    // The line edit is null if the box is not editable, and then no menu opens.
    QLineEdit *edit = comboPattern->lineEdit();
    if (!edit)
        return;
    // The menu is owned here and deleted when the function returns, after exec has shown it.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    menu->addSeparator();
    QAction *clear = menu->addAction(qel::xt(QStringLiteral("Delete History")));
    // The connection's context is comboPattern, so it goes away with the combo box.
    QObject::connect(clear, &QAction::triggered, comboPattern, [this]() {
        const QString text = comboPattern->currentText();
        comboPattern->clear();
        // The pattern being typed stays; only the list goes.
        comboPattern->setCurrentText(text);
    });
    qel::XNestedLoop::exec(*menu, at);
}

void PanelSearch::from_node(qel::XNode *nPanSearch)
{
    if (!nPanSearch)
        qel::nullPointerHandling(__FILE__, __LINE__, "nPanSearch == NULL");
    if (nPanSearch->hasAttribute(kColor))
        labelColor->setCol(QColor::fromRgb(QRgb(nPanSearch->getUInt(kColor, 0)) | 0xFF000000u));
    // getCreateNode adds the SearchHistory child when it is missing.
    const QStringList history = nPanSearch->getCreateNode(kSearchHistory)->get_string_array(kPattern);
    // Clearing the box would drop the typed pattern, so it is saved here and put back after the
    // list is refilled.
    const QString text = comboPattern->currentText();
    comboPattern->clear();
    for (const QString &item : history)
        comboPattern->addItem(item);
    comboPattern->setCurrentText(text);
}

void PanelSearch::to_node(qel::XNode *nPanSearch) const
{
    if (!nPanSearch)
        qel::nullPointerHandling(__FILE__, __LINE__, "nPanSearch == NULL");
    // Written as ARGB; from_node reads it back with the alpha forced to full.
    nPanSearch->setUInt(kColor, quint32(labelColor->color().rgba()));
    QStringList items;
    // The items are stored top to bottom, in the order the box shows them.
    for (int i = 0; i < comboPattern->count(); ++i)
        items << comboPattern->itemText(i);
    nPanSearch->getCreateNode(kSearchHistory)->set_string_array(kPattern, items);
}

void PanelSearch::set_content_filter(const qel::find::XContentFilter &filter)
{
    // Only the text, the scope and the switch are taken; the colour and the history stay as they
    // are.
    comboPattern->setCurrentText(filter.expression);
    comboScope->select(static_cast<unsigned int>(filter.scope));
    qel::logDebug("PanelSearch::set_content_filter, filter '$'", filter.toString());
    btRegEx->setChecked(filter.is_reg_ex());
}

void PanelSearch::add_to_history(const QString &text)
{
    // An empty text is never added to the history.
    if (text.isEmpty())
        return;
    // The typed pattern is saved and put back, so adding to the list does not change what the edit
    // shows.
    const QString current = comboPattern->currentText();
    comboPattern->add_to_history(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    comboPattern->setCurrentText(current);
}

void PanelSearch::set_hit_count(std::uint64_t count) { labelCount->setText(qel::format1000(std::int64_t(count))); }

// Returns an invalid QColor before setup has created the label.
QColor PanelSearch::color() const { return labelColor ? labelColor->color() : QColor(); }

// "pan#" plus the zero-based index, so the first row is "pan#0".
QString PanelSearch::toString() const { return QStringLiteral("pan#%1").arg(m_index); }

} // namespace sorvik
