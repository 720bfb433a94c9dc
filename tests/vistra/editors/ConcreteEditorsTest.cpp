/*
 * Tests the concrete editors that an XPanelTypeEditors form creates: a check box for bool, combo
 * boxes for an index, a time zone and a string enum, a colour swatch, a Base64 text box, callback
 * forwarding for user-defined fields, and a font editor with its dialog. Each test asks the form
 * for one editor, finds its inner widget by object name or getter, and drives it either through
 * the editor's setters or through the widget as a user would. The checks keep the two paths apart:
 * where tested, setters update the widget without firing accept listeners, a user change in the
 * widget stores the value and fires them, and parseField reads widget state that code has set.
 */
#include "FormFixture.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/WhenShown.h"

#include "qel/vistra/EditorBool.h"
#include "qel/vistra/EditorCombo.h"
#include "qel/vistra/EditorQColor.h"
#include "qel/vistra/EditorQFont.h"
#include "qel/vistra/EditorQTimeZone.h"
#include "qel/vistra/EditorString64.h"
#include "qel/vistra/EditorStringEnum.h"
#include "qel/vistra/EditorUserDefined.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XTextEdit.h"

#include <QApplication>
#include <QFontDialog>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// A widget's font resolves against its parent's, so compare what is set.
QString fontText(const QFont &f)
{
    // Formats family, point size, bold and italic into one string, so fonts compare on those four
    // settings alone.
    return QStringLiteral("%1,%2,%3,%4").arg(f.family()).arg(f.pointSize()).arg(f.bold()).arg(f.italic());
}

} // namespace

TEST(EditorBool, ClickAcceptsCodeDoesNot)
{
    XPanelTypeEditors form(true);
    EditorBool *editor = form.createEditorBool(false);
    QStringList seen;
    editor->listenerAccept += [&](const bool &v) { seen << (v ? "value:1" : "value:0"); };
    editor->listenerAcceptAsString += [&](const QString &t) { seen << "text:" + t; };
    auto *box = editor->findChild<XCheckBox *>(QStringLiteral("checker"));
    ASSERT_NE(box, nullptr);
    // Setting by code checks the box without any listener firing.
    editor->setValueCurrent(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(seen.isEmpty());
    // The form is shown so the mouse click reaches a visible box; the click unchecks it and fires
    // the value listener before the text listener.
    form.show();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_EQ(seen, QStringList({"value:0", "text:false"}));
    EXPECT_FALSE(editor->valueCurrent());
    // setChecked from code stores nothing until parseField reads the box.
    box->setChecked(true);
    EXPECT_TRUE(editor->parseField());
    EXPECT_TRUE(editor->valueCurrent());
    editor->setCheckTitle(QStringLiteral("on"));
    EXPECT_EQ(box->text(), "on");
}

// buildByString splits at commas and white space, drops empty pieces and appends to the items
// already there; the editor's value is a combo index.
TEST(EditorCombo, ItemsAndIndex)
{
    kit::LogCapture log;
    XPanelTypeEditors form(true);
    EditorCombo *editor = form.createEditorCombo(0);
    XComboBox *box = editor->getComboBox();
    // An empty string adds no items and logs the warning checked at the end.
    editor->buildByString(QString());
    EXPECT_EQ(box->count(), 0);
    int accepted = 0;
    editor->listenerAccept += [&](const int &) { ++accepted; };
    editor->buildByString(QStringLiteral("a, b c"));
    EXPECT_EQ(box->items(), std::vector<QString>({"a", "b", "c"}));
    EXPECT_EQ(accepted, 1) << "the first item becoming current is a change of index";
    // Three more items make six, with c still at index 2, so this call appended rather than
    // replaced.
    editor->buildByString(QStringLiteral("\td,,e  f "));
    EXPECT_EQ(box->count(), 6);
    editor->setStringCurrent(QStringLiteral("2"));
    EXPECT_EQ(box->currentText(), "c");
    EXPECT_EQ(editor->valueCurrent(), 2);
    editor->setValueCurrent(17);
    EXPECT_EQ(editor->valueCurrent(), 17) << "stored";
    EXPECT_EQ(box->currentIndex(), 2) << "the box keeps its selection";
    // A change of index in the box itself is stored.
    box->setCurrentIndex(4);
    EXPECT_EQ(editor->valueCurrent(), 4);
    EXPECT_TRUE(editor->parseField());
    log.sync();
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("EditorCombo::buildByString, no items ?")));
}

