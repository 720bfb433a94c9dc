/*
 * Tests EditorDescription as a factory for form fields. make wraps an attribute string in an Attr
 * element, parses it, reads the first Attr into a description and has it create an editor in the
 * form, returning null when there is no element or no editor. The form records each editor it
 * creates, so name clashes are checked across make calls on one form. The tests cover type-name
 * dispatch, refusals and their log lines, the default, limit, tool tip, read-only and label
 * attributes, the red flash after a parse error, the debug dump from show, and widget references
 * resolved only through XWidgetRegistry.
 */
#include "FormFixture.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/vistra/EditorBool.h"
#include "qel/vistra/EditorCombo.h"
#include "qel/vistra/EditorDescription.h"
#include "qel/vistra/EditorQColor.h"
#include "qel/vistra/EditorQFont.h"
#include "qel/vistra/EditorQTimeZone.h"
#include "qel/vistra/EditorString64.h"
#include "qel/vistra/EditorStringEnum.h"
#include "qel/vistra/EditorUserDefined.h"
#include "qel/vistra/TypeEditor.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XTextEdit.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XWidgetRegistry.h"

#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qel;

namespace {

// The background a style sheet gives, once the widget has taken it.
QColor background(QWidget *w)
{
    // Style sheets apply at polish time, so polishing first makes the colour that is read current.
    w->ensurePolished();
    return XTools::backgroundColor(w);
}

// One field made in the form from an element written as XML attributes.
AbstractEditor *make(XPanelTypeEditors &form, const QString &attributes)
{
    // The attributes are pasted into the element as given, so the caller must supply well-formed
    // attribute text.
    const auto node = kit::parseDescription(QStringLiteral("<Form><Attr %1/></Form>").arg(attributes));
    const Attr *attr = kit::firstAttr(node.get());
    if (!attr)
        return nullptr;
    // The second argument becomes the description's minWidth, here 0.
    EditorDescription description = EditorDescription::fromXML(attr, 0);
    return description.createEditor(&form);
}

XLabel *leadingLabel(AbstractEditor *editor)
{
    // Null when the layout is empty or its first item is not an XLabel.
    QLayoutItem *item = editor->layout()->count() > 0 ? editor->layout()->itemAt(0) : nullptr;
    return item ? dynamic_cast<XLabel *>(item->widget()) : nullptr;
}

// One dispatch case: a type name, a check of the editor's class, and the getType that class
// reports.
struct DispatchRow
{
    const char *type;
    std::function<bool(AbstractEditor *)> isClass;
    std::function<QString()> expectedType;
};

template <typename E>
DispatchRow row(const char *type)
{
    // expectedType builds a fresh E on each call just to read its type name, so every E used here
    // must be default-constructible.
    return {type, [](AbstractEditor *e) { return dynamic_cast<E *>(e) != nullptr; }, [] { return E().getType(); }};
}

} // namespace

