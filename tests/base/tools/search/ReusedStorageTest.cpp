// A search thread keeps its storage from file to file (read buffer, index
// records, decode buffers, match blocks). Whatever a large file with many
// hits left there must not show in the next small file: each file's outcome
// on a thread that searched others before equals its outcome on a fresh
// thread, in every scope, for terms and regular expressions, opened with
// and without the index. Several such threads at once also run under
// ThreadSanitizer (base.search.tsan).

#include "SearchTestUtil.h"

#include "kit/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using qel::find::XContentFilter;
using qel::find::XRamLayer;
using namespace searchtest;

namespace {

struct Query
{
    const char *text;
    bool regex;
};

const Query kReusedQueries[] = {{"needle", false}, {"needle & hay", false}, {"ne+dle [0-9]+", true}};
const XContentFilter::Scope kScopes[] = {XContentFilter::File, XContentFilter::Paragraph, XContentFilter::Sentence};

// Everything a caller sees of one file: its index and its result.
QString outcome(const XContentFilter &filter, const QString &path, bool indexed)
{
    auto reader = std::make_unique<qel::XLineReaderDA>();
    if (!reader->openFile(path, 65536, indexed))
        return QStringLiteral("not opened");
    XContentFilter own = filter;
    own.seekHome();
    const XRamLayer layer = own.find(0, *reader);
    QString records;
    for (const qel::XLineInfo &li : reader->lineInfos())
        records += QStringLiteral("%1+%2/%3 ").arg(li.posMemory).arg(li.len).arg(li.lineNr);
    return QStringLiteral("[%1] valid=%2 bin=%3 faulted=%4 partial=%5 readerBinary=%6 records=%7")
        .arg(marks(layer))
        .arg(int(layer.isValid()))
        .arg(int(layer.binaryFile))
        .arg(int(layer.faulted))
        .arg(int(layer.partial))
        .arg(int(reader->isBinaryFile()))
        .arg(records);
}

class ReusedThreadStorage : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // Large: many lines, a hit on most, paragraphs and sentences; one
        // of them binary (a control byte at the start), with stray bytes.
        QByteArray big;
        QByteArray bigBinary("\x01\x02", 2);
        for (int i = 0; i < 1500; ++i) {
            const QByteArray line = QByteArray("hay needle ") + QByteArray::number(i) + ". more hay\n";
            big += line;
            bigBinary += line;
            if (i % 7 == 0) {
                big += '\n';
                bigBinary += "\xFF\xFE\n";
            }
        }
        files = {writeFile("big.txt", big), writeFile("small-none.txt", "alpha beta.\ngamma\n\ndelta\n"),
                 writeFile("big.bin", bigBinary), writeFile("small-one.txt", "one line\nthe needle 7 and hay.\n"),
                 writeFile("tiny.txt", "x")};
    }

    // The files in an order where each small one follows a large one.
    std::vector<int> order() const { return {0, 1, 2, 3, 0, 4, 2, 1, 3}; }

    std::vector<QString> files;
};

TEST_F(ReusedThreadStorage, ASmallFileAfterALargeOneIsSeenAsOnAFreshThread)
{
    for (const Query &q : kReusedQueries) {
        for (const XContentFilter::Scope scope : kScopes) {
            const XContentFilter filter = query(QString::fromLatin1(q.text), scope, q.regex);
            for (const bool indexed : {true, false}) {
                // Reference: every file alone on a thread of its own.
                std::vector<QString> fresh(files.size());
                for (std::size_t f = 0; f < files.size(); ++f)
                    std::thread([&] { fresh[f] = outcome(filter, files[f], indexed); }).join();
                ASSERT_NE(fresh[0].indexOf(QLatin1String("valid=1")), -1) << q.text << " scope " << int(scope) << ": " << fresh[0].left(200).toStdString();
                std::vector<QString> reused;
                std::thread([&] {
                    for (const int f : order())
                        reused.push_back(outcome(filter, files[std::size_t(f)], indexed));
                }).join();
                const std::vector<int> seq = order();
                for (std::size_t k = 0; k < seq.size(); ++k)
                    EXPECT_EQ(reused[k], fresh[std::size_t(seq[k])])
                        << q.text << " scope " << int(scope) << " indexed " << indexed << " file "
                        << files[std::size_t(seq[k])].toStdString() << " step " << k;
            }
        }
    }
}

// Four threads at once, each with its own copy of the compiled queries and
// its own storage: every outcome as on a fresh thread.
TEST_F(ReusedThreadStorage, ConcurrentThreadsKeepTheirOwnStorage)
{
    std::vector<XContentFilter> filters;
    for (const Query &q : kReusedQueries)
        filters.push_back(query(QString::fromLatin1(q.text), XContentFilter::Paragraph, q.regex));
    std::vector<std::vector<QString>> fresh(filters.size(), std::vector<QString>(files.size()));
    for (std::size_t q = 0; q < filters.size(); ++q) {
        for (std::size_t f = 0; f < files.size(); ++f)
            std::thread([&] { fresh[q][f] = outcome(filters[q], files[f], false); }).join();
    }
    constexpr int kThreads = 4;
    std::vector<std::vector<QString>> got(kThreads);
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t) {
        pool.emplace_back([&, t] {
            for (std::size_t q = 0; q < filters.size(); ++q) {
                for (const int f : order())
                    got[std::size_t(t)].push_back(outcome(filters[q], files[std::size_t((f + t) % 5)], false));
            }
        });
    }
    for (std::thread &th : pool)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        std::size_t k = 0;
        for (std::size_t q = 0; q < filters.size(); ++q) {
            for (const int f : order())
                EXPECT_EQ(got[std::size_t(t)][k++], fresh[q][std::size_t((f + t) % 5)]) << "thread " << t;
        }
    }
}

} // namespace
