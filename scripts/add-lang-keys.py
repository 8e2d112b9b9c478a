#!/usr/bin/env python3
"""Adds or replaces language keys in the shipped language files.

usage: scripts/add-lang-keys.py FRAGMENT [--file files/UtilityForMobileLanguage.ini ...]

FRAGMENT is an INI text with sections [1033] and [2052] (and any others); every key=value line
in it is put into the same section of each language file: an existing key (same name, any case)
is replaced in place, a new one is appended at the end of its section. Files are UTF-8 with CR LF.
Runs under a lock so that several writers never lose each other's keys.
"""
import fcntl
import os
import re
import sys

DEFAULT_FILES = ["files/UtilityForMobileLanguage.ini", "files/UtilityForLabelLanguage.ini"]


def parse_fragment(text):
    out, sec = {}, None
    for raw in text.splitlines():
        line = raw.strip("\r\n")
        m = re.match(r"^\s*\[([^\]]+)\]\s*$", line)
        if m:
            sec = m.group(1).strip()
            out.setdefault(sec, [])
            continue
        if sec is None or not line.strip() or line.lstrip().startswith(";"):
            continue
        if "=" not in line:
            continue
        k, v = line.split("=", 1)
        out[sec].append((k.strip(), v))
    return out


def apply(path, frag):
    with open(path, "rb") as f:
        data = f.read().decode("utf-8-sig")
    lines = data.replace("\r\n", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for sec, pairs in frag.items():
        # find the section
        start = None
        for i, l in enumerate(lines):
            m = re.match(r"^\s*\[([^\]]+)\]\s*$", l)
            if m and m.group(1).strip().lower() == sec.lower():
                start = i
                break
        if start is None:
            lines.append("[%s]" % sec)
            start = len(lines) - 1
        end = len(lines)
        for j in range(start + 1, len(lines)):
            if re.match(r"^\s*\[[^\]]+\]\s*$", lines[j]):
                end = j
                break
        for k, v in pairs:
            found = False
            for j in range(start + 1, end):
                if "=" in lines[j] and lines[j].split("=", 1)[0].strip().lower() == k.lower():
                    lines[j] = "%s=%s" % (k, v)
                    found = True
                    break
            if not found:
                ins = end
                while ins - 1 > start and lines[ins - 1].strip() == "":
                    ins -= 1
                lines.insert(ins, "%s=%s" % (k, v))
                end += 1
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("utf-8"))
    os.replace(tmp, path)


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    frag_path, files = args[0], []
    if "--file" in args:
        i = args.index("--file")
        files = args[i + 1:]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    files = files or [os.path.join(root, f) for f in DEFAULT_FILES]
    with open(frag_path, encoding="utf-8-sig") as f:
        frag = parse_fragment(f.read())
    with open(os.path.join(root, ".lang.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        for p in files:
            if os.path.exists(p):
                apply(p, frag)
    return 0


if __name__ == "__main__":
    sys.exit(main())
