// MD5 of a file through qel::MD5::md5FromFile, timed; run.sh compares with md5sum.

#include "qel/MD5.h"

#include <QString>

#include <chrono>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    // The time covers both opening and hashing the file.
    const auto start = std::chrono::steady_clock::now();
    const QString digest = qel::MD5::md5FromFile(argv[1]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // An empty digest is taken as a failed read and exits with 1; a missing argument exits with 2.
    if (digest.isEmpty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // Prints the lowercased digest and the seconds.
    std::printf("%s %.3f\n", digest.toLower().toLatin1().constData(), seconds);
    return 0;
}
