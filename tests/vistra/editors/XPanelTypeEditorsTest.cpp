/*
 * Builds XPanelTypeEditors forms from description nodes made by kit::parseDescription, whose Form
 * holds Attr and Separator children. Plain nodes from kit::parsePlain can supply the values, and
 * the tests check which editors fromXML builds, their labels, margins and values, and how
 * parseAll, updateContents and the label and margin helpers behave. The anonymous-namespace
 * helpers read an editor's first layout item as its leading label, list editor names in getEditors
 * order, and read a polished widget's style-sheet background. Each kit::LogCapture is made before
 * the calls whose messages are checked and synced before it is read. The last cases pair the form
 * with XScrollEditorPanel sizing and with a large, partly broken description.
 */
#include "FormFixture.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/PaintedBackground.h"

#include "qel/vistra/EditorBool.h"
#include "qel/vistra/EditorUserDefined.h"
#include "qel/vistra/TypeEditor.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XScrollEditorPanel.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// The background a style sheet gives, once the widget has taken it.
QColor typeEditorBackground(QWidget *w)
{
    // ensurePolished applies the style sheet now. Polishing normally waits for the widget to be
    // shown, so an unshown separator or editor would otherwise report no sheet colour.
    w->ensurePolished();
    return XTools::backgroundColor(w);
}

XLabel *typeEditorLeadingLabel(AbstractEditor *editor)
{
    // An empty layout gives nullptr rather than calling itemAt(0). A first item that is a spacer
    // or a non-label widget also gives nullptr, because item->widget() is null or the cast fails.
    QLayoutItem *item = editor->layout()->count() > 0 ? editor->layout()->itemAt(0) : nullptr;
    return item ? dynamic_cast<XLabel *>(item->widget()) : nullptr;
}

// The names keep getEditors order, so a comparison against the description's order also checks
// that skipped children leave no gap.
QStringList names(const XPanelTypeEditors &form)
{
    QStringList out;
    for (AbstractEditor *editor : form.getEditors())
        out << editor->objectName();
    return out;
}

} // namespace

// Every row shows the flag taken from the description, whatever setFlagAutoLabel set before. With
// no attribute, "ON" or "2" the result is true; with "false" or "maybe" it is false. Only a
// labelled editor has an XLabel as its first layout item.
TEST(XPanelTypeEditors, AutoLabelFlagComesFromTheDescription)
{
    struct
    {
        const char *attribute;
        bool before;
        bool labels;
    } const rows[] = {{"", false, true}, {"autoLabel=\"false\"", true, false}, {"autoLabel=\"maybe\"", true, false},
        {"autoLabel=\"ON\"", false, true}, {"autoLabel=\"2\"", false, true}};
    for (const auto &r : rows) {
        const auto description = kit::parseDescription(
            QStringLiteral("<Form %1><Attr name=\"w\" type=\"int\"/></Form>").arg(r.attribute));
        XPanelTypeEditors form(true);
        form.setFlagAutoLabel(r.before);
        form.fromXML(description.get(), nullptr);
        EXPECT_EQ(form.isFlagAutoLabel(), r.labels) << r.attribute;
        ASSERT_EQ(form.getEditors().size(), 1u);
        XLabel *label = typeEditorLeadingLabel(form.getEditors().front());
        EXPECT_EQ(label != nullptr, r.labels) << r.attribute;
        if (label) {
            // The automatic label joins name and type, here "w" and "int" into "w (int)".
            EXPECT_EQ(label->text(), "w (int)");
        }
    }
}