// Every name, the four long forms with a space included, makes the editor of its class with the
// right name and parent.
TEST(EditorFactory, EveryTypeNameMakesItsEditor)
{
    const DispatchRow rows[] = {row<EditorBool>("bool"), row<EditorString64>("string64"),
        row<EditorString64>("String64"), row<EditorStringEnum>("stringEnum"), row<TypeEditor<short>>("short"),
        row<TypeEditor<unsigned short>>("ushort"), row<TypeEditor<unsigned short>>("unsigned short"),
        row<TypeEditor<int>>("int"), row<TypeEditor<unsigned int>>("uint"),
        row<TypeEditor<unsigned int>>("unsigned int"), row<TypeEditor<long long>>("long"),
        row<TypeEditor<long long>>("long long"), row<TypeEditor<unsigned long long>>("ulong"),
        row<TypeEditor<unsigned long long>>("unsigned long long"), row<TypeEditor<float>>("float"),
        row<TypeEditor<double>>("double"), row<TypeEditor<Vector2>>("Vector2"), row<TypeEditor<Vector3>>("Vector3"),
        row<TypeEditor<Vector4>>("Vector4"), row<TypeEditor<QMargins>>("QMargins"), row<TypeEditor<QRect>>("QRect"),
        row<TypeEditor<QRectF>>("QRectF"), row<TypeEditor<QPoint>>("QPoint"), row<TypeEditor<QPointF>>("QPointF"),
        row<TypeEditor<QSize>>("QSize"), row<TypeEditor<QSizeF>>("QSizeF"), row<EditorQColor>("QColor"),
        row<EditorQFont>("QFont"), row<EditorQTimeZone>("QTimeZone"), row<TypeEditor<QString>>("string"),
        row<TypeEditor<QString>>("QString"), row<TypeEditor<GuiArray<int>>>("arrayInt"),
        row<TypeEditor<GuiArray<unsigned int>>>("arrayUInt"), row<TypeEditor<GuiArray<long long>>>("arrayLong"),
        row<TypeEditor<GuiArray<unsigned long long>>>("arrayULong"), row<TypeEditor<GuiArray<float>>>("arrayFloat"),
        row<TypeEditor<GuiArray<double>>>("arrayDouble"), row<EditorCombo>("combo"),
        row<EditorUserDefined>("userDefined")};
    XPanelTypeEditors form(true);
    const EditorDescription known;
    int index = 0;
    for (const DispatchRow &r : rows) {
        // The distinct names f0, f1 and so on keep the duplicate-name check from refusing later
        // rows.
        const QString name = QStringLiteral("f%1").arg(index++);
        AbstractEditor *editor = make(form, QStringLiteral("name=\"%1\" type=\"%2\"").arg(name, r.type));
        ASSERT_NE(editor, nullptr) << r.type;
        EXPECT_TRUE(r.isClass(editor)) << r.type;
        EXPECT_EQ(editor->getType(), r.expectedType()) << r.type;
        EXPECT_EQ(editor->objectName(), name) << r.type;
        EXPECT_EQ(editor->parentWidget(), &form) << r.type;
        // Long forms are accepted here yet are not known names, so hasType must be false for
        // exactly the names with a space.
        const bool longForm = QByteArray(r.type).contains(' ');
        EXPECT_EQ(known.hasType(QString::fromLatin1(r.type)), !longForm) << r.type;
    }
    // All 39 editors, one per row, are registered with the form.
    EXPECT_EQ(form.getEditors().size(), std::size(rows));
}

// Refusals return null: a wrongly cased or unknown type logs a warning, while a missing type or a
// duplicate name logs an error.
TEST(EditorFactory, RefusedFields)
{
    kit::LogCapture log;
    XPanelTypeEditors form(true);
    EXPECT_EQ(make(form, QStringLiteral("name=\"a\" type=\"Bool\"")), nullptr) << "type names are case-sensitive";
    EXPECT_EQ(make(form, QStringLiteral("name=\"b\"")), nullptr);
    AbstractEditor *first = make(form, QStringLiteral("name=\"c\" type=\"int\" default=\"4\""));
    ASSERT_NE(first, nullptr);
    // A second c is refused even with another type, and the first keeps its default of 4.
    EXPECT_EQ(make(form, QStringLiteral("name=\"c\" type=\"bool\"")), nullptr);
    EXPECT_EQ(form.getEditors().size(), 1u) << "no second editor of one name";
    EXPECT_EQ(dynamic_cast<TypeEditor<int> *>(first)->valueCurrent(), 4) << "the first stays untouched";
    // A missing or empty name skips the duplicate check, so both unnamed editors are made.
    AbstractEditor *unnamed1 = make(form, QStringLiteral("type=\"int\""));
    AbstractEditor *unnamed2 = make(form, QStringLiteral("name=\"\" type=\"bool\""));
    ASSERT_TRUE(unnamed1 && unnamed2) << "empty names are not compared";
    EXPECT_TRUE(unnamed1->objectName().isEmpty());
    EXPECT_EQ(make(form, QStringLiteral("name=\"d\" type=\"unknownType\"")), nullptr);
    log.sync();
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("EditorDescription::createEditor - type 'Bool' is not supported")));
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("EditorDescription::createEditor - 'type' not set")));
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("EditorDescription::createEditor - name 'c' already exist")));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING,
        QStringLiteral("EditorDescription::createEditor - type 'unknownType' is not supported")));
}