// The trailing comma adds no empty item, so the count comes out at exactly 100000.
TEST(EditorCombo, HundredThousandItems)
{
    XPanelTypeEditors form(true);
    EditorCombo *editor = form.createEditorCombo(0);
    QString text;
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("i%1,").arg(i);
    editor->buildByString(text);
    EXPECT_EQ(editor->getComboBox()->count(), 100000);
}

TEST(EditorQColor, SwatchAndValue)
{
    XPanelTypeEditors form(true);
    EditorQColor *editor = form.createEditorQColor(QColor());
    // At creation the swatch is at least 30 pixels wide and exactly 24 high.
    auto *swatch = editor->findChild<XColorLabel *>(QStringLiteral("colLabel"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_GE(swatch->minimumWidth(), 30);
    EXPECT_EQ(swatch->minimumHeight(), 24);
    int accepted = 0;
    editor->listenerAccept += [&](const QColor &) { ++accepted; };
    // setStringCurrent shows the colour on the swatch without firing accept.
    editor->setStringCurrent(QStringLiteral("#102030"));
    EXPECT_EQ(swatch->color(), QColor(QStringLiteral("#102030")));
    // Firing the swatch's listenerColor, as a pick does, stores the colour and accepts once.
    swatch->listenerColor.fire(QColor(Qt::blue));
    EXPECT_EQ(editor->valueCurrent(), QColor(Qt::blue));
    EXPECT_EQ(accepted, 1);
    // setCol changes only the swatch until parseField copies its colour.
    swatch->setCol(QColor(Qt::yellow));
    EXPECT_TRUE(editor->parseField());
    EXPECT_EQ(editor->valueCurrent(), QColor(Qt::yellow));
    editor->setWidthMinColorLabel(50);
    EXPECT_EQ(swatch->minimumWidth(), 50);
}

// The combo lists every id that QTimeZone::availableTimeZoneIds returns, in the same order.
TEST(EditorQTimeZone, ListsTheSystemZones)
{
    kit::LogCapture log;
    XPanelTypeEditors form(true);
    EditorQTimeZone *editor = form.createEditorQTimeZone(QTimeZone());
    auto *box = editor->findChild<XComboBox *>(QStringLiteral("comboTZ"));
    ASSERT_EQ(box, editor->getComboBox());
    const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    // The count is compared before the skip, so an empty zone list is still checked to give an
    // empty box.
    ASSERT_EQ(box->count(), ids.size());
    if (ids.isEmpty())
        GTEST_SKIP() << "no zone data";
    // About twenty evenly spaced ids are sampled: with 600 ids the step is 30, and with fewer than
    // 20 the step of 1 checks them all.
    for (int i = 0; i < ids.size(); i += std::max(1, ids.size() / 20))
        EXPECT_EQ(box->itemText(i), QString::fromLocal8Bit(ids[i]));
    EXPECT_FALSE(editor->valueCurrent().isValid()) << "the invalid zone is stored";
    EXPECT_EQ(box->currentIndex(), 0) << "while the box keeps its first item";

    int accepted = 0;
    editor->listenerAccept += [&](const QTimeZone &) { ++accepted; };
    const int last = box->count() - 1;
    // Choosing the last entry fires accept once and stores that zone.
    box->setCurrentIndex(last);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(editor->valueCurrent().id(), ids[last]);
    // Setting the invalid zone by code leaves the selection on the last entry.
    editor->setValueCurrent(QTimeZone());
    EXPECT_EQ(box->currentIndex(), last);
    EXPECT_TRUE(editor->parseField());

    // An entry that names no zone fires no accept, stores the invalid zone and logs the warning
    // checked below.
    box->addItem(QStringLiteral("No/Such_Zone"));
    box->setCurrentIndex(box->count() - 1);
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(editor->valueCurrent().isValid());
    log.sync();
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("EditorQTimeZone::EditorQTimeZone, listenerCombo, timezone not valid")));
}

