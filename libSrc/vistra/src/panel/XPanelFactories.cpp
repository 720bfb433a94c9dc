// The factory operations of XPanel: one framework widget each, configured and
// added in the order observers of listenerChanged rely on.

#include "qel/vistra/FlowLayout.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XListBox.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XProgressBar.h"
#include "qel/vistra/XRadioButton.h"
#include "qel/vistra/XSlider.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTextEdit.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XWidget2D.h"

#include <QBoxLayout>
#include <QFont>

namespace qel {

namespace {

// An empty tooltip leaves the widget's tooltip untouched; the same pointer is returned so calls
// chain into add.
template <typename T>
T *withTooltip(T *w, const QString &tooltip)
{
    if (!tooltip.isEmpty())
        w->setToolTip(tooltip);
    return w;
}

// Weight 75, the bold of the framework's labels.
void makeBold(QWidget *w)
{
    QFont font = w->font();
    font.setWeight(75);
    w->setFont(font);
}

} // namespace

// The bool argument is unused; the browser is always added growable.
XBrowser *XPanel::createBrowser(bool) { return add(new XBrowser(), true); }

XButton *XPanel::createButton(const QIcon &icon, const QString &text, const QString &tooltip)
{
    auto *button = new XButton();
    button->setIcon(icon);
    // An empty text leaves the button icon-only.
    if (!text.isEmpty())
        button->setText(text);
    return add(withTooltip(button, tooltip), false);
}

XButton *XPanel::createButton(const QString &text, const QString &tooltip)
{
    return add(withTooltip(new XButton(text), tooltip), false);
}

XButton *XPanel::createButtonGrowable(const QString &text, const QString &tooltip)
{
    return add(withTooltip(new XButton(text), tooltip), true);
}

XButton *XPanel::createButtonIcon(const QString &text, const QString &iconPath, const QString &tooltip)
{
    auto *button = withTooltip(new XButton(text), tooltip);
    // The icon is always sized 16x16.
    button->setImageIcon(iconPath, QSize(16, 16));
    return add(button, false);
}

XButton *XPanel::createButtonImageIcon(const QString &imagePath, const QString &tooltip, const QSize &size)
{
    auto *button = new XButton();
    button->setImageIcon(imagePath, size);
    return add(withTooltip(button, tooltip), false);
}

XCheckBox *XPanel::createCheckBox(const QString &text, bool checked, const QString &tooltip)
{
    auto *box = new XCheckBox(text);
    box->setChecked(checked);
    return add(withTooltip(box, tooltip), false);
}

XColorLabel *XPanel::createColorLabel(unsigned width)
{
    auto *label = create<XColorLabel>();
    label->setSizePolicy(growableSizePolicy());
    // A width of 0 keeps the label's own width.
    if (width != 0)
        label->setWidth(width);
    return label;
}

XComboBox *XPanel::createComboBox(const QString &tooltip)
{
    return add(withTooltip(new XComboBox(), tooltip), false);
}

XLabel *XPanel::createLabel(const QString &text, bool bold)
{
    auto *label = new XLabel(text);
    if (bold)
        makeBold(label);
    return add(label, false);
}

XLabel *XPanel::createLabelBold(const QString &text) { return createLabel(text, true); }

XLabel *XPanel::createLabelGrowable(const QString &text, bool bold)
{
    auto *label = new XLabel(text);
    if (bold)
        makeBold(label);
    return add(label, true);
}

XLineEdit *XPanel::createLabelLineEdit(const QString &labelText, unsigned labelWidth, const QString &text, bool readOnly)
{
    // Builds a nested horizontal row inside this panel; the label and edit go into the row, and
    // only the edit is returned, so the row is reachable through its parent.
    XPanel *row = createPanelHorizontal(false);
    XLabel *label = row->add(new XLabel(labelText), false);
    // A minimum width, so labels of equal labelWidth line up across rows while longer text can
    // still widen them.
    label->setMinimumWidth(static_cast<int>(labelWidth));
    XLineEdit *edit = row->createLineEdit(text, false);
    edit->setReadOnly(readOnly);
    return edit;
}

XLabel *XPanel::createLabelPixmap(const QString &imagePath, const QSize &size)
{
    // The label is added before the pixmap is set.
    XLabel *label = add(new XLabel(), false);
    label->setPixMap(imagePath, size);
    return label;
}

XPanel *XPanel::createLine(bool vertical, unsigned thickness, const QColor &colour)
{
    // An empty label capped in one dimension draws as a line; this panel, not the label, is
    // returned for chaining.
    XLabel *line = add(new XLabel(), false);
    if (vertical)
        line->setMaximumWidth(static_cast<int>(thickness));
    else
        line->setMaximumHeight(static_cast<int>(thickness));
    XTools::setBackgroundColor(line, colour);
    return this;
}

XLineEdit *XPanel::createLineEdit(const QString &text, bool growable) { return add(new XLineEdit(text), growable); }

XPanel *XPanel::createLineHorizontal(unsigned thickness, Qt::GlobalColor colour)
{
    XLabel *line = add(new XLabel(), false);
    line->setMaximumHeight(static_cast<int>(thickness));
    line->setBackground(colour);
    return this;
}

XPanel *XPanel::createLineVertical(unsigned thickness, Qt::GlobalColor colour)
{
    XLabel *line = add(new XLabel(), false);
    line->setMaximumWidth(static_cast<int>(thickness));
    line->setBackground(colour);
    return this;
}

XListBox *XPanel::createListBox(const QString &tooltip) { return add(withTooltip(new XListBox(), tooltip), false); }

XPanel *XPanel::createPanelFlow(bool growable)
{
    auto *panel = new XPanel();
    // The flow layout is installed before the panel is added, so it is never added without one.
    panel->installLayout(new FlowLayout(-1, -1, -1));
    return add(panel, growable);
}

XPanel *XPanel::createPanelHorizontal(bool growable) { return add(new XPanel(Qt::Horizontal), growable); }

XPanel *XPanel::createPanelVertical(bool growable) { return add(new XPanel(Qt::Vertical), growable); }

XPanel *XPanel::createPanelSub()
{
    // Only a vertical box here makes the subpanel vertical; horizontal, flow, grid or missing
    // layouts all give a horizontal one.
    auto *panel = new XPanel(dynamic_cast<QVBoxLayout *>(lay) != nullptr ? Qt::Vertical : Qt::Horizontal);
    // Zero margins so the nested contents line up with this panel's own.
    panel->lay->setContentsMargins(0, 0, 0, 0);
    return add(panel, false);
}

XPanelTypeEditors *XPanel::createPanelTypeEditors(bool vertical, bool growable, const QMargins &margins)
{
    auto *form = new XPanelTypeEditors(vertical);
    // QMARGINS_INVALID keeps the form's default margins.
    if (margins != QMARGINS_INVALID)
        form->layout()->setContentsMargins(margins);
    return add(form, growable);
}

XPanelTypeEditors *XPanel::createPanelTypeEditorsHorz(const QMargins &margins)
{
    return createPanelTypeEditors(false, false, margins);
}

XPanelTypeEditors *XPanel::createPanelTypeEditorsVert(const QMargins &margins)
{
    return createPanelTypeEditors(true, false, margins);
}

XProgressBar *XPanel::createProgressBar(int minimum, int maximum, int value, Qt::Orientation orientation)
{
    return add(new XProgressBar(minimum, maximum, value, orientation), false);
}

XRadioButton *XPanel::createRadioButton(const QString &text, bool nameFromText, const QString &tooltip)
{
    auto *radio = new XRadioButton(text);
    // Not auto-exclusive, so radio buttons sharing a parent do not uncheck each other; grouping is
    // left to the caller.
    radio->setAutoExclusive(false);
    // Naming after the text lets containsName and hasChild find the button.
    if (nameFromText)
        radio->setObjectName(text);
    return add(withTooltip(radio, tooltip), false);
}

XSlider *XPanel::createSliderHorizontal(int minimum, int maximum, int value)
{
    auto *slider = create<XSlider>();
    slider->set_args(Qt::Horizontal, minimum, maximum, value);
    return slider;
}

XSlider *XPanel::createSliderVertical(int minimum, int maximum, int value)
{
    // The vertical slider is configured fully before it is added.
    auto *slider = new XSlider(Qt::Vertical);
    slider->setMinimum(minimum);
    slider->setMaximum(maximum);
    slider->setValue(value, true);
    return add(slider, false);
}

XLabel *XPanel::createSpacer()
{
    auto *label = create<XLabel>();
    label->set_args(QString(), true, false);
    return label;
}

XLabel *XPanel::createSpacer(const QColor &colour)
{
    XLabel *label = createSpacer();
    // The colour is applied after the spacer is already placed in the layout.
    XTools::setBackgroundColor(label, colour);
    return label;
}

XSplitter *XPanel::createSplitter(bool horizontal, QWidget *first, QWidget *second, bool growable)
{
    // The splitter is added first; null panes are skipped.
    XSplitter *splitter = add(new XSplitter(horizontal), growable);
    if (first)
        splitter->addWidget(first);
    if (second)
        splitter->addWidget(second);
    return splitter;
}

XTabWidget *XPanel::createTabWidget() { return add(new XTabWidget(), false); }

XTextEdit *XPanel::createTextEdit(const QString &text) { return add(new XTextEdit(text), false); }

XWidget2D *XPanel::createWidget2D() { return add(new XWidget2D(), false); }

QWidget *XPanel::create_dummy_layout_component(const QString &text, bool growable)
{
    XButton *button = createButton(text, QString());
    // createButton adds it non-growable, so the growable policy is applied afterwards when asked
    // for.
    if (growable)
        button->setSizePolicy(growableSizePolicy());
    return button;
}

void XPanel::create_fix_height_spacer(int height)
{
    XLabel *label = add(new XLabel(), false);
    // Equal minimum and maximum fix the height while the width stays free.
    label->setMinimumHeight(height);
    label->setMaximumHeight(height);
}

void XPanel::create_fix_length_spacer(int length)
{
    XLabel *label = add(new XLabel(), false);
    // Equal minimum and maximum fix the width while the height stays free.
    label->setMinimumWidth(length);
    label->setMaximumWidth(length);
}

} // namespace qel
