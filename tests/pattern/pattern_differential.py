#!/usr/bin/env python3
"""Regular-expression pairs against Python's re, a reference written apart
from the tool: random patterns of the syntax both share over random texts
in Shift-JIS, UTF-8 and UTF-16 (LE and BE), in each line-end form, with
the traps of Shift-JIS (second bytes 0x5C, half-width katakana, a lone
lead byte before a line end, the characters code page 932 holds twice), and
Japanese prose.

The reference: the text's characters are read by the tool's rule (a lead
byte takes the next byte unless that is a CR or an LF; what decodes to no
character is U+FFFD, one per byte or pair), each line end as one "\\n" (as
text only an LF is one; in a file in text form CR LF is one; with kept line
ends CR LF, LF and a lone CR are each one); the matches are re.finditer's
with re.M, less one that begins at the end of a text ending with a line
end (nor does ^ match there); every character outside the matches, and the groups a replacement
copies, keep their own bytes; the replacement's text is encoded, its LF as
the form's line end.

Usage: pattern_differential.py TOOL [ARG...]   (the command that runs pattern_probe)
"""
import random
import re
import subprocess
import sys

SEED = 38
CASES_PER_KIND = 150

# 夏目漱石「坊っちゃん」の冒頭 (public domain).
PROSE = ("親譲りの無鉄砲で小供の時から損ばかりしている。小学校に居る時分学校の二階から"
         "飛び降りて一週間ほど腰を抜かした事がある。\nなぜそんな無闇をしたと聞く人があるかも知れぬ。"
         "別段深い理由でもない。2026年01月04日、ｶﾀｶﾅ と ASCII text.\n")

CHARS = (list("あいうかなとん") + list("アカナデータコードー") + list("漢字一亜表ソ能十") +
         list("ｱｲｶﾅｰ") + list("abcxyzAB019_") + list("ＡＢａｂ１２") + list("、。　 \t\\$-/") +
         ["纊", "∵", "\n", "\n", "\n"])
# Second codes of characters code page 932 holds twice.
SECOND_CODES = {"纊": b"\xfa\x5c", "∵": b"\x87\x9a"}

ATOMS = ["a", "b", "x", "あ", "か", "ア", "表", "ソ", "\\\\", "纊", "∵", "ｱ", "Ａ", "1", "-", " ", "\\$",
         ".", "\\d", "\\w", "\\s", "\\W", "\\D", "[ぁ-ん]", "[ァ-ヶー]", "[一-龥]", "[0-9]", "[^あ\\n]",
         "[a-cｱ-ﾝ]", "\\x{3042}", "\\u30a2", "[\\x{FF61}-\\x{FF9F}]", "\\n", "^", "$", "\\b", "\\B"]
QUANTIFIERS = ["", "", "", "*", "+", "?", "{1,2}", "*?", "+?", "{2}"]
# A group is taken at most once: the engine ends a repeat whose pass
# matched empty where Python tries the next pass ((\W*){2}), a difference
# of the engines, not of the tool.
BOUNDED = ["", "", "?", "??"]


ZERO_WIDTH = ("^", "$", "\\b", "\\B")


def random_pattern(rng, depth=0):
    """A pattern, and whether the engine may repeat it: some part of it
    takes a character (not only anchors, lookarounds, and alternations with
    such a branch)."""
    parts, takes = [], False
    for _ in range(rng.randint(1, 4)):
        r = rng.random()
        quantifiable = True
        if r < 0.12 and depth < 2:
            inner, inner_takes = random_pattern(rng, depth + 1)
            atom, takes = "(" + inner + ")", takes or inner_takes
        elif r < 0.18 and depth < 2:
            (a, a_takes), (b, b_takes) = random_pattern(rng, depth + 1), random_pattern(rng, depth + 1)
            # The engine refuses to repeat an alternation one of whose
            # branches only asserts (Oniguruma's rule; Python allows it),
            # nor one that holds such an alternation as a branch.
            quantifiable = a_takes and b_takes
            atom, takes = "(?:" + a + "|" + b + ")", takes or quantifiable
        elif r < 0.22:
            atom, quantifiable = rng.choice(["(?=", "(?!"]) + rng.choice(ATOMS[:20]) + ")", False
        elif r < 0.25:
            atom, quantifiable = rng.choice(["(?<=", "(?<!"]) + rng.choice(ATOMS[:20]) + ")", False
        else:
            atom = rng.choice(ATOMS)
            quantifiable = atom not in ZERO_WIDTH
            takes = takes or quantifiable
        if quantifiable:
            # A group repeats a bounded number of times: unbounded nested
            # repeats would make Python's backtracking (which has no budget)
            # take exponential time.
            atom += rng.choice(QUANTIFIERS if not atom.startswith("(") else BOUNDED)
        parts.append(atom)
    pattern = "".join(parts)
    if depth == 0 and rng.random() < 0.1:
        pattern = "(?s)" + pattern
    if depth == 0 and rng.random() < 0.1:
        pattern = "(?i)" + pattern
    return pattern, takes


def random_replacement(rng, groups):
    """A replacement as pieces ("text", s) or ("group", n), and its notation."""
    pieces, typed = [], ""
    for _ in range(rng.randint(0, 3)):
        r = rng.random()
        if r < 0.4 and groups >= 0:
            n = rng.randint(0, groups)
            form = rng.choice(["$%d", "${%d}", "\\%d" if n > 0 else "$&"])
            typed += form % n if "%d" in form else form
            pieces.append(("group", n))
        else:
            text = rng.choice(["x", "置換", "<", "ｱ", "\n", "a b", "表"])
            typed += text.replace("\\", "\\\\").replace("\n", "\\n").replace("$", "$$")
            pieces.append(("text", text))
    # A digit right after $n would join it: keep text that follows a group from starting with one.
    return pieces, typed