TEST(XPanelTypeEditors, RowsSeparatorsAndSkippedChildren)
{
    kit::LogCapture log;
    // Trace of what is built: a, the separator, longer, bare, user, kept and the vertical
    // separator. "bad" (type "Bool") and the second "a" are refused, and the Note is skipped
    // because it is not an Attr.
    const auto description = kit::parseDescription(QStringLiteral(
        "<Form autoLabel=\"false\" addDist=\"7\">"
        "<Attr name=\"a\" type=\"int\" label=\"A\" default=\"1\"/>"
        "<Separator/>"
        "<Attr name=\"bad\" type=\"Bool\"/>"
        "<Attr name=\"longer\" type=\"double\" label=\"A much longer label\" ext=\"yes\"/>"
        "<Note name=\"n\" type=\"int\"/>"
        "<Attr name=\"a\" type=\"bool\"/>"
        "<Attr name=\"bare\" type=\"int\"/>"
        "<Attr name=\"user\" type=\"userDefined\" label=\"U\"/>"
        "<Attr name=\"kept\" type=\"int\" default=\"9\"/>"
        "<Separator flagVertical=\"true\" width=\"3\" color=\"notAColour\"/>"
        "</Form>"));
    // "longer" reads as 2.5, "a" does not read as an int, and "kept" is absent from the data node.
    const auto data = kit::parsePlain(QStringLiteral("<D longer=\"2.5\" a=\"oops\"/>"));
    XPanelTypeEditors form(true);
    std::vector<std::pair<QString, QString>> extensions;
    std::vector<std::pair<EditorUserDefined *, QString>> users;
    form.onExtension = [&](AbstractEditor *editor, const Attr *attr) {
        extensions.emplace_back(editor->objectName(), attr->getString(QStringLiteral("ext")));
    };
    form.onUserDefined = [&](EditorUserDefined *editor, const Attr *attr) { users.emplace_back(editor, attr->getName()); };
    form.fromXML(description.get(), data.get());

    EXPECT_EQ(names(form), QStringList({"a", "longer", "bare", "user", "kept"}))
        << "rejected fields and non-Attr children are skipped, the next ones built";
    // 7 children are the five editors plus the two separators, so index 1 is the plain separator
    // after "a" and index 6 is the vertical one.
    ASSERT_EQ(form.countChildren(), 7);
    QWidget *line = form.widgetAt(1);
    ASSERT_TRUE(line && !dynamic_cast<AbstractEditor *>(line));
    // A plain separator is a one-pixel-high green line, and its width attribute limits a vertical
    // one, here to 3. The invalid colour is only logged, as checked at the end.
    EXPECT_EQ(line->maximumHeight(), 1);
    EXPECT_EQ(typeEditorBackground(line), QColor(QStringLiteral("green")));
    EXPECT_EQ(form.widgetAt(6)->maximumWidth(), 3);

    auto *a = dynamic_cast<TypeEditor<int> *>(form.getEditorByName(QStringLiteral("a")));
    auto *longer = dynamic_cast<TypeEditor<double> *>(form.getEditorByName(QStringLiteral("longer")));
    ASSERT_TRUE(a && longer);
    EXPECT_EQ(a->valueCurrent(), 1) << "a data value that does not read leaves the default";
    EXPECT_EQ(longer->valueCurrent(), 2.5);
    EXPECT_EQ(dynamic_cast<TypeEditor<int> *>(form.getEditorByName(QStringLiteral("kept")))->valueCurrent(), 9)
        << "a field the data node lacks keeps its default";
    // Editors built from a description get zero layout margins.
    EXPECT_EQ(a->layout()->contentsMargins(), QMargins(0, 0, 0, 0));

    // onExtension was reached once, for "longer", the only Attr carrying an ext attribute, and it
    // can read that attribute from the Attr it is given.
    ASSERT_EQ(extensions.size(), 1u);
    EXPECT_EQ(extensions[0], std::make_pair(QStringLiteral("longer"), QStringLiteral("yes")));
    // onUserDefined receives the same EditorUserDefined the form later returns by name, together
    // with its Attr.
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].first, form.getEditorByName(QStringLiteral("user")));
    EXPECT_EQ(users[0].second, "user");

    // Labels: right-aligned, all as wide as the widest plus addDist; "bare" has none.
    const unsigned widest = XTools::getLongestXLabel({QStringLiteral("A"), QStringLiteral("A much longer label"),
        QStringLiteral("U")});
    // With autoLabel off, only Attrs that have a label attribute get one, which is a, longer and
    // user. "bare" and "kept" have none, so 3 are counted. Each labelled editor's minimum width is
    // getLongestXLabel of the three texts plus the addDist of 7.
    int labelled = 0;
    for (AbstractEditor *editor : form.getEditors()) {
        XLabel *label = typeEditorLeadingLabel(editor);
        if (!label)
            continue;
        ++labelled;
        EXPECT_EQ(label->minimumWidth(), int(widest) + 7) << qPrintable(label->text());
        EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    }
    EXPECT_EQ(labelled, 3);
    // sync must run before the captured lines are searched.
    log.sync();
    EXPECT_TRUE(log.contains(QStringLiteral("notAColour")));
}

// The same Form text parsed with the plain factory yields no editors, so fromXML builds only from
// nodes made by parseDescription.
TEST(XPanelTypeEditors, AttrReadWithThePlainFactoryIsSkipped)
{
    const auto description = kit::parsePlain(QStringLiteral("<Form><Attr name=\"w\" type=\"int\"/></Form>"));
    XPanelTypeEditors form(true);
    form.fromXML(description.get(), nullptr);
    EXPECT_TRUE(form.getEditors().empty());
}

