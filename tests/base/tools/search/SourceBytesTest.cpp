// Marks point at the bytes of the file that hold the hit, also where the
// text is not valid UTF-8 or holds byte-order marks.

#include "SearchTestUtil.h"

#include "kit/HangGuard.h"
#include "kit/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>

using qel::find::XContentFilter;
using namespace searchtest;

namespace {

// The fixture adds nothing to TempDirTest. Each case writes its own file into the temporary
// directory.
class SourceBytes : public kit::TempDirTest
{
};

constexpr auto scopeP = XContentFilter::Paragraph;
constexpr auto scopeS = XContentFilter::Sentence;
constexpr auto scopeF = XContentFilter::File;

// Each case holds one input, one query and the expected marks() text for each scope. For example,
// in "latin1" the bytes are M, one byte for ü, l, l, e, r, blank, a, so the hit "a" is at byte 7,
// giving "7-8".
struct Case
{
    const char *what;
    QByteArray bytes;
    const char *query;
    bool regex;
    // Marks in Paragraph, Sentence and File scope.
    const char *paragraph;
    const char *sentence;
    const char *file;
};

// The explicit length makes the QByteArray take exactly n bytes. Each count must equal the length
// of its literal, e.g. 11 for "M\xFCller a\nb\n".
QByteArray bytesOf(const char *p, int n)
{
    return QByteArray(p, n);
}

TEST_F(SourceBytes, MarksFollowTheBytesOfTheFile)
{
    // "Müller a" / "b" in Latin-1: the ü is one invalid byte.
    const QByteArray latin1 = bytesOf("M\xFCller a\nb\n", 11);
    const QByteArray after = bytesOf("a\xFC\xFC b\n", 6);           // umlauts after a hit
    const QByteArray lone = bytesOf("x\x80y z\n", 6);               // a lone continuation byte
    const QByteArray truncated = bytesOf("ab \xF0\x9F\x98\n\xF0\x9F\x98 ab\n", 15); // cut 4-byte sequences
    const QByteArray sentence = bytesOf("\xFC. a\n", 5);
    const QByteArray midBom = bytesOf("x\n\xEF\xBB\xBF" "a b\n", 9);
    const QByteArray bomLine = bytesOf("x\n\xEF\xBB\xBF\ny\n", 8);
    const QByteArray leadBom = bytesOf("\xEF\xBB\xBF" "a\n", 5);
    // Negations mark the units without a hit and give nothing in File scope. In "sentence" the
    // bytes are one byte, '.', blank, 'a', '\n': Paragraph scope marks 0-4, while Sentence scope
    // splits after the blank into 0-2 and 2-4.
    const Case cases[] = {
        {"latin1", latin1, "a", false, "7-8", "7-8", "7-8"},
        {"latin1", latin1, "A{i}", false, "7-8", "7-8", "7-8"},
        {"latin1", latin1, "ller", false, "2-6", "2-6", "2-6"},
        {"latin1", latin1, "a & ~zz", false, "7-8 0-8!", "7-8 0-8!", "7-8"},
        {"latin1", latin1, "~zz", false, "0-8! 9-10!", "0-8! 9-10!", ""},
        {"latin1", latin1, "a", true, "7-8", "7-8", "7-8"},
        {"latin1", latin1, "M.l", true, "0-3", "0-3", "0-3"},
        {"after", after, "b", false, "4-5", "4-5", "4-5"},
        {"after", after, "a", true, "0-1", "0-1", "0-1"},
        {"lone", lone, "z", false, "4-5", "4-5", "4-5"},
        {"lone", lone, "[^ ]+", true, "0-3 4-5", "0-3 4-5", "0-3 4-5"},
        {"truncated", truncated, "ab", false, "0-2 11-13", "0-2 11-13", "0-2 11-13"},
        {"truncated", truncated, "\\x{FFFD}", true, "3-4 4-5 5-6 7-8 8-9 9-10", "3-4 4-5 5-6 7-8 8-9 9-10",
         "3-4 4-5 5-6 7-8 8-9 9-10"},
        {"sentence", sentence, "a", false, "3-4", "3-4", "3-4"},
        {"sentence", sentence, "~zz", false, "0-4!", "0-2! 2-4!", ""},
        {"midBom", midBom, "a", false, "5-6", "5-6", "5-6"},
        {"midBom", midBom, "b", false, "7-8", "7-8", "7-8"},
        {"midBom", midBom, "a", true, "5-6", "5-6", "5-6"},
        {"midBom", midBom, "\\x{FEFF}a", true, "2-6", "2-6", "2-6"},
        {"bomLine", bomLine, "~x", false, "2-5! 6-7!", "2-5! 6-7!", ""},
        {"leadBom", leadBom, "a", false, "3-4", "3-4", "3-4"},
        {"leadBom", leadBom, "~z", false, "3-4!", "3-4!", ""},
        {"leadBom", leadBom, "^a", true, "3-4", "3-4", "3-4"},
        // A mark at the start of the file is no text, not even for an expression made of it.
        {"leadBom", leadBom, "\\x{FEFF}", true, "", "", ""},
    };
    for (const Case &c : cases) {
        auto reader = open(writeFile(QString::fromLatin1(c.what) + ".txt", c.bytes));
        ASSERT_TRUE(reader->isOpen()) << c.what;
        // The scopes and their expected marks are kept in the same order as the case fields
        // paragraph, sentence and file.
        const XContentFilter::Scope scopes[] = {scopeP, scopeS, scopeF};
        const char *expected[] = {c.paragraph, c.sentence, c.file};
        for (int k = 0; k < 3; ++k) {
            const qel::find::XRamLayer layer = run(query(QString::fromUtf8(c.query), scopes[k], c.regex), *reader);
            EXPECT_EQ(marks(layer), QString::fromLatin1(expected[k]))
                << c.what << " query " << c.query << " scope " << int(scopes[k]);
            EXPECT_TRUE(layer.isComplete());
            // No mark may run past the file's bytes, even where invalid bytes or byte-order marks
            // sit near the end.
            for (const qel::find::XRam &m : layer)
                EXPECT_LE(m.end, c.bytes.size()) << c.what << " " << c.query;
        }
    }
}

TEST_F(SourceBytes, EmptyRegularExpressionMatchesEveryPositionLikeItsEquivalents)
{
    // The file holds 5 bytes, "ab\nc\n".
    auto reader = open(writeFile("t.txt", "ab\nc\n"));
    for (auto scope : {scopeP, scopeS, scopeF}) {
        const QString empty = marks(run(query("", scope, true), *reader));
        // Empty marks fall at offsets 0 to 4, including before each newline, but none at 5, the
        // end of the file after its last newline.
        EXPECT_EQ(empty, "0-0 1-1 2-2 3-3 4-4") << int(scope);
        // "(?:)" and "a{0}" also match only the empty string, so they must give exactly the same
        // positions as the empty expression.
        EXPECT_EQ(marks(run(query("(?:)", scope, true), *reader)), empty);
        EXPECT_EQ(marks(run(query("a{0}", scope, true), *reader)), empty);
    }
}

// Random bytes, valid UTF-8 or not: for ASCII terms the mark starts are the
// byte offsets grep reports, in every scope.
QByteArray randomBytes(std::mt19937 &rng, int length)
{
    // The pieces include both kinds of line end, tabs and byte runs that are not all valid UTF-8,
    // so offsets stay tied to raw bytes.
    static const char *const pieces[] = {"a", "b", "ab", "x", " ", ".", "\n", "\r\n", "\xC3\xA4", "\xE4\xB8\xAD",
                                         "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\xFC", "\x80", "\xF0\x9F", "\xC3",
                                         "\xED\xA0\x80", "\xC0\xAF", "\xFF\xFE", "A", "B", "\t"};
    QByteArray out;
    std::uniform_int_distribution<int> pick(0, int(sizeof(pieces) / sizeof(pieces[0])) - 1);
    // As in longLines, the last piece may carry the result a few bytes past `length`.
    while (out.size() < length)
        out.append(pieces[pick(rng)]);
    return out;
}

// grep's byte offsets of `term` per file, one run over all files.
std::map<QString, std::set<qint64>> grepOffsets(const QStringList &files, const QString &term, bool ignoreCase)
{
    QProcess grep;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // In the C locale grep works on bytes, not characters, and -i folds only ASCII letters. This
    // matches the ASCII terms used below.
    env.insert("LC_ALL", "C");
    grep.setProcessEnvironment(env);
    // -H prefixes the file name, -o prints each match alone, -b adds its byte offset, -a reads
    // binary files as text, and -F takes the term literally.
    QStringList args{"-HobaF"};
    if (ignoreCase)
        args << "-i";
    grep.start("grep", args << "--" << term << files);
    // The wait is bounded by the hang guard. A grep that has not finished by then leaves only the
    // output read so far.
    grep.waitForFinished(kit::kHangGuardMs);
    std::map<QString, std::set<qint64>> out;
    for (const QByteArray &line : grep.readAllStandardOutput().split('\n')) {
        // Each line is "path:offset:match". The trailing empty line has one part and is skipped.
        // parts[0] is taken as the whole path, so this holds only for paths without a colon.
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() >= 3)
            out[QString::fromUtf8(parts[0])].insert(parts[1].toLongLong());
    }
    return out;
}

