// File checksums: the digest engines one by one over the same file read in
// 64 KiB blocks (the shape of CheckSum::calc's loop), CheckSum::calc itself, and a folder
// tree hashed file by file. run.sh compares with md5sum, sha1sum, sha256sum.
//
//   bench_checksum engines FILE      candidate engines per algorithm
//   bench_checksum calc ALGO FILE    CheckSum::calc: "<hex> <seconds>"
//   bench_checksum tree ALGO DIR     every regular file below DIR: "<files> <bytes> <seconds>"

#include "qel/CheckSum.h"
#include "qel/MD5.h"
#include "qel/XAtomic.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 64 KiB, the block size every engine below is fed in.
constexpr std::size_t kBlock = 65536;

double seconds(const std::function<void()> &f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs f three times and returns the middle time, so one cold or disturbed run does not set the
// result.
double median3(const std::function<void()> &f)
{
    std::vector<double> t{seconds(f), seconds(f), seconds(f)};
    std::sort(t.begin(), t.end());
    return t[1];
}

// Maps the lowercase names md5, sha1 and sha256; anything else gives NOT_DEFINED.
qel::CheckSum::ALGO algoOf(const char *name)
{
    if (!std::strcmp(name, "md5"))
        return qel::CheckSum::ALGO::MD5;
    if (!std::strcmp(name, "sha1"))
        return qel::CheckSum::ALGO::SHA1;
    if (!std::strcmp(name, "sha256"))
        return qel::CheckSum::ALGO::SHA256;
    return qel::CheckSum::ALGO::NOT_DEFINED;
}

int engines(const char *path)
{
    const int fd = ::open(path, O_RDONLY);
    struct stat st;
    // An empty file is refused along with open and stat failures.
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    const std::size_t n = std::size_t(st.st_size);
    // Each engine sees the blocks as CheckSum::calc does: read into one buffer.
    std::vector<char> buffer(kBlock);
    auto eachBlock = [&](const std::function<void(const char *, std::size_t)> &add) {
        // pread at an explicit offset leaves the descriptor's position alone, so every engine and
        // every run rereads from the start; a 150000-byte file gives blocks of 65536, 65536 and
        // 18928 bytes, and any short read aborts.
        for (std::size_t o = 0; o < n; o += kBlock) {
            const std::size_t count = std::min(kBlock, n - o);
            if (::pread(fd, buffer.data(), count, off_t(o)) != ssize_t(count))
                std::abort();
            add(buffer.data(), count);
        }
    };
    // Bytes to MiB for the rate column.
    const double mib = double(n) / 1048576.0;
    auto report = [&](const char *algo, const char *engine, double s) {
        std::printf("  %-7s %-20s %.3f s  %5.0f MiB/s\n", algo, engine, s, mib / s);
    };

    const struct
    {
        const char *name;
        QCryptographicHash::Algorithm qt;
        const EVP_MD *evp;
    } algos[] = {{"MD5", QCryptographicHash::Md5, EVP_md5()},
                 {"SHA1", QCryptographicHash::Sha1, EVP_sha1()},
                 {"SHA256", QCryptographicHash::Sha256, EVP_sha256()}};
    for (const auto &a : algos) {
        report(a.name, "QCryptographicHash", median3([&] {
                   QCryptographicHash h(a.qt);
                   // c is at most kBlock, so the cast to int cannot overflow.
                   eachBlock([&](const char *b, std::size_t c) { h.addData(b, int(c)); });
                   (void)h.result();
               }));
        report(a.name, "OpenSSL libcrypto", median3([&] {
                   // The context is created and freed inside each timed run, so its setup is
                   // measured along with the hashing.
                   EVP_MD_CTX *c = EVP_MD_CTX_new();
                   EVP_DigestInit_ex(c, a.evp, nullptr);
                   eachBlock([&](const char *b, std::size_t k) { EVP_DigestUpdate(c, b, k); });
                   unsigned char out[EVP_MAX_MD_SIZE];
                   unsigned int len = 0;
                   EVP_DigestFinal_ex(c, out, &len);
                   EVP_MD_CTX_free(c);
               }));
        // qel::MD5 only has an MD5 row.
        if (a.qt == QCryptographicHash::Md5)
            report(a.name, "qel::MD5", median3([&] {
                       qel::MD5 m;
                       eachBlock([&](const char *b, std::size_t c) {
                           m.update64(reinterpret_cast<const unsigned char *>(b), c);
                       });
                       m.finalize();
                   }));
        // Built once per algorithm; the table's upper-case name is lowered to match algoOf, so
        // SHA256 becomes sha256.
        qel::CheckSum sum(QFileInfo(QString::fromLocal8Bit(path)), algoOf(QByteArray(a.name).toLower().constData()));
        qel::XAtomic<bool> run(true);
        qel::XAtomic<int> percent(0);
        report(a.name, "CheckSum::calc", median3([&] {
                   // reset is called before every calc so the three timed runs start alike.
                   sum.reset();
                   sum.calc(run, percent);
               }));
    }
    ::close(fd);
    return 0;
}

int calc(const char *algo, const char *path)
{
    qel::CheckSum sum(QFileInfo(QString::fromLocal8Bit(path)), algoOf(algo));
    qel::XAtomic<bool> run(true);
    qel::XAtomic<int> percent(0);
    const double s = seconds([&] { sum.calc(run, percent); });
    // Success needs both a valid sum and the progress counter at 100.
    if (!sum.isValid() || percent.load() != 100) {
        std::fprintf(stderr, "calc failed: %s\n", sum.toString(false).toLocal8Bit().constData());
        return 1;
    }
    // The hex digest is lowered to match the md5sum-style tools, then the seconds follow.
    std::printf("%s %.3f\n", sum.toString(false).toLower().toLatin1().constData(), s);
    return 0;
}

int tree(const char *algo, const char *dir)
{
    QStringList files;
    // Regular files, hidden ones included, symbolic links skipped, in every subfolder; the list is
    // built before timing so the walk is not counted.
    QDirIterator it(QString::fromLocal8Bit(dir), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    qel::XAtomic<bool> run(true);
    qel::XAtomic<int> percent(0);
    std::uint64_t bytes = 0;
    int hashed = 0;
    const double s = seconds([&] {
        for (const QString &f : files) {
            // A fresh CheckSum per file; run and percent are shared across all of them.
            qel::CheckSum sum(QFileInfo(f), algoOf(algo));
            sum.calc(run, percent);
            // Files whose sum is not valid add neither to the count nor to the bytes.
            if (sum.isValid()) {
                ++hashed;
                bytes += std::uint64_t(QFileInfo(f).size());
            }
        }
    });
    std::printf("%d %llu %.3f\n", hashed, static_cast<unsigned long long>(bytes), s);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Each mode needs its exact argument count; anything else prints usage and exits with 2.
    if (argc == 3 && !std::strcmp(argv[1], "engines"))
        return engines(argv[2]);
    if (argc == 4 && !std::strcmp(argv[1], "calc"))
        return calc(argv[2], argv[3]);
    if (argc == 4 && !std::strcmp(argv[1], "tree"))
        return tree(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s engines FILE | calc md5|sha1|sha256 FILE | tree md5|sha1|sha256 DIR\n", argv[0]);
    return 2;
}