// Each null argument logs an error naming the method and the argument, which shows updateContents
// takes the description first and the data node second. Nothing is built, not even by the call
// that has a description.
TEST(XPanelTypeEditors, MissingNodes)
{
    kit::LogCapture log;
    XPanelTypeEditors form(true);
    form.fromXML(nullptr, nullptr);
    const auto description = kit::parseDescription(QStringLiteral("<F/>"));
    form.updateContents(nullptr, description.get());
    form.updateContents(description.get(), nullptr);
    log.sync();
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("XPanelTypeEditors::fromXML, nDescription == nullptr")));
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("XPanelTypeEditors::updateContents, nDescription == nullptr")));
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("XPanelTypeEditors::updateContents, nodeSelected == nullptr")));
    EXPECT_EQ(form.countChildren(), 0);
}

// Every field that does not read is flashed and logged by name, so the user
// mends them all at once; the first takes the focus; fields after a bad one
// are still read.
TEST(XPanelTypeEditors, ParseAllFlashesEveryBadField)
{
    kit::LogCapture log;
    const auto description = kit::parseDescription(QStringLiteral(
        "<Form><Attr name=\"one\" type=\"int\"/><Attr name=\"two\" type=\"int\"/><Attr name=\"three\" type=\"int\"/>"
        "<Attr name=\"four\" type=\"int\"/></Form>"));
    // The form is shown and made the active window so that focus can really move to a bad field.
    // qWaitForWindowActive is bounded by the hang-guard time.
    XPanelTypeEditors form(true);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, kit::kHangGuardMs));
    form.fromXML(description.get(), nullptr);
    const auto editors = form.getEditors();
    ASSERT_EQ(editors.size(), 4u);
    editors[0]->getLineEditor()->setText(QStringLiteral("1"));
    editors[1]->getLineEditor()->setText(QStringLiteral("x"));
    editors[2]->getLineEditor()->setText(QStringLiteral("3"));
    editors[3]->getLineEditor()->setText(QStringLiteral("y"));
    // parseAll returns false if any field fails, yet it still stores the good values on both sides
    // of a bad one.
    EXPECT_TRUE(form.parseAll() == false);
    EXPECT_EQ(dynamic_cast<TypeEditor<int> *>(editors[0])->valueCurrent(), 1);
    EXPECT_EQ(dynamic_cast<TypeEditor<int> *>(editors[2])->valueCurrent(), 3) << "read after a bad field";
    // The red comes from the style sheet and is also what actually gets painted, checked with
    // kit::paintedBackground.
    for (int bad : {1, 3}) {
        EXPECT_EQ(typeEditorBackground(editors[bad]), QColor(Qt::red)) << bad;
        EXPECT_EQ(kit::paintedBackground(editors[bad]), QColor(Qt::red)) << "what the user sees, field " << bad;
    }
    for (int good : {0, 2}) {
        EXPECT_NE(kit::paintedBackground(editors[good]), QColor(Qt::red)) << good;
    }
    // Focus goes to index 1, the first failing field, not to the last one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editors[1]->getLineEditor()->hasFocus(); }, kit::kHangGuardMs)) << "the first bad one";
    // The red is a flash: each bad field's painted background leaves red within the hang-guard
    // time.
    for (int bad : {1, 3}) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return kit::paintedBackground(editors[bad]) != QColor(Qt::red); }, kit::kHangGuardMs));
    }
    log.sync();
    EXPECT_TRUE(log.has(LOG_LEVEL_DEBUG, QStringLiteral("XPanelTypeEditors::parseAll, fields:4")));
    QStringList warned;
    // Per-field warnings sit at indentation 4 and give the field's name and its zero-based
    // position, here 1 and 3.
    for (const kit::LogLine &line : log.lines())
        if (line.level == LOG_LEVEL_WARNING && line.indentation == 4)
            warned << line.text;
    EXPECT_EQ(warned, QStringList({"'two': PARSE PROBLEM, field:1", "'four': PARSE PROBLEM, field:3"}));

    // Once both fields are mended, the same form parses completely and stores the new values.
    editors[1]->getLineEditor()->setText(QStringLiteral("2"));
    editors[3]->getLineEditor()->setText(QStringLiteral("4"));
    EXPECT_TRUE(form.parseAll());
    EXPECT_EQ(dynamic_cast<TypeEditor<int> *>(editors[3])->valueCurrent(), 4);
}

