#!/usr/bin/env python3
# Deterministic test data for run.sh: a log-like file of the given size, a
# log of short real lines (the machine's own manual and info pages, line by
# line, behind a time stamp: about 110 bytes a line, like a service's log), or
# mixed UTF-8 text (ASCII, Latin, Cyrillic, CJK, emoji).
import gzip, os, random, sys

kind, path, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
rng = random.Random(20261214)
words = ["alpha", "beta", "gamma", "request", "response", "file", "opened", "closed", "user",
         "cache", "miss", "hit", "thread", "worker", "queue", "timeout", "retry", "ok", "error"]
levels = ["INFO ", "DEBUG", "WARN ", "ERROR"]
chunk = []
if kind == "log":
    for i in range(200000):
        n = rng.randint(2, 30)
        msg = " ".join(rng.choice(words) for _ in range(n))
        chunk.append("2026-12-14 05:%02d:%02d.%03d [thread-%02d] %s module.%s: %s id=%d\n" % (
            i // 3600 % 60, i // 60 % 60, i % 1000, rng.randint(0, 31), rng.choice(levels),
            rng.choice(words), msg, rng.randint(0, 10**9)))
elif kind == "shortlog":
    def doc_lines():
        for top in ("/usr/share/man", "/usr/share/info"):
            for here, dirs, names in os.walk(top):
                dirs.sort()
                for name in sorted(names):
                    path = os.path.join(here, name)
                    if os.path.islink(path) or not os.path.isfile(path):
                        continue
                    try:
                        data = open(path, "rb").read()
                        if path.endswith(".gz"):
                            data = gzip.decompress(data)
                    except (OSError, EOFError):
                        continue
                    for line in data.split(b"\n"):
                        line = line.strip()
                        if line:
                            yield line.decode("utf-8", "replace")
    # Doc lines are short (about 35 bytes): a message takes one or a few.
    message, target, i, made = [], rng.randint(1, 70), 0, 0
    for line in doc_lines():
        message.append(line)
        if sum(len(m) for m in message) + len(message) - 1 < target:
            continue
        chunk.append("2026-12-14 05:%02d:%02d.%03d [%02d] %s %s\n" % (
            i // 3600 % 60, i // 60 % 60, i % 1000, rng.randint(0, 31), rng.choice(levels), " ".join(message)))
        made += len(chunk[-1])
        message, target, i = [], rng.randint(1, 70), i + 1
        if made >= 64 * 1024 * 1024:
            break
else:
    pools = ["abcdefghijklmnopqrstuvwxyz     \n", "äöüéèàçñß", "абвгдежзийклмнопрст", "的一是不了人我在有他这为之大来以个中上们",
             "\U0001F600\U0001F601\U0001F602\U0001F680"]
    weights = [70, 10, 10, 8, 2]
    for i in range(200000):
        pool = rng.choices(pools, weights)[0]
        chunk.append("".join(rng.choice(pool) for _ in range(rng.randint(1, 12))))
data = "".join(chunk).encode("utf-8")
with open(path, "wb") as f:
    written = 0
    while written < size - 1:
        part = data[: size - 1 - written]
        f.write(part)
        written += len(part)
    # Logs end with a line feed, so `wc -l` and the index count alike.
    f.write(b"\n")