TEST_F(SourceBytes, MarkStartsEqualGrepByteOffsetsOnRandomBytes)
{
    std::mt19937 rng(4711);
    QStringList files;
    // The test writes 40 files of 50 to 949 bytes each.
    for (int fileNr = 0; fileNr < 40; ++fileNr)
        files << writeFile(QStringLiteral("r%1.bin").arg(fileNr), randomBytes(rng, 50 + int(rng() % 900)));
    struct Term
    {
        const char *text;
        bool ignoreCase;
    };
    for (const Term &t : {Term{"ab", false}, Term{"x", false}, Term{"ab", true}, Term{"b a", false}}) {
        const std::map<QString, std::set<qint64>> grepped = grepOffsets(files, t.text, t.ignoreCase);
        // At least one file must contain a hit, so that the comparison is not only between empty
        // sets.
        ASSERT_FALSE(grepped.empty());
        // The term is quoted as a phrase, so "b a" keeps its blank as part of the term. "{i}" is
        // appended for the case-insensitive run, e.g. "\"ab\"{i}".
        const QString q = QStringLiteral("\"%1\"%2").arg(t.text, t.ignoreCase ? "{i}" : "");
        for (const QString &file : files) {
            auto reader = open(file);
            ASSERT_TRUE(reader->isOpen());
            const auto found = grepped.find(file);
            // A file with no line in grep's output is expected to have no marks.
            const std::set<qint64> expected = found == grepped.end() ? std::set<qint64>() : found->second;
            for (auto scope : {scopeP, scopeS, scopeF}) {
                std::set<qint64> ours;
                for (const qel::find::XRam &m : run(query(q, scope), *reader)) {
                    ours.insert(m.start);
                    // For these ASCII terms a mark spans exactly the term's bytes, e.g. 3 for "b
                    // a".
                    EXPECT_EQ(m.end - m.start, qint64(std::strlen(t.text)));
                }
                ASSERT_EQ(ours, expected) << file.toStdString() << " term " << t.text << " scope " << int(scope);
            }
            // The regular-expression run is made only for the case-sensitive terms, in Paragraph
            // scope. The term is used as the pattern; none of the terms holds a regex
            // metacharacter.
            if (!t.ignoreCase) {
                std::set<qint64> regexStarts;
                for (const qel::find::XRam &m : run(query(QString::fromLatin1(t.text), scopeP, true), *reader))
                    regexStarts.insert(m.start);
                ASSERT_EQ(regexStarts, expected) << file.toStdString() << " regex " << t.text;
            }
        }
    }
}

} // namespace