// updateContents refills the editors fromXML already built instead of rebuilding them, so the
// child count stays the same. Data attributes with no field, such as "other", are ignored.
TEST(XPanelTypeEditors, UpdateContentsRefillsAndNamesAreExact)
{
    const auto description = kit::parseDescription(QStringLiteral(
        "<Form><Attr name=\"Size\" type=\"int\" default=\"4\"/><Separator/><Attr name=\"on\" type=\"bool\"/></Form>"));
    XPanelTypeEditors form(true);
    form.fromXML(description.get(), nullptr);
    const int children = form.countChildren();
    const auto data = kit::parsePlain(QStringLiteral("<D Size=\"12\" on=\"true\" other=\"x\"/>"));
    form.updateContents(description.get(), data.get());
    EXPECT_EQ(form.countChildren(), children);
    auto *size = dynamic_cast<TypeEditor<int> *>(form.getEditorByName(QStringLiteral("Size")));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->valueCurrent(), 12);
    EXPECT_EQ(size->getLineEditor()->text(), "12");
    EXPECT_TRUE(dynamic_cast<EditorBool *>(form.getEditorByName(QStringLiteral("on")))->valueCurrent());
    // Name lookup is exact and case-sensitive: "size" and "SIZE" miss the field named "Size".
    EXPECT_EQ(form.getEditorByName(QStringLiteral("size")), nullptr);
    EXPECT_FALSE(form.hasEditorByName(QStringLiteral("SIZE")));
    EXPECT_TRUE(form.hasEditorByName(QStringLiteral("Size")));
}

TEST(XPanelTypeEditors, CreateTypeEditor)
{
    XPanelTypeEditors form(true);
    form.show();
    // QMARGINS_INVALID leaves the margins as the layout made them, the same as an editor passed to
    // add.
    TypeEditor<int> *plain = form.createTypeEditor<int>(0, XPanel::QMARGINS_INVALID);
    TypeEditor<int> *own = form.add(new TypeEditor<int>(), false);
    EXPECT_EQ(plain->layout()->contentsMargins(), own->layout()->contentsMargins()) << "left as the layout made them";
    // A QMargins with some -1 parts still counts as set: the left margin becomes 0 and the whole
    // value goes to the layout.
    TypeEditor<int> *oneValue = form.createTypeEditor<int>(0, QMargins(0, -1, -1, -1));
    const QMargins set = oneValue->layout()->contentsMargins();
    EXPECT_EQ(set.left(), 0);
    // The whole set went to the layout: Qt answers its style's margin for every -1.
    EXPECT_EQ(QMargins(0, set.top(), set.right(), set.bottom()),
        QMargins(0, own->layout()->contentsMargins().top(), own->layout()->contentsMargins().right(),
            own->layout()->contentsMargins().bottom()));
    // The form's focus-next-child flag is copied into an editor when it is created, so changing
    // the flag afterwards leaves earlier editors unchanged.
    form.setFlagFocusNextChild(false);
    TypeEditor<int> *noFocus = form.createTypeEditor<int>(0, XPanel::QMARGINS_INVALID);
    form.setFlagFocusNextChild(true);
    EXPECT_FALSE(noFocus->isFlagFocusNextChild()) << "copied at creation only";
    EXPECT_TRUE(plain->isFlagFocusNextChild());

    int fired = 0;
    // A default-constructed value is shown as text: QSize() is (-1,-1), giving "-1,-1"; QRect()
    // gives "0,0,0,0"; and an empty GuiArray gives an empty string.
    TypeEditor<QSize> *size = form.createTypeEditor<QSize>(QSize(), XPanel::QMARGINS_INVALID);
    TypeEditor<QRect> *rect = form.createTypeEditor<QRect>(QRect(), XPanel::QMARGINS_INVALID);
    TypeEditor<GuiArray<int>> *array = form.createTypeEditor<GuiArray<int>>(GuiArray<int>(), XPanel::QMARGINS_INVALID);
    size->listenerAccept += [&](const QSize &) { ++fired; };
    EXPECT_EQ(size->getLineEditor()->text(), "-1,-1");
    EXPECT_EQ(rect->getLineEditor()->text(), "0,0,0,0");
    EXPECT_EQ(array->getLineEditor()->text(), "");
    EXPECT_EQ(fired, 0);
    // 7 editors are plain, own, oneValue, noFocus, size, rect and array.
    EXPECT_EQ(form.getEditors().size(), 7u);
}

