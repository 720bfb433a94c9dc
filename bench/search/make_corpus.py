#!/usr/bin/env python3
"""Deterministic text corpus for the search benchmark.

    make_corpus.py <root> [files] [megabytes]

Files of prose-like lines from a fixed vocabulary (sizes from 1 KiB to about
200 KiB), some with CRLF line ends, some without a final line end, a few
binary files, non-ASCII words, dates for the regular expression, and rare
terms planted in known fractions of the files.
"""
import os
import random
import sys

root = sys.argv[1]
files = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
megabytes = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
rng = random.Random(20261214)

vocab = ("the of and to in is was for on that with as by at from his her they have this which were had but "
         "not are one all their been has when there who more will would into some could them other than then "
         "time only its over also after most made may about many before must through back years where much "
         "your way well down should because each just those people how too little state good very make world "
         "still own see men work long get here between both life being under never day same another know while "
         "last might us great old year off come since against go came right used take three states himself few "
         "house use during without again place american around however home small found thought went say part "
         "once general high upon school every united left number course war until always away something fact "
         "though water less public put think almost hand enough far took head yet government system better set "
         "told nothing night end why called didn find going look asked later knew point next program city "
         "business give group toward young days let room president side social given present several order "
         "national possible rather second face per among form important often things looked early white case "
         "john become large big need four within felt along children saw best church ever least power "
         "development light thing seemed family interest want members mind country area others done turned "
         "although open god service problem certain kind different thus began door help means sense whole "
         "matter perhaps itself york times law human line above name example action company hands local show "
         "whether five history gave today either act feet across taken past quite anything seen having death "
         "week experience body word half really field am car words already themselves information tell college "
         "shall money period held keep sure probably free seems political real behind cannot miss question "
         "air office making brought whose special heard major problems ago became federal moment study available "
         "known result street economic boy position reason change south board individual job areas society west "
         "close turn love community true court force full seem wife future age wanted department voice center "
         "woman control common necessary following front sometimes six girl clear further land run students "
         "provide feel party able mother music education university child effect level stood military short "
         "town morning total outside rate figure class art century washington north usually plan leave therefore "
         "evidence top million sound black strong hard various says believe type value play surface soon mean "
         "near lines table peace modern tax road red book personal process situation minutes increase schools "
         "idea english alone women gone nor living months america started longer dr cut finally third nature "
         "private secretary section greater call fire expected needed kept ground view values everything "
         "pressure basis east required spirit union complete except wrote moved support return conditions "
         "recent attention late particular nations hope live costs else brown taking couldn beyond person "
         "report space difficult hundred real trade anyone friends wasn").split()
vocab += ["\u00e4pfel", "stra\u00dfe", "caf\u00e9", "\u4e2d\u6587", "\u65e5\u672c\u8a9e", "na\u00efve", "r\u00e9sum\u00e9"]

def sentence():
    n = rng.randint(4, 18)
    words = [rng.choice(vocab) for _ in range(n)]
    words[0] = words[0].capitalize()
    return " ".join(words) + rng.choice([".", ".", ".", "!", "?", ";", ""])

pool = []
for i in range(6000):
    line = " ".join(sentence() for _ in range(rng.randint(1, 4)))
    if i % 23 == 0:
        line += " on %04d-%02d-%02d" % (rng.randint(1990, 2030), rng.randint(1, 12), rng.randint(1, 28))
    pool.append(line)

# Planted terms: (line, share of files)
planted = [
    ("A Quasar was seen near the nebula tonight.", 0.10),
    ("the quasar and the NEBULA", 0.05),
    ("QUASAR sighting logged", 0.03),
    ("zqxjv marker", 0.01),
]

target = megabytes * 1000 * 1000
mean = target / files
os.makedirs(root, exist_ok=True)
written = 0
for f in range(files):
    d = os.path.join(root, "g%02d" % (f % 40), "s%02d" % (f % 13))
    os.makedirs(d, exist_ok=True)
    name = os.path.join(d, "doc%05d.%s" % (f, ["txt", "md", "log", "c", "html"][f % 5]))
    if f % 997 == 0:
        with open(name, "wb") as fh:
            data = bytes(rng.getrandbits(8) for _ in range(rng.randint(1000, 20000)))
            fh.write(data + b"\nQuasar in binary\n")
        continue
    size = int(rng.expovariate(1.0 / mean))
    size = max(1024, min(size, int(mean * 4)))
    lines = []
    got = 0
    while got < size:
        line = rng.choice(pool)
        lines.append(line)
        got += len(line) + 1
    for text, share in planted:
        if rng.random() < share:
            lines.insert(rng.randrange(len(lines) + 1), text)
    eol = "\r\n" if f % 17 == 0 else "\n"
    body = eol.join(lines)
    if f % 11 != 0:
        body += eol
    data = body.encode("utf-8")
    written += len(data)
    with open(name, "wb") as fh:
        fh.write(data)
print("files=%d bytes=%d" % (files, written))
