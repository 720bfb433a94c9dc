#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMouseDelta.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSplitPanelEvent.h"

#include <QColor>

#include <functional>
#include <vector>

namespace qel {

class SplitLayout;
class Splitter;

// Two widgets side by side (vertical flag true) or one above the other,
// divided by a bar the user drags; the bar's place is a percentage of the
// panel kept within the limits, and every drag step is reported through
// listenerSplit. Children in layout order: first widget, bar, second widget.
// GUI thread only.
class VISTRA_EXPORT XPanelOldSplit : public XPanel
{
public:
    explicit XPanelOldSplit(bool vertical = true);
    ~XPanelOldSplit() override;

    void setWidgets(QWidget *qw1, QWidget *qw2, float percent);
    void setWidget1(QWidget *qw);
    void setWidget2(QWidget *qw);
    QWidget *getWidget1();
    const QWidget *getWidget1() const;
    QWidget *getWidget2() const;
    bool isWidget1(QWidget *qw) const;
    bool isWidget2(QWidget *qw) const;
    QWidget *getWidgetOpposite(QWidget *qw);
    const QWidget *getWidgetOpposite(const QWidget *qw) const;
    int countComponents() const;

    int getDimDevider() const;
    float getPercentDevider() const;
    // Clamped to the limits.
    void setPercentDevider(float percent);
    // The limits belong to the panel and are handed to each bar it makes, so
    // they may be set before the widgets are.
    float getPercentMin() const { return m_percentMin; }
    float getPercentMax() const { return m_percentMax; }
    void setPercentMin(float percent);
    void setPercentMax(float percent);
    bool isFlagVert() const;
    void setFlagVert(bool vert);
    void swapWidgets();
    void setColorSplitter(const QColor &colour) { m_colSplitter = colour; }
    void setColorHighlightSplitter(const QColor &colour) { m_colHighlight = colour; }
    QColor colorSplitter() const { return m_colSplitter; }
    QColor colorHighlightSplitter() const { return m_colHighlight; }
    // Deletes both widgets and the bar.
    void removeAll();
    // qw1 takes the place of qw2, which is detached.
    virtual bool replaceWidget(QWidget *qw1, QWidget *qw2);
    // qw2 takes the place of qw1, which is detached.
    bool widgetReplace(QWidget *qw1, QWidget *qw2);
    int widgetsFromLayout(std::vector<QWidget *> &widgets);
    // After one widget left the panel: the other becomes the only one and the bar goes.
    void checkSplitterLogic();

    // Places the children again at once.
    void relayout();
    Splitter *getSplitter() const { return splitter; }
    SplitLayout *getSplitLayout() const { return layoutSplit; }
    XMouseDelta &mouseDelta() { return m_delta; }

    QString type_as_string() const override { return QStringLiteral("XPanelSplit"); }
    QString toString() const override { return QStringLiteral("XPanelSplit"); }

    // Puts a split panel in the place of `current` in its parent, `current`
    // first and `newWidget` second; null when that cannot be done.
    static XPanelOldSplit *split(QWidget *current, QWidget *newWidget, bool vertical);
    // Takes `w` out of its split panel, whose other widget takes the split
    // panel's place; returns that widget (null otherwise).
    static QWidget *removeComponent(QWidget *w, bool deleteWidget);

    XEventListener<std::function<void(XSplitPanelEvent)>> listenerSplit;

private:
    Splitter *newSplitter();
    // `to` takes the place of `from` in the parent's layout, split panels included.
    static void replaceInParent(QWidget *parent, QWidget *from, QWidget *to);

    SplitLayout *layoutSplit;
    Splitter *splitter = nullptr;
    XMouseDelta m_delta;
    QColor m_colSplitter;
    QColor m_colHighlight;
    float m_percentMin = 5.0f;
    float m_percentMax = 95.0f;
};

} // namespace qel
