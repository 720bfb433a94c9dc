// vistra.editors: a scroll editor form built from a compiled-in field
// description and filled from a data node. "OK" parses every field; when all
// read, their values go into the data node and the status shows its
// attributes, else every bad field flashes red and is named in the status
// line, and the first of them takes the focus.
// With --openFont true the font dialog opens by itself.
//   ./run.sh vistra.editors [--openFont true] [--QELSTYLE dark]

#include "qel/TestContextAdder.h"
#include "qel/XGenericTypeCreator.h"
#include "qel/XNode.h"
#include "qel/vistra/AbstractEditor.h"
#include "qel/vistra/EditorQFont.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XScrollEditorPanel.h"

#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace {

const char *const description = R"(<Form autoLabel="true" addDist="10">
  <Attr name="enabled" type="bool" default="true" label="Enabled" toolTip="switch the feature|on or off"/>
  <Attr name="width" type="int" label="Width in pixels" get_min="1" get_max="8192" default="640"/>
  <Attr name="colour" type="QColor" default="#3d8ee0"/>
  <Attr name="font" type="QFont" label="Font"/>
  <Attr name="zone" type="QTimeZone" label="Time zone"/>
  <Attr name="note" type="string64" label="Note"/>
  <Attr name="mode" type="combo" label="Mode" combo="fast, careful, thorough" default="1"/>
  <Separator/>
  <Attr name="weights" type="arrayDouble" label="Weights"/>
  <Attr name="title" type="string" label="Title" readOnly="false"/>
</Form>)";

// base64 of "first line\nsecond line"
const char *const data = R"(<Data width="800" colour="#e0703d" font="DejaVu Sans,11,true,false" zone="Europe/Berlin"
  note="Zmlyc3QgbGluZQpzZWNvbmQgbGluZQ==" weights="0.5,1.5,2" title="sample"/>)";

// What the user reads in front of an editor, else the field's name.
QString fieldTitle(qel::AbstractEditor *editor)
{
    QLayout *layout = editor->layout();
    if (auto *label = layout && layout->count() > 0 ? dynamic_cast<QLabel *>(layout->itemAt(0)->widget()) : nullptr)
        return label->text();
    return editor->objectName();
}

int editors(qel::KernelGUI &kernel)
{
    qel::XGenericTypeCreator creator;
    std::shared_ptr<qel::XNode> nDescription(qel::XNode::parseString(QString::fromUtf8(description), &creator));
    std::shared_ptr<qel::XNode> nData(qel::XNode::parseString(QString::fromUtf8(data)));
    if (!nDescription || !nData)
        return 1;

    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.editors"));
    auto *scroll = new qel::XScrollEditorPanel();
    root->add(scroll, true);
    qel::XPanelTypeEditors *form = scroll->getPanelEditor();
    form->fromXML(nDescription.get(), nData.get());

    root->createLineHorizontal(1, Qt::darkGreen);
    qel::XPanel *row = root->createPanelHorizontal(false);
    qel::XButton *ok = row->createButton(QStringLiteral("OK"));
    qel::XLabel *status = row->createLabelGrowable(QStringLiteral("press OK to parse all fields"));
    status->setWordWrap(true);
    ok->listenerClicked += [form, nData, status] {
        if (!form->parseAll()) {
            // parseAll has flashed every field that does not read; the status
            // names each and what was typed there.
            QStringList bad;
            for (qel::AbstractEditor *editor : form->getEditors()) {
                if (editor->parseField())
                    continue;
                const qel::XLineEdit *line = editor->getLineEditor();
                bad << QStringLiteral("'%1' does not read%2")
                           .arg(fieldTitle(editor), line ? QStringLiteral(": ") + line->text() : QString());
            }
            status->setString(bad.join(QLatin1Char('\n')));
            return;
        }
        for (qel::AbstractEditor *editor : form->getEditors())
            nData->setString(editor->objectName(), editor->valueCurrentAsXMLString());
        status->setString(nData->toStringAttributes());
    };

    root->resize(620, 660);
    root->show();
    if (kernel.getString(QStringLiteral("openFont"), QString()) == QLatin1String("true")) {
        if (auto *font = dynamic_cast<qel::EditorQFont *>(form->getEditorByName(QStringLiteral("font"))))
            QTimer::singleShot(300, font, [font] { font->getButton()->click(); });
    }
    return kernel.exec();
}

const qel::TestGuiContextAdder editorsContext(editors, QStringLiteral("vistra.editors"),
    QStringLiteral("an editor form built from a field description and filled from a data node"));

} // namespace
