#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/ComboBoxData.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XGrowable.h"

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace qel {

class XLineEdit;

// The framework's combo box: Qt's signals and the return key of the editor go
// to listener lists; items come as texts or as text, data and tooltip; a
// history rule adds a text only once; selection by index or text can run
// without notifying anyone. GUI thread only.
class VISTRA_EXPORT XComboBox : public QComboBox
{
public:
    XComboBox();
    ~XComboBox() override;

    // Items only when the list is not empty (they replace the present ones).
    XComboBox *set_args(XGrowable growable, bool editable, const std::vector<QString> &items);

    // "-" appends a separator and nothing else; a non-empty tooltip goes on the new item.
    XComboBox *add(const QString &text, const QVariant &data, const QString &tooltip);
    XComboBox *add(const ComboBoxData &item);
    // Without append the items are cleared first.
    XComboBox *set_data(const std::vector<ComboBoxData> &items, bool append);
    XComboBox *set_data(const std::vector<QString> &items, bool append);
    // Appends the text as the last item unless an item matches it under the
    // flags; the current item stays.
    XComboBox *add_to_history(const QString &text, Qt::MatchFlags flags);

    // The shown text; empty (and an ERROR line) outside 0..count-1.
    QString item_at(int index) const;
    // The first index whose text equals `text`, else -1.
    int item_index(const QString &text) const;
    std::vector<QString> items() const;
    std::vector<QString> get_string_items() const;
    // False outside 0..count-1. Without notify no listener fires.
    bool item_index_select(int index, bool notify);
    using QComboBox::setCurrentIndex;
    XComboBox *setCurrentIndex(int index, bool notify);
    // The selected index, or -1 when no item has the text.
    int item_select(const QString &text, bool notify);
    bool item_remove(const QString &text);

    // Every call adds one function; a right click calls all, in the order added.
    XComboBox *appendContextMenu(std::function<void(XComboBox *)> f);

    // Qt's setEditable; with a line edit its return key fires
    // listenerReturnText with the text, then listenerReturnPressed.
    void setEditable(bool editable);
    // true: editable with a framework line edit whose return key fires
    // listenerReturnText (trimmed) and listenerReturnPressed and whose arrow
    // keys open the list; false: not editable, the editor is deleted.
    XComboBox *set_XLineEdit(bool on);
    XLineEdit *getXLineEdit() const;

    XEventListener<std::function<void()>> listenerReturnPressed;
    XEventListener<std::function<void(const QString &)>> listenerReturnText;
    XEventListener<std::function<void(int)>> listenerActivatedIndex;
    // Only for a non-empty text.
    XEventListener<std::function<void(const QString &)>> listenerActivatedText;
    XEventListener<std::function<void(int)>> listenerHighlightedIndex;
    XEventListener<std::function<void(const QString &)>> listenerHighlightedText;
    XEventListener<std::function<void(int)>> listenerCurrentIndex;
    XEventListener<std::function<void(const QString &)>> listenerCurrentIndexText;
    // Only for a non-empty text.
    XEventListener<std::function<void(const QString &)>> listenerCurrentText;
    XEventListener<std::function<void(const QString &)>> listenerEditText;

    // The open list keeps Return, Enter and Esc: they choose or close there
    // and never reach the window's shortcuts.
    void showPopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The Menu key reaches the combo (its editor hands the focus on to it);
    // an editor given a menu policy of its own gets the request under that
    // policy, so the key opens the menu the right button opens there.
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    QPointer<XLineEdit> m_xLineEdit;
};

} // namespace qel
