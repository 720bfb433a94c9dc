#!/usr/bin/env python3
"""Makes the folder tree of the folder-tree benchmark: 200 000 empty files,
one folder of 50 000 entries, and a chain of folders 12 levels deep."""
import os
import sys

root = sys.argv[1]
os.makedirs(root, exist_ok=True)
done = os.path.join(root, ".complete")
if os.path.exists(done):
    sys.exit(0)


def touch(path):
    with open(path, "wb"):
        pass


big = os.path.join(root, "big")
os.makedirs(big, exist_ok=True)
for i in range(50000):
    touch(os.path.join(big, "f%05d.dat" % i))
# 149 988 files in 150 folders, and 12 more along the deep chain.
for s in range(150):
    folder = os.path.join(root, "spread", "s%03d" % s)
    os.makedirs(folder, exist_ok=True)
    for i in range(1000 if s < 149 else 988):
        touch(os.path.join(folder, "x%04d.txt" % i))
deep = root
for level in range(1, 13):
    deep = os.path.join(deep, "l%02d" % level)
    os.makedirs(deep, exist_ok=True)
    touch(os.path.join(deep, "target.txt" if level == 12 else "file.txt"))
touch(done)
