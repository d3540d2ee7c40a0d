#!/usr/bin/env python3
"""Each file in its own encoding, against a reference written apart from the
tool: Japanese prose in Shift-JIS, UTF-8 (with and without its mark) and
UTF-16 (LE and BE, with their marks), with mixed line ends and a 0x1A tail,
is replaced by solmina-cli and compared with what Python's codecs give when
the text is decoded, replaced on characters and encoded back.

The reference: the text is the file's characters before the first U+001A,
every CR dropped; matches are found on characters, leftmost first, without
overlap; each untouched character keeps its own bytes, each LF is written
as CR LF, the replacement is encoded (LF as CR LF); the byte order mark is
kept. A Shift-JIS file cannot take a pair that code page 932 cannot hold:
it stays as it was.

Usage: encoding_differential.py TOOL [ARG...]   (the command that runs solmina-cli)
"""
import os
import random
import subprocess
import sys
import tempfile

# 夏目漱石「吾輩は猫である」の冒頭 (public domain), with 纊 and ∵ in the
# text so that their second codes turn up in the Shift-JIS file.
PROSE = (
    "吾輩は猫である。名前はまだ無い。\n"
    "どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "ニャーニャー泣いていた事だけは記憶している。\n"
    "吾輩はここで始めて人間というものを見た。しかもあとで聞くと"
    "それは書生という人間中で一番獰悪な種族であったそうだ。\n"
    "この書生というのは時々我々を捕えて煮て食うという話である。"
    "ｶﾀｶﾅ half-width, ASCII text, 纊 and ∵, Ⅰ Ⅱ.\n"
)
MARKS = {"sjis": b"", "utf-8": b"", "utf-8-bom": b"\xef\xbb\xbf",
         "utf-16le": b"\xff\xfe", "utf-16be": b"\xfe\xff"}
CODECS = {"sjis": "cp932", "utf-8": "utf-8", "utf-8-bom": "utf-8",
          "utf-16le": "utf-16-le", "utf-16be": "utf-16-be"}
# Second codes of characters that code page 932 holds twice: written into
# the Shift-JIS file in place of the code Python writes.
SECOND_CODES = {"纊": b"\xfa\x5c", "∵": b"\x87\x9a", "Ⅰ": b"\xfa\x4a"}
REPLACEMENTS = ["", "x", "置換", "\n", "ｱ", "裏", "\U0001F600", "é", "A\nB", "〜"]


def holds_exactly(text):
    """Code page 932 holds every character of text by a code that decodes
    back to it (Python writes 〜 U+301C as 8160, which is ～ U+FF5E)."""
    try:
        return text.encode("cp932").decode("cp932") == text
    except UnicodeEncodeError:
        return False


def tokens_of(body, kind):
    """The file's characters with their own bytes, as (character, bytes)."""
    codec = CODECS[kind]
    out = []
    if kind == "sjis":
        i = 0
        while i < len(body):
            b = body[i]
            n = 2 if (0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC) and i + 1 < len(body) else 1
            out.append((body[i:i + n].decode(codec), body[i:i + n]))
            i += n
    else:
        text = body.decode(codec)
        out = [(c, c.encode(codec)) for c in text]
    return out


def reference(data, kind, search, replacement):
    codec = CODECS[kind]
    mark = MARKS[kind]
    body = data[len(mark):]
    if kind == "sjis" and not (holds_exactly(search) and holds_exactly(replacement)):
        return data  # left as it was
    toks = tokens_of(body, kind)
    text = []
    for c, b in toks:
        if c == "\x1a":
            break
        if c != "\r":
            text.append((c, b))
    crlf = "\r\n".encode(codec)
    out = bytearray(mark)
    i = 0
    chars = [c for c, _ in text]
    s = list(search)
    while i < len(text):
        if s and chars[i:i + len(s)] == s:
            out += replacement.replace("\n", "\r\n").encode(codec)
            i += len(s)
            continue
        c, b = text[i]
        out += crlf if c == "\n" else b
        i += 1
    return bytes(out)


def file_bytes(prose, kind, rng):
    """The prose with mixed line ends and maybe a 0x1A tail, in kind."""
    codec = CODECS[kind]
    lines = prose.split("\n")
    text = ""
    for line in lines[:-1]:
        text += line + rng.choice(["\r\n", "\n", "\r\n", "\r", "\n"])
    text += lines[-1]
    if rng.random() < 0.3:
        text += "\x1a" + "後ろの文字"
    if kind == "sjis":
        body = bytearray()
        for c in text:
            body += SECOND_CODES[c] if c in SECOND_CODES and rng.random() < 0.5 else c.encode(codec)
        return bytes(body)
    return MARKS[kind] + text.encode(codec)


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def run(tool, args, env):
    return subprocess.run(tool + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def main():
    tool = sys.argv[1:]
    env = dict(os.environ, LC_ALL="C.UTF-8")
    rng = random.Random(21)
    cases = []
    # The two cases that reading every file as Shift-JIS got wrong.
    cases.append(("あa\n", "utf-8", "a", "b"))
    cases.append(("Õ\\x\n", "utf-8", "表", "裏"))
    flat = PROSE.replace("\n", "")
    for _ in range(40):
        start = rng.randrange(len(flat) - 4)
        search = flat[start:start + rng.randint(1, 4)]
        if rng.random() < 0.15:
            search = "。\n"  # a sentence's end and its line break
        cases.append((None, None, search, rng.choice(REPLACEMENTS)))
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for number, (text, only, search, replacement) in enumerate(cases):
            kinds = [only] if only else list(MARKS)
            paths, before = [], []
            for kind in kinds:
                data = (text.encode(CODECS[kind]) if text is not None
                        else file_bytes(PROSE, kind, rng))
                path = os.path.join(folder, "%d-%s.txt" % (number, kind))
                with open(path, "wb") as f:
                    f.write(data)
                paths.append(path)
                before.append(data)
            result = run(tool, ["-q", "--", escaped(search), escaped(replacement)] + paths, env)
            if result.returncode != 0:
                print("case %d: exit %d: %s" % (number, result.returncode, result.stderr.decode(errors="replace")))
                failures += 1
                continue
            for kind, path, data in zip(kinds, paths, before):
                with open(path, "rb") as f:
                    got = f.read()
                want = reference(data, kind, search, replacement)
                if got != want:
                    failures += 1
                    print("case %d (%s): %r -> %r\n  got  %r\n  want %r" % (
                        number, kind, search, replacement, got[:120], want[:120]))
    print("%d cases, %d failures" % (len(cases), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
