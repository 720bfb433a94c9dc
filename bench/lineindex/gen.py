#!/usr/bin/env python3
# Deterministic test data for run.sh: a log-like file of the given size, or
# mixed UTF-8 text (ASCII, Latin, Cyrillic, CJK, emoji).
import random, sys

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
