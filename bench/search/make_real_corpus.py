#!/usr/bin/env python3
"""A corpus made of files already on this machine, the kind of tree a user
searches: the system's C and C++ headers, the Python library, Perl modules,
documentation and decompressed manual and info pages (many small files,
some binary ones), copied and replicated until it reaches the wanted size.

    make_real_corpus.py <root> [megabytes] [all|mandoc]

"all" (the default) takes every source above; "mandoc" only the manual
and info pages and the documentation (about 0.4 GB and 26 000 files in one copy),
the kind of tree of mid-sized prose files a user searches for a word.
No generated text. Links are not followed; unreadable files are left out.
The same machine gives the same corpus.
"""
import gzip
import os
import sys

root = sys.argv[1]
megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
kind = sys.argv[3] if len(sys.argv) > 3 else "all"
if kind not in ("all", "mandoc"):
    sys.exit("make_real_corpus.py: the set is all or mandoc, not %s" % kind)
want = megabytes * 1000 * 1000

if kind == "mandoc":
    sources = ["/usr/share/man", "/usr/share/info", "/usr/share/doc"]
else:
    sources = ["/usr/include", "/usr/share/perl", "/usr/share/perl5", "/usr/share/doc", "/usr/share/man"]
    sources += sorted("/usr/lib/" + d for d in os.listdir("/usr/lib") if d.startswith("python3"))


def files_of(top):
    for here, dirs, names in os.walk(top):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(here, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            yield path


def content(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None, path
    if path.startswith(("/usr/share/man/", "/usr/share/info/")) and path.endswith(".gz"):
        try:
            return gzip.decompress(data), path[:-3]
        except (OSError, EOFError):
            return data, path
    return data, path


total = 0
count = 0
copy = 0
os.makedirs(root, exist_ok=True)
while total < want:
    before = total
    for top in sources:
        if not os.path.isdir(top):
            continue
        for path in files_of(top):
            data, name = content(path)
            if data is None:
                continue
            dest = os.path.join(root, "copy%d" % copy, name.lstrip("/"))
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            with open(dest, "wb") as f:
                f.write(data)
            total += len(data)
            count += 1
            if total >= want:
                break
        if total >= want:
            break
    if total == before:
        break
    copy += 1
print("real corpus (%s): %d files, %.0f MB, %d copies of the sources" % (kind, count, total / 1e6, copy))
