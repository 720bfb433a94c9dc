/*
 * Tests the typed layer AbstractPanel through Panel, a subclass whose parseField always succeeds,
 * whose setToolTip does nothing and which exposes the protected name rule as nameRule. Calls
 * subscribes to an editor's accept, accept-as-string and parse-error listeners and records each
 * firing as a string in seen, so a test can compare both what fired and in which order. The tests
 * check per-type names and starting values, how the string setters parse or refuse text, toString
 * and listener order in fireAccept, the name rule's warnings, and label insertion plus a focus
 * timer that outlives its editor. Warnings are read from a LogCapture only after sync.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/vistra/AbstractPanel.h"
#include "qel/vistra/TypeEditor.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace qel;

namespace {

// The typed layer alone, as the concrete editors use it.
template <typename T>
class Panel : public AbstractPanel<T>
{
public:
    // Panel owns no field widget, so a parse has nothing to read and reports success.
    bool parseField() override { return true; }
    void setToolTip(const QString &) override {}
    // Forwards to the protected parseStringGeneral so the test can reach the name rule from
    // outside; check selects whether the rule is applied at all.
    bool nameRule(const QString &text, bool check) const { return this->parseStringGeneral(text, check); }
};

// Records what the listeners of an editor see, in order.
template <typename T>
struct Calls
{
    // Each lambda captures this, so a Calls object must stay alive as long as the editor can still
    // fire; entries are appended as value:<text>, text:<text> or error.
    explicit Calls(AbstractPanel<T> &editor)
    {
        editor.listenerAccept += [this](const T &value) { seen << QStringLiteral("value:") + asText(value); };
        editor.listenerAcceptAsString += [this](const QString &text) { seen << QStringLiteral("text:") + text; };
        editor.listenerParseError += [this] { seen << QStringLiteral("error"); };
    }
    // Arithmetic values print through QString::number, so 42 becomes 42; every other type prints
    // as *, which still shows that and when the value listener fired.
    static QString asText(const T &value)
    {
        if constexpr (std::is_arithmetic_v<T>)
            return QString::number(value);
        else
            return QStringLiteral("*");
    }
    // One entry per firing, in firing order across all three listeners.
    QStringList seen;
};

} // namespace

// Each value type reports a fixed name: C++ integer types map to sized names, such as short to
// int16 and long long to int64, class types keep their class name, and arrays spell out their
// element type.
TEST(AbstractPanel, StartingValuesAndTypeNames)
{
    EXPECT_EQ(Panel<bool>().getType(), "bool");
    EXPECT_EQ(Panel<short>().getType(), "int16");
    EXPECT_EQ(Panel<unsigned short>().getType(), "uint16");
    EXPECT_EQ(Panel<int>().getType(), "int32");
    EXPECT_EQ(Panel<unsigned int>().getType(), "uint32");
    EXPECT_EQ(Panel<long long>().getType(), "int64");
    EXPECT_EQ(Panel<unsigned long long>().getType(), "uint64");
    EXPECT_EQ(Panel<float>().getType(), "float");
    EXPECT_EQ(Panel<double>().getType(), "double");
    EXPECT_EQ(Panel<QString>().getType(), "QString");
    EXPECT_EQ(Panel<QColor>().getType(), "QColor");
    EXPECT_EQ(Panel<QFont>().getType(), "QFont");
    EXPECT_EQ(Panel<QTimeZone>().getType(), "QTimeZone");
    EXPECT_EQ(Panel<String64>().getType(), "String64");
    EXPECT_EQ(Panel<StringEnum>().getType(), "StringEnum");
    EXPECT_EQ(Panel<QPoint>().getType(), "QPoint");
    EXPECT_EQ(Panel<QPointF>().getType(), "QPointF");
    EXPECT_EQ(Panel<QSize>().getType(), "QSize");
    EXPECT_EQ(Panel<QSizeF>().getType(), "QSizeF");
    EXPECT_EQ(Panel<QRect>().getType(), "QRect");
    EXPECT_EQ(Panel<QRectF>().getType(), "QRectF");
    EXPECT_EQ(Panel<QMargins>().getType(), "QMargins");
    EXPECT_EQ(Panel<Vector2>().getType(), "Vector2");
    EXPECT_EQ(Panel<Vector3>().getType(), "Vector3");
    EXPECT_EQ(Panel<Vector4>().getType(), "Vector4");
    EXPECT_EQ(Panel<GuiArray<int>>().getType(), "GuiArray<int>");
    EXPECT_EQ(Panel<GuiArray<unsigned int>>().getType(), "GuiArray<unsigned int>");
    EXPECT_EQ(Panel<GuiArray<long long>>().getType(), "GuiArray<long long>");
    EXPECT_EQ(Panel<GuiArray<unsigned long long>>().getType(), "GuiArray<unsigned long long>");
    EXPECT_EQ(Panel<GuiArray<float>>().getType(), "GuiArray<float>");
    EXPECT_EQ(Panel<GuiArray<double>>().getType(), "GuiArray<double>");

    // A float's lower limit is the negated maximum, the most negative finite float, not the
    // smallest positive value that numeric_limits min would give.
    Panel<float> f;
    EXPECT_EQ(f.valueMin(), -std::numeric_limits<float>::max());
    EXPECT_EQ(f.valueMax(), std::numeric_limits<float>::max());
    // Integer limits span the whole type, -32768 to 32767 for short.
    Panel<short> s;
    EXPECT_EQ(s.valueMin(), -32768);
    EXPECT_EQ(s.valueMax(), 32767);
    // A colour starts invalid, with black and white as its limits.
    Panel<QColor> c;
    EXPECT_FALSE(c.valueCurrent().isValid());
    EXPECT_EQ(c.valueMin(), QColor(Qt::black));
    EXPECT_EQ(c.valueMax(), QColor(Qt::white));
    // A default QSize is the invalid -1 by -1 and prints that way; an empty array prints as an
    // empty string and bool prints as false.
    EXPECT_EQ(Panel<QSize>().valueCurrentAsString(), "-1,-1");
    EXPECT_EQ(Panel<QRect>().valueCurrentAsString(), "0,0,0,0");
    EXPECT_EQ(Panel<GuiArray<int>>().valueCurrentAsString(), "");
    EXPECT_EQ(Panel<bool>().valueCurrentAsString(), "false");
    EXPECT_TRUE(Panel<bool>().valueMax());
}

// Checks what setStringCurrent, setStringMin and setStringMax accept; refused text keeps the
// previous value for most types, while an empty string or an unknown colour name falls back to the
// type's default.
TEST(AbstractPanel, StringSetters)
{
    kit::LogCapture log;
    Panel<bool> b;
    struct BoolRow
    {
        const char *text;
        bool expected;
    };
    // Only 1 and true in lower, upper or leading-capital case read as true; yes, mixed case, a
    // leading space and 0 all write false rather than being refused.
    for (const BoolRow &row : {BoolRow{"1", true}, {"true", true}, {"TRUE", true}, {"True", true}, {"yes", false},
             {"tRue", false}, {" true", false}, {"0", false}}) {
        // Setting the opposite first makes each row prove that the setter wrote its result instead
        // of leaving an old value.
        b.setValueCurrent(!row.expected);
        b.setStringCurrent(QString::fromLatin1(row.text));
        EXPECT_EQ(b.valueCurrent(), row.expected) << row.text;
    }

    Panel<short> s;
    s.setStringCurrent(QStringLiteral("12"));
    // 70000 lies outside the range of short, so the text is refused and 12 stays.
    s.setStringCurrent(QStringLiteral("70000"));
    EXPECT_EQ(s.valueCurrent(), 12) << "outside the type: refused";
    s.setStringCurrent(QStringLiteral("abc"));
    EXPECT_EQ(s.valueCurrent(), 12);
    // Unlike refused text, an empty string resets the value to the type's default 0.
    s.setStringCurrent(QString());
    EXPECT_EQ(s.valueCurrent(), 0) << "empty is the default";

    Panel<int> i;
    // The limits are stored, but setStringCurrent does not check against them.
    i.setStringMin(QStringLiteral("0"));
    i.setStringCurrent(QStringLiteral("-5"));
    EXPECT_EQ(i.valueCurrent(), -5) << "no check against the limits";
    // A trailing non-digit refuses the whole text, so min stays 0.
    i.setStringMin(QStringLiteral("12x"));
    EXPECT_EQ(i.valueMin(), 0);
    i.setStringMax(QStringLiteral("200"));
    EXPECT_EQ(i.valueMax(), 200);
    i.setStringMin(QString());
    EXPECT_EQ(i.valueMin(), 0);
    // Digits outside ASCII are refused as well, leaving min at 0.
    i.setStringMin(QStringLiteral("\u0661\u0662")); // Arabic-Indic digits
    EXPECT_EQ(i.valueMin(), 0);

    Panel<QColor> c;
    c.setStringCurrent(QStringLiteral("#102030"));
    EXPECT_EQ(c.valueCurrent(), QColor(0x10, 0x20, 0x30));
    // An unknown colour name is not refused: the colour becomes invalid instead.
    c.setStringCurrent(QStringLiteral("no such colour"));
    EXPECT_FALSE(c.valueCurrent().isValid());
    // Colours print as lower-case #rrggbb, whatever form they were set in.
    c.setStringCurrent(QStringLiteral("red"));
    EXPECT_EQ(c.valueCurrentAsString(), "#ff0000");

    Panel<QTimeZone> z;
    z.setStringCurrent(QStringLiteral("UTC"));
    ASSERT_TRUE(z.valueCurrent().isValid());
    // An unknown zone id keeps the previous zone, while an empty string gives the invalid zone.
    z.setStringCurrent(QStringLiteral("Nowhere/Atlantis"));
    EXPECT_EQ(z.valueCurrentAsString(), "UTC") << "an unknown zone changes nothing";
    z.setStringCurrent(QString());
    EXPECT_FALSE(z.valueCurrent().isValid());

    Panel<String64> text64;
    // The Base64 text is decoded on set, and valueCurrentAsString returns the decoded UTF-8 text.
    text64.setStringCurrent(QStringLiteral("aGVsbG8gd8O2cmxk")); // "hello wörld"
    EXPECT_EQ(text64.valueCurrentAsString(), QString::fromUtf8("hello w\xc3\xb6rld"));

    Panel<StringEnum> choice;
    // A StringEnum round-trips as its index followed by its items.
    choice.setStringCurrent(QStringLiteral("1,red,green"));
    EXPECT_EQ(choice.valueCurrentAsString(), "1,red,green");

    Panel<QFont> font;
    const QFont before = font.valueCurrent();
    // The text form is family, point size, bold, italic; a size of 97 is refused and the font
    // stays as it was.
    font.setStringCurrent(QStringLiteral("Mono,97,false,false"));
    EXPECT_EQ(font.valueCurrent(), before);
    font.setStringCurrent(QStringLiteral("DejaVu Sans,14,true,false"));
    EXPECT_EQ(font.valueCurrent().pointSize(), 14);

    Panel<GuiArray<double>> array;
    // Each array string replaces the whole array; one bad element refuses the whole text, so the
    // array stays 3.
    array.setStringCurrent(QStringLiteral("1,2"));
    array.setStringCurrent(QStringLiteral("3"));
    EXPECT_EQ(array.valueCurrentAsString(), "3") << "a fresh array replaces the old one";
    array.setStringCurrent(QStringLiteral("4,y"));
    EXPECT_EQ(array.valueCurrentAsString(), "3");

    Panel<double> d;
    // The XML form keeps every digit given, while the display form of 1e-7 uses the exponent
    // notation 1e-07.
    d.setStringCurrent(QStringLiteral("3.14159265"));
    EXPECT_EQ(d.valueCurrentAsXMLString(), "3.14159265");
    d.setStringCurrent(QStringLiteral("1e-7"));
    EXPECT_EQ(d.valueCurrentAsString(), "1e-07");
    // Sync must run before the captured lines are read; the bad inputs above must leave no
    // smartParse warning.
    log.sync();
    EXPECT_TRUE(log.texts(LOG_LEVEL_WARNING).filter(QStringLiteral("smartParse")).isEmpty())
        << "the setters log nothing of their own";
}

// toString prefixes the type name; doubles print with six decimals, and arrays print their size
// and then the bracketed elements.
TEST(AbstractPanel, ToStringAndFireAccept)
{
    Panel<int> i;
    i.setValueCurrent(42);
    EXPECT_EQ(i.toString(), "AbstractPanel<int32>, valueCurrent:42");
    Panel<double> d;
    d.setValueCurrent(1.5);
    EXPECT_EQ(d.toString(), "AbstractPanel<double>, valueCurrent:1.500000") << "the stream's fixed notation";
    Panel<GuiArray<int>> a;
    a.setStringCurrent(QStringLiteral("1,2,3"));
    EXPECT_EQ(a.toString(), "AbstractPanel<GuiArray<int>>, valueCurrent:size():3, [1,2,3]");

    // Calls registers first, so fireAccept runs both value listeners in registration order before
    // the text listener: value:42, value2, text:42.
    Calls<int> calls(i);
    i.listenerAccept += [&](const int &) { calls.seen << QStringLiteral("value2"); };
    i.fireAccept();
    EXPECT_EQ(calls.seen, QStringList({"value:42", "value2", "text:42"}));
    calls.seen.clear();
    // Disabling listenerAccept silences all of its listeners, while listenerAcceptAsString still
    // fires.
    i.listenerAccept.enable(false);
    i.fireAccept();
    EXPECT_EQ(calls.seen, QStringList({"text:42"}));
    calls.seen.clear();
    // fireParseError reaches only the error listener.
    i.fireParseError();
    EXPECT_EQ(calls.seen, QStringList({"error"}));
}

// With check on, a name must start with a letter and may not hold a space or a non-ASCII letter,
// while - _ and digits are taken; a one-letter name is refused without a warning, and each other
// refusal logs one warning naming the bad character.
TEST(AbstractPanel, NameRule)
{
    kit::LogCapture log;
    Panel<QString> p;
    struct Row
    {
        const char *text;
        bool taken;
        const char *warning; // exact warning text, or null for none
    };
    const Row rows[] = {
        {"a", false, nullptr},
        {"ab", true, nullptr},
        {"a-b_1", true, nullptr},
        {"1ab", false, "AbstractEditor::parseStringGeneral, name must start_global with a letter ! - '1' not allowed"},
        {"a b", false, "AbstractEditor::parseStringGeneral, name, char ' ' not allowed !"},
        {"\xc3\xa4" "b", false, "AbstractEditor::parseStringGeneral, name, char '\xc3\xa4' not allowed !"},
    };
    for (const Row &row : rows) {
        // Clearing per row keeps each row's warnings apart.
        log.clear();
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(p.nameRule(text, true), row.taken) << row.text;
        // With check off every text is taken, and since each row expects at most one warning, the
        // unchecked call logs nothing.
        EXPECT_TRUE(p.nameRule(text, false)) << "no check: " << row.text;
        log.sync();
        const QStringList warnings = log.texts(LOG_LEVEL_WARNING);
        if (row.warning)
            EXPECT_EQ(warnings, QStringList(QString::fromUtf8(row.warning))) << row.text;
        else
            EXPECT_TRUE(warnings.isEmpty()) << row.text;
    }
}

// Labels are inserted at the front of the panel's layout, each insert fires listenerChanged once,
// and setMinWidthLabel widens only the widget at the front.
TEST(AbstractPanel, LabelsAndFocusTimer)
{
    Panel<int> p;
    // With no child widgets the call changes nothing.
    p.setMinWidthLabel(90);
    EXPECT_EQ(p.countChildren(), 0) << "no label, nothing changes";
    int changes = 0;
    p.listenerChanged += [&] { ++changes; };
    XLabel *first = p.insertLabel(QStringLiteral("first"), 0, int(Qt::AlignRight | Qt::AlignVCenter));
    XLabel *second = p.insertLabel(QStringLiteral("second"), 40, int(Qt::AlignLeft));
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(p.countChildren(), 2);
    EXPECT_EQ(p.widgetAt(0), second) << "the later label first";
    EXPECT_EQ(p.widgetAt(1), first);
    EXPECT_EQ(second->minimumWidth(), 40);
    EXPECT_EQ(first->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(first->parentWidget(), &p);
    // Now that labels exist, the call widens second, the front widget, to 90.
    p.setMinWidthLabel(90);
    EXPECT_EQ(second->minimumWidth(), 90) << "the first label only";
    EXPECT_EQ(first->minimumWidth(), 0);

    TypeEditor<int> editor;
    XLabel *label = editor.insertLabel(QStringLiteral("value"), 0, int(Qt::AlignLeft));
    EXPECT_EQ(editor.widgetAt(0), label);
    EXPECT_EQ(editor.widgetAt(1), editor.getLineEditor()) << "the label goes in front of the line edit";

    // A timer for an editor destroyed before it fires does nothing (ASan watches).
    auto *gone = new TypeEditor<int>();
    // Two focus requests leave a 5 ms timer pending when the editor is deleted; the 10 ms single
    // shot waits past it while qWaitFor processes events, up to the hang guard's limit.
    gone->setFocusMS(0);
    gone->setFocusMS(5);
    delete gone;
    bool later = false;
    QTimer::singleShot(10, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, kit::kHangGuardMs));
}
