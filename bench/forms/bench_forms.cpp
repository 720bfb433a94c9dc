// The XML editor builds its attribute form anew on every selection. Measures
// building a form of 1 000 fields from a description (fromXML) and reading
// it back (parseAll) against the plainest Qt form of as many rows (a QLabel
// and a QLineEdit per row in a QFormLayout), and a 30-field form emptied and
// rebuilt 100 times. Offscreen, the forms shown as a user would see them.
//   bench_forms [FIELDS]     (default 1000)

#include "../kit/Median3.h"

#include "qel/XGenericTypeCreator.h"
#include "qel/XNode.h"
#include "qel/vistra/XPanelTypeEditors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

using benchkit::median3;
using benchkit::peakMiB;
using benchkit::Timing;

// Fields of the kinds an attribute form shows most, in turn; a label on each.
QString description(int fields)
{
    static const char *const types[] = {"int", "double", "string", "bool", "QRect", "arrayInt", "combo", "QColor"};
    QString xml = QStringLiteral("<Form>");
    for (int i = 0; i < fields; ++i) {
        const char *type = types[i % 8];
        xml += QStringLiteral("<Attr name=\"f%1\" type=\"%2\" label=\"Field %1\"%3/>")
                   .arg(i)
                   .arg(QLatin1String(type))
                   .arg(QLatin1String(i % 8 == 6 ? " combo=\"a,b,c\"" : ""));
    }
    return xml + QStringLiteral("</Form>");
}

QString data(int fields)
{
    QString xml = QStringLiteral("<Data");
    for (int i = 0; i < fields; i += 8)
        xml += QStringLiteral(" f%1=\"%1\"").arg(i);
    return xml + QStringLiteral("/>");
}

void settle() { QApplication::processEvents(); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qel::XGenericTypeCreator creator;

    const int fields = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000;
    std::unique_ptr<qel::XNode> nDescription(qel::XNode::parseString(description(fields), &creator));
    std::unique_ptr<qel::XNode> nData(qel::XNode::parseString(data(fields)));

    bool allParsed = true;
    const Timing ours = median3([&] {
        auto form = std::make_unique<qel::XPanelTypeEditors>(true);
        form->fromXML(nDescription.get(), nData.get());
        form->show();
        settle();
        allParsed = form->parseAll() && allParsed;
    });
    // Where the time goes: building alone, without showing.
    const Timing build = median3([&] {
        qel::XPanelTypeEditors form(true);
        form.fromXML(nDescription.get(), nData.get());
    });
    const Timing plain = median3([&] {
        auto form = std::make_unique<QWidget>();
        auto *layout = new QFormLayout(form.get());
        for (int i = 0; i < fields; ++i)
            layout->addRow(new QLabel(QStringLiteral("Field %1").arg(i)), new QLineEdit(QString::number(i)));
        form->show();
        settle();
        int read = 0;
        for (QLineEdit *edit : form->findChildren<QLineEdit *>())
            read += edit->text().toInt();
        allParsed = read >= 0 && allParsed;
    });
    std::printf("form of %d fields: fromXML + parseAll %8.1f ms (cpu %.3f s) vs QFormLayout %8.1f ms (cpu %.3f s): "
                "%.2fx (aim <= 2x and < 500 ms)%s\n",
        fields, ours.wallMs, ours.cpuS, plain.wallMs, plain.cpuS, ours.wallMs / plain.wallMs,
        allParsed ? "" : "  (a field did not parse)");

    std::printf("  of which fromXML alone (hidden form): %.1f ms (cpu %.3f s)\n", build.wallMs, build.cpuS);

    const int small = 30;
    const int rounds = 100;
    std::unique_ptr<qel::XNode> nSmall(qel::XNode::parseString(description(small), &creator));
    std::unique_ptr<qel::XNode> nSmallData(qel::XNode::parseString(data(small)));
    qel::XPanelTypeEditors form(true);
    form.show();
    const Timing rebuild = median3([&] {
        for (int i = 0; i < rounds; ++i) {
            form.removeAll(true);
            form.fromXML(nSmall.get(), nSmallData.get());
            settle();
        }
    });
    std::printf("form of %d fields rebuilt %d times: %.2f ms each (cpu %.4f s each; aim < 10 ms)   peak %ld MiB\n",
        small, rounds, rebuild.wallMs / rounds, rebuild.cpuS / rounds, peakMiB());
    return 0;
}