// The attributes set the default, the limits, the tool tip and the read-only state; each | in a
// tool tip becomes a line break.
TEST(EditorFactory, AttributesAreApplied)
{
    XPanelTypeEditors form(true);
    auto *number = dynamic_cast<TypeEditor<int> *>(
        make(form, QStringLiteral("name=\"n\" type=\"int\" default=\"5\" get_min=\"10\" get_max=\"20\" toolTip=\"a|b\"")));
    ASSERT_NE(number, nullptr);
    // The default is set before the limits exist, so it is not held to them.
    EXPECT_EQ(number->valueCurrent(), 5);
    EXPECT_EQ(number->valueMin(), 10);
    EXPECT_EQ(number->valueMax(), 20);
    EXPECT_EQ(number->getLineEditor()->text(), "5");
    EXPECT_EQ(number->getLineEditor()->toolTip(), "a\nb");
    EXPECT_FALSE(number->parseField()) << "but the next parse is";

    auto *text = dynamic_cast<EditorString64 *>(make(form, QStringLiteral("name=\"t\" type=\"string64\" toolTip=\"x|y|z\"")));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTextEdit()->toolTip(), "x\ny\nz");

    // readOnly takes only true in lower, leading-capital or upper case; unlike the bool string
    // setter, 1 does not count.
    struct
    {
        const char *value;
        bool readOnly;
    } const readOnlyRows[] = {{"true", true}, {"True", true}, {"TRUE", true}, {"yes", false}, {"1", false},
        {"false", false}, {"tRue", false}};
    int index = 0;
    for (const auto &r : readOnlyRows) {
        // One index feeds both makes, so the names run r0, s1, r2, s3 and never clash.
        auto *line = make(form, QStringLiteral("name=\"r%1\" type=\"string\" readOnly=\"%2\"").arg(index++).arg(r.value));
        ASSERT_NE(line, nullptr) << r.value;
        EXPECT_EQ(line->getLineEditor()->isReadOnly(), r.readOnly) << r.value;
        auto *base64 = dynamic_cast<EditorString64 *>(
            make(form, QStringLiteral("name=\"s%1\" type=\"string64\" readOnly=\"%2\"").arg(index++).arg(r.value)));
        EXPECT_EQ(base64->getTextEdit()->isReadOnly(), r.readOnly) << r.value;
    }
}

// With auto labels on, an unlabelled field gets name (type), aligned left and vertically centred;
// a label attribute wins whether or not auto labels are on, and with both absent no label is made.
TEST(EditorFactory, Labels)
{
    XPanelTypeEditors form(true);
    form.setFlagAutoLabel(true);
    AbstractEditor *automatic = make(form, QStringLiteral("name=\"width\" type=\"int\""));
    AbstractEditor *given = make(form, QStringLiteral("name=\"height\" type=\"int\" label=\"Height\""));
    form.setFlagAutoLabel(false);
    AbstractEditor *none = make(form, QStringLiteral("name=\"depth\" type=\"int\""));
    AbstractEditor *givenNoAuto = make(form, QStringLiteral("name=\"colour\" type=\"QColor\" label=\"Colour\""));
    ASSERT_TRUE(automatic && given && none && givenNoAuto);
    ASSERT_NE(leadingLabel(automatic), nullptr);
    EXPECT_EQ(leadingLabel(automatic)->text(), "width (int)");
    EXPECT_EQ(leadingLabel(automatic)->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(leadingLabel(given)->text(), "Height");
    EXPECT_EQ(leadingLabel(none), nullptr);
    EXPECT_EQ(leadingLabel(givenNoAuto)->text(), "Colour");
}

// Return on unparsable text turns the background red, and the red clears again after about a
// second.
TEST(EditorFactory, ParseErrorFlashesRedForASecond)
{
    XPanelTypeEditors form(true);
    auto *number = dynamic_cast<TypeEditor<int> *>(make(form, QStringLiteral("name=\"n\" type=\"int\"")));
    ASSERT_NE(number, nullptr);
    const QColor before = background(number);
    ASSERT_NE(before, QColor(Qt::red));
    number->getLineEditor()->setText(QStringLiteral("abc"));
    QTest::keyClick(number->getLineEditor(), Qt::Key_Return);
    EXPECT_EQ(background(number), QColor(Qt::red));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return background(number) != QColor(Qt::red); }, kit::kHangGuardMs));
    // At least 900 ms must have passed, which leaves slack for timer accuracy.
    EXPECT_GE(clock.elapsed(), 900);
}