// The data node holds Base64, while the text box shows and edits the decoded text.
TEST(EditorString64, Base64InTheDataNodePlainTextShown)
{
    XPanelTypeEditors form(true);
    EditorString64 *editor = form.createEditorString64(String64());
    QStringList texts;
    editor->listenerAcceptAsString += [&](const QString &t) { texts << t; };
    // Setting Base64 text shows its decoded form in the text box.
    editor->setStringCurrent(QStringLiteral("aMOkIDwmPg==")); // "hä <&>"
    EXPECT_EQ(editor->getTextEdit()->toPlainText(), QString::fromUtf8("hä <&>"));
    editor->getTextEdit()->setPlainText(QStringLiteral("line 1\nline 2"));
    // parseField reads the plain text back; the XML form encodes it as Base64, while the string
    // form stays plain.
    EXPECT_TRUE(editor->parseField());
    EXPECT_EQ(editor->valueCurrentAsXMLString(), "bGluZSAxCmxpbmUgMg==");
    EXPECT_EQ(editor->valueCurrentAsString(), "line 1\nline 2");
    editor->fireAccept();
    EXPECT_EQ(texts, QStringList({"line 1\nline 2"})) << "text listeners get plain text";
}

// A StringEnum's text is its index followed by its items; the combo shows the items and selects
// the index.
TEST(EditorStringEnum, ItemsAndOutOfRangeIndex)
{
    XPanelTypeEditors form(true);
    EditorStringEnum *editor = form.createEditorStringEnum(StringEnum(QStringLiteral("1,red,green,blue")));
    XComboBox *box = editor->getComboBox();
    EXPECT_EQ(box->items(), std::vector<QString>({"red", "green", "blue"}));
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(editor->valueCurrent().index(), 1);

    // A new enum replaces the items; index 9 has no item, so the first is selected and index 0 is
    // stored.
    editor->setValueCurrent(StringEnum(QStringLiteral("9,x,y")));
    EXPECT_EQ(box->items(), std::vector<QString>({"x", "y"}));
    EXPECT_EQ(box->currentIndex(), 0) << "an index out of range leaves the first item";
    EXPECT_EQ(editor->valueCurrent().index(), 0) << "and that change is stored";

    int accepted = 0;
    editor->listenerAccept += [&](const StringEnum &) { ++accepted; };
    // A selection made in the box fires accept once, and the stored enum follows to y.
    box->setCurrentIndex(1);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(editor->valueCurrent().enumStr(), "y");
    EXPECT_TRUE(editor->parseField());

    // An editor can also be built from a plain list of items.
    EditorStringEnum *fromList = form.createEditorStringEnum(QStringList({"p", "q"}));
    EXPECT_EQ(fromList->getComboBox()->count(), 2);
}

// Built with null, the editor answers neutrally: parse succeeds, both strings are empty and
// setStringCurrent has no visible effect; once the four callbacks are set, each call forwards to
// its own callback.
TEST(EditorUserDefined, CallbacksOrNeutralAnswers)
{
    XPanelTypeEditors form(true);
    EditorUserDefined *editor = form.createEditorUserDefined(nullptr);
    EXPECT_TRUE(editor->parseField());
    EXPECT_EQ(editor->valueCurrentAsXMLString(), "");
    EXPECT_EQ(editor->valueCurrentAsString(), "");
    editor->setStringCurrent(QStringLiteral("ignored"));
    EXPECT_EQ(editor->getType(), "userDefined");
    EXPECT_EQ(editor->toString(), "EditorUserDefined");

    QString set;
    editor->functionParse = [] { return false; };
    editor->functionValueXML = [] { return QStringLiteral("xml"); };
    editor->functionValueString = [] { return QStringLiteral("text"); };
    editor->functionSetString = [&](const QString &t) { set = t; };
    EXPECT_FALSE(editor->parseField());
    EXPECT_EQ(editor->valueCurrentAsXMLString(), "xml");
    EXPECT_EQ(editor->valueCurrentAsString(), "text");
    editor->setStringCurrent(QStringLiteral("v"));
    EXPECT_EQ(set, "v");
    // insertLabel puts the label first in the layout, with the given minimum width.
    XLabel *label = editor->insertLabel(QStringLiteral("User"), 40, int(Qt::AlignRight));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(editor->layout()->itemAt(0)->widget(), label);
    EXPECT_EQ(label->minimumWidth(), 40);
}

