#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/AbstractWidgetContainer.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XGrowable.h"

#include <QSplitter>
#include <QString>

#include <functional>

namespace qel {

class XNode;
class XPanel;

// A splitter whose divider state is kept in a configuration node and whose
// first two children can be replaced and looked up by each other. GUI thread only.
class VISTRA_EXPORT XSplitter : public AbstractWidgetContainer, public QSplitter
{
public:
    // true gives Qt::Horizontal: the children side by side with a vertical
    // divider between them; false gives Qt::Vertical: the children stacked
    // with a horizontal divider.
    explicit XSplitter(bool horizontal);
    ~XSplitter() override;

    XSplitter *set_args(Qt::Orientation orientation, XGrowable growable);

    // Appends the widget as the next child; returns the splitter.
    QWidget *add_widget(QWidget *widget) override;
    XPanel *createPanelHorizontal();
    XPanel *createPanelVertical();
    // A new splitter, not added to this one.
    static XSplitter *createSplitter(bool horizontal);

    bool isEmpty() const { return count() == 0; }
    // Null when there are fewer children.
    QWidget *widget_first() const { return widget(0); }
    QWidget *widget_second() const { return widget(1); }
    // The other one of the first two children. Null, or a widget that is
    // neither of them, is a programming error that ends the process.
    QWidget *widget_the_other(QWidget *w) const;
    // Puts `widget` where `widgetOld` was; false (and an ERROR line) when
    // widgetOld is not a child. The old widget is detached, not deleted.
    bool replace(QWidget *widgetOld, QWidget *widget);

    // -1 until the divider moved for the first time.
    int deviderPos() const { return m_pos; }
    void moveDevider(int pos, int index);

    // The divider state in the child "XSplitter" named `name` of `node`,
    // attribute "splitState". A null node does nothing; restoring from a
    // missing node or from bytes the splitter refuses changes nothing.
    void stateToNode(XNode *node, QString name) const;
    void nodeToState(const XNode *node, QString name);

    // f sees each child; true stops the walk. Panels and splitters among the
    // children are walked one level deeper.
    virtual void walkWidgetHierarchy(unsigned depth, std::function<bool(QWidget *, unsigned)> f, unsigned maxDepth);
    virtual QString toString() const;

    // After the position has been stored: position and divider index.
    XEventListener<std::function<void(int, int)>> listenerMoved;

private:
    void onMoved(int pos, int index);

    int m_pos = -1;
};

} // namespace qel