// show(2) writes a header at indentation 2 and seven field lines at indentation 6; combo, toolTip
// and readOnly are not printed, and the default appears as value.
TEST(EditorFactory, ShowWritesSevenLines)
{
    kit::LogCapture log;
    const auto node = kit::parseDescription(QStringLiteral(
        "<F><Attr name=\"w\" type=\"int\" default=\"3\" get_min=\"1\" get_max=\"9\" label=\"W\" combo=\"x\" toolTip=\"t\" readOnly=\"true\"/></F>"));
    // The second argument is stored as minWidth.
    EditorDescription description = EditorDescription::fromXML(kit::firstAttr(node.get()), 120);
    EXPECT_EQ(description.minWidth, 120);
    description.show(2);
    log.sync();
    // Only debug lines are counted, so lines at other levels do not disturb the count.
    std::vector<kit::LogLine> lines;
    for (const kit::LogLine &line : log.lines())
        if (line.level == LOG_LEVEL_DEBUG)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].text, "EditorDescription");
    EXPECT_EQ(lines[0].indentation, 2u);
    const QStringList expected = {"    name: 'w'", "    type: 'int'", "     get_min: '1'", "     get_max: '9'",
        "   value: '3'", "   label: 'W'", "minWidth: '120'"};
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[std::size_t(i) + 1].text, expected[i]);
        EXPECT_EQ(lines[std::size_t(i) + 1].indentation, 6u);
    }
}

// A widget's reference is a stable number from XWidgetRegistry that resolves only while the widget
// lives.
TEST(EditorFactory, WidgetReferenceOnlyThroughTheRegistry)
{
    XPanelTypeEditors form(true);
    auto *kept = new QWidget(&form);
    const QString keptRef = XWidgetRegistry::reference(kept);
    EXPECT_EQ(XWidgetRegistry::reference(kept), keptRef) << "a widget keeps its number";
    EXPECT_EQ(XWidgetRegistry::widget(keptRef), kept);
    auto *gone = new QWidget();
    const QString goneRef = XWidgetRegistry::reference(gone);
    delete gone;
    EXPECT_EQ(XWidgetRegistry::widget(goneRef), nullptr);
    // An address in decimal is just an unknown number.
    const QString address = QString::number(quintptr(kept));
    // Malformed, negative, zero, overflowing, padded, stale, pointer-valued and empty texts all
    // resolve to null, yet a userDefined field that names any of them in _pointer_x_ is still
    // created.
    for (const QString &text : {QStringLiteral("garbage"), QStringLiteral("-1"), QStringLiteral("0"),
             QStringLiteral("99999999999999999999999"), QStringLiteral("18446744073709551615"),
             QStringLiteral(" 1"), goneRef, address, QString()}) {
        EXPECT_EQ(XWidgetRegistry::widget(text), nullptr) << qPrintable(text);
        AbstractEditor *editor = make(form, QStringLiteral("type=\"userDefined\" _pointer_x_=\"%1\"").arg(text));
        EXPECT_NE(dynamic_cast<EditorUserDefined *>(editor), nullptr) << "created all the same: " << qPrintable(text);
    }
    // A live reference is accepted as well.
    EXPECT_NE(make(form, QStringLiteral("type=\"userDefined\" _pointer_x_=\"%1\"").arg(keptRef)), nullptr);
}