// adjustLabels(5, true) inserts a label naming the type in editors that have none, here "bool" for
// the EditorBool. setMinWidthLabels and adjustPanelMargins then apply to every editor.
TEST(XPanelTypeEditors, LabelAndMarginHelpers)
{
    XPanelTypeEditors form(true);
    form.createTypeEditor<int>(0, XPanel::QMARGINS_INVALID)->insertLabel(QStringLiteral("x"), -1, 0);
    EditorBool *flag = form.createEditorBool(true);
    form.adjustLabels(5, true);
    ASSERT_NE(typeEditorLeadingLabel(flag), nullptr);
    EXPECT_EQ(typeEditorLeadingLabel(flag)->text(), "bool") << "type labels for editors without one";
    form.setMinWidthLabels(77);
    form.adjustPanelMargins(1, 2, 3, 4);
    for (AbstractEditor *editor : form.getEditors()) {
        // This dereferences the label of every editor, which relies on adjustLabels having given
        // both editors one.
        EXPECT_EQ(typeEditorLeadingLabel(editor)->minimumWidth(), 77);
        EXPECT_EQ(editor->layout()->contentsMargins(), QMargins(1, 2, 3, 4));
    }
}

// XScrollEditorPanel holds the form as its scroll widget. After fromXML the form's minimum and
// maximum are both fixed to sizeOfVerticalContents, and adaptWidth and adaptHeight each fix one
// dimension only.
TEST(XScrollEditorPanel, FormFollowsItsRows)
{
    XScrollEditorPanel scroll;
    XPanelTypeEditors *form = scroll.getPanelEditor();
    ASSERT_EQ(scroll.widget(), form);
    const auto description = kit::parseDescription(QStringLiteral(
        "<Form><Attr name=\"a\" type=\"int\" label=\"A label\"/><Attr name=\"b\" type=\"bool\"/></Form>"));
    form->fromXML(description.get(), nullptr);
    const QSize contents = form->sizeOfVerticalContents();
    EXPECT_EQ(form->minimumSize(), contents);
    EXPECT_EQ(form->maximumSize(), contents);
    scroll.adaptWidth(333);
    EXPECT_EQ(form->minimumWidth(), 333);
    EXPECT_EQ(form->maximumWidth(), 333);
    scroll.adaptHeight(222);
    EXPECT_EQ(form->minimumHeight(), 222);
    EXPECT_EQ(form->maximumHeight(), 222);
    EXPECT_EQ(form->minimumWidth(), 333) << "the height call leaves the width";
    // Only checked to run on a form with rows.
    scroll.ensureLastWidgetIsVisible();
}

TEST(XPanelTypeEditors, BadInputIsLoggedNotFatal)
{
    kit::LogCapture log;
    // Many fields, some of them refused, and data values that do not read.
    QString xml = QStringLiteral("<Form>");
    // i % 200 == 199 refuses f199, f399, f599, f799 and f999, so 5 of the 1000 fields are rejected
    // and logged.
    for (int i = 0; i < 1000; ++i)
        xml += i % 200 == 199 ? QStringLiteral("<Attr name=\"f%1\" type=\"nope\"/>").arg(i)
                               : QStringLiteral("<Attr name=\"f%1\" type=\"int\" label=\"L\"/>").arg(i);
    // The duplicate f0 and the Attr with no type are refused. The combo is built even though it
    // logs that it has no items.
    xml += QStringLiteral("<Attr name=\"f0\" type=\"int\"/><Attr type=\"combo\" name=\"c\"/><Attr/></Form>");
    const auto description = kit::parseDescription(xml);
    const auto data = kit::parsePlain(QStringLiteral("<D f0=\"x\" f1=\"99999999999\" f2=\"3\"/>"));
    XPanelTypeEditors form(true);
    form.fromXML(description.get(), data.get());
    const auto editors = form.getEditors();
    // 1000 - 5 refused + 1 combo = 996. Because the first refused field is f199, editors 0 to 2
    // are f0, f1 and f2.
    EXPECT_EQ(editors.size(), 1000u - 5 + 1);
    // "x" and 99999999999, which is beyond int range, both fail to read and leave 0, while "3"
    // reads.
    EXPECT_EQ(dynamic_cast<TypeEditor<int> *>(editors[0])->valueCurrent(), 0);
    EXPECT_EQ(dynamic_cast<TypeEditor<int> *>(editors[1])->valueCurrent(), 0);
    EXPECT_EQ(dynamic_cast<TypeEditor<int> *>(editors[2])->valueCurrent(), 3);
    log.sync();
    EXPECT_EQ(log.count(QStringLiteral("type 'nope' is not supported")), 5);
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("EditorDescription::createEditor - name 'f0' already exist")));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("EditorCombo::buildByString, no items ?")));
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("EditorDescription::createEditor - 'type' not set")));
}