// The line edit shows the font as family, size, bold, italic, and Return parses that text back.
TEST(EditorQFont, ReturnReadsTheTextForm)
{
    kit::LogCapture log;
    XPanelTypeEditors form(true);
    const QFont start(QStringLiteral("DejaVu Sans"), 12);
    EditorQFont *editor = form.createEditorQFont(start);
    auto *edit = editor->findChild<XLineEdit *>(QStringLiteral("edFont"));
    auto *sample = editor->findChild<XLabel *>(QStringLiteral("fontLabel"));
    ASSERT_TRUE(edit && sample);
    EXPECT_EQ(edit->text(), "DejaVu Sans,12,false,false");
    EXPECT_EQ(fontText(sample->font()), fontText(start));
    // The sample label shows fixed sample text in the current font.
    EXPECT_EQ(sample->text(), QString::fromUtf8("ABC..gjy..äöü"));
    int accepted = 0;
    editor->listenerAcceptAsString += [&](const QString &) { ++accepted; };

    // Emitting returnPressed directly triggers the parse of the edit's text; a size of 97 is
    // refused with a log line, and the start font stays.
    edit->setText(QStringLiteral("Mono,97,false,false"));
    emit edit->returnPressed();
    EXPECT_EQ(editor->valueCurrent(), start) << "too big: the font stays";
    // A valid text changes the value and the sample's font together.
    edit->setText(QStringLiteral("DejaVu Sans Mono,9,true,false"));
    emit edit->returnPressed();
    EXPECT_EQ(editor->valueCurrent().family(), "DejaVu Sans Mono");
    EXPECT_TRUE(editor->valueCurrent().bold());
    EXPECT_EQ(sample->font().pointSize(), 9);
    EXPECT_EQ(accepted, 0) << "the font editor accepts nothing";
    EXPECT_TRUE(editor->parseField());
    log.sync();
    EXPECT_TRUE(log.contains(QStringLiteral("size: 97 is too big")));
}

// whenModal runs its callback when a modal widget opens, and the callback ignores anything but a
// font dialog; changing the dialog's font previews it on the sample at once, and rejecting
// restores the value and the sample from before the click.
TEST(EditorQFont, DialogPreviewsAndCancelRestores)
{
    XPanelTypeEditors form(true);
    const QFont start(QStringLiteral("DejaVu Sans"), 12);
    EditorQFont *editor = form.createEditorQFont(start);
    auto *sample = editor->findChild<XLabel *>(QStringLiteral("fontLabel"));
    QFont previewed;
    kit::whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFontDialog *>(w);
        if (!dialog)
            return;
        QFont other(QStringLiteral("DejaVu Sans Mono"), 20);
        dialog->setCurrentFont(other);
        // The sample is read while the dialog is still open, which catches the preview.
        previewed = sample->font();
        dialog->reject();
    });
    editor->getButton()->click();
    EXPECT_EQ(previewed.family(), "DejaVu Sans Mono") << "the sample follows the dialog";
    EXPECT_EQ(previewed.pointSize(), 20);
    EXPECT_EQ(editor->valueCurrent(), start) << "cancel restores the font from before";
    EXPECT_EQ(fontText(sample->font()), fontText(start));

    // Accepting the dialog stores the chosen font as the value.
    kit::whenModal([&](QWidget *w) {
        if (auto *dialog = qobject_cast<QFontDialog *>(w)) {
            dialog->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
            dialog->accept();
        }
    });
    editor->getButton()->click();
    EXPECT_EQ(editor->valueCurrent().family(), "DejaVu Sans Mono");
    EXPECT_EQ(editor->valueCurrent().pointSize(), 14);
}