def random_text(rng, encoding):
    if rng.random() < 0.2:
        return [("text", PROSE[rng.randrange(len(PROSE) // 2):])]
    out = []
    for _ in range(rng.randint(0, 30)):
        if encoding == "sjis" and rng.random() < 0.04:
            out.append(("lead", None))  # a lone lead byte before a line end
            out.append(("text", "\n"))
        else:
            out.append(("text", rng.choice(CHARS)))
    return out


def line_end_bytes(mode, codec, kept):
    if mode == "text":
        return "\n".encode(codec)
    if mode == "crlf":
        return "\r\n".encode(codec)
    return kept


def file_bytes(items, encoding, mode, rng, kept):
    """The text's bytes and its characters as the reference reads them, as
    (character, bytes) tokens."""
    codec = {"sjis": "cp932", "utf-8": "utf-8", "utf-16le": "utf-16-le", "utf-16be": "utf-16-be"}[encoding]
    tokens = []
    for kind, s in items:
        if kind == "lead":
            tokens.append(("\ufffd", b"\x81"))
            continue
        for ch in s:
            if ch == "\n":
                if mode == "text":
                    tokens.append(("\n", "\n".encode(codec)))
                elif mode == "crlf":
                    tokens.append(("\n", "\r\n".encode(codec)))
                else:
                    # Each line end of its own kind: CR LF, LF or a lone CR
                    # (never a lone CR then an LF, which is one CR LF).
                    after_cr = tokens and tokens[-1][1] == "\r".encode(codec)
                    choice = rng.choice(["\r\n", "\r"] if after_cr else ["\r\n", "\n", "\r"])
                    tokens.append(("\n", choice.encode(codec)))
                continue
            b = ch.encode(codec)
            if encoding == "sjis" and ch in SECOND_CODES and rng.random() < 0.5:
                b = SECOND_CODES[ch]
            tokens.append((ch, b))
    return tokens


def reference(pattern, pieces, tokens, codec, mode, kept):
    text = "".join(t[0] for t in tokens)
    # Character offsets to token indexes are one to one.
    # No line begins after the last line end: Python's ^ matches there, the
    # tool's does not. The generated patterns hold ^ only as an anchor or
    # right after a class's [.
    python_pattern = re.sub(r"(?<!\[)\^", lambda _: r"(?:^(?!(?<=\n)\Z))", pattern)
    try:
        rx = re.compile(python_pattern, re.M)
    except re.error:
        return None
    out, at, count = bytearray(), 0, 0
    for m in rx.finditer(text):
        if m.start() == len(text) and text.endswith("\n"):
            break
        out += b"".join(t[1] for t in tokens[at:m.start()])
        for kind, value in pieces:
            if kind == "text":
                for ch in value:
                    out += line_end_bytes(mode, codec, kept) if ch == "\n" else ch.encode(codec)
            else:
                s, e = m.span(value)
                if s >= 0:
                    out += b"".join(t[1] for t in tokens[s:e])
        at = m.end()
        count += 1
    out += b"".join(t[1] for t in tokens[at:])
    return bytes(out), count


def field(b):
    return str(len(b)).encode() + b"\n" + b + b"\n"


def main():
    tool = sys.argv[1:]
    if not tool:
        print(__doc__)
        return 2
    rng = random.Random(SEED)
    cases, expected = [], []
    codecs = {"sjis": "cp932", "utf-8": "utf-8", "utf-16le": "utf-16-le", "utf-16be": "utf-16-be"}
    for encoding in ["sjis", "utf-8", "utf-16le", "utf-16be"]:
        codec = codecs[encoding]
        for mode in ["text", "crlf", "kept"]:
            made = 0
            while made < CASES_PER_KIND:
                pattern, _ = random_pattern(rng)
                try:
                    groups = re.compile(pattern).groups
                except re.error:
                    continue
                pieces, typed = random_replacement(rng, groups)
                kept = rng.choice(["\r\n", "\n", "\r"]).encode(codec) if mode == "kept" else b""
                tokens = file_bytes(random_text(rng, encoding), encoding, mode, rng, kept)
                ref = reference(pattern, pieces, tokens, codec, mode, kept)
                if ref is None:
                    continue
                body = b"".join(t[1] for t in tokens)
                cases.append(f"{encoding} {mode}\n".encode() + field(pattern.encode()) + field(typed.encode()) +
                             field(kept) + field(body))
                expected.append((encoding, mode, pattern, typed, body, ref))
                made += 1
    run = subprocess.run(tool, input=b"".join(cases), stdout=subprocess.PIPE, timeout=500)
    if run.returncode != 0:
        print("the probe failed:", run.returncode)
        return 1
    data, pos, failures = run.stdout, 0, 0
    for encoding, mode, pattern, typed, body, (want, want_count) in expected:
        end = data.index(b"\n", pos)
        status = data[pos:end].decode()
        pos = end + 1
        end = data.index(b"\n", pos)
        n = int(data[pos:end])
        got = data[end + 1:end + 1 + n]
        pos = end + 1 + n + 1
        if status != f"done {want_count}" or got != want:
            failures += 1
            if failures <= 10:
                print(f"MISMATCH {encoding} {mode}: pattern {pattern!r} replacement {typed!r}\n"
                      f"  text     {body!r}\n  expected {want!r} ({want_count})\n  got      {got!r} ({status})")
    print(f"{len(expected)} cases, {failures} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
