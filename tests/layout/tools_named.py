#!/usr/bin/env python3
"""tools_named.py

Exits 1 when a file directly in tools/ is not a command that README.md, or a page it links,
tells a person to run: named as code there (`tools/NAME ...` or a line of a command block). A
helper that only CTest or the scripts run belongs beside the code it serves, in harness/.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def pages():
    """README.md and the Markdown pages it links."""
    linked = re.findall(r"\]\(([\w./-]+\.md)(?:#[\w-]*)?\)", read("README.md"))
    return ["README.md"] + sorted({p for p in linked if os.path.isfile(os.path.join(ROOT, p))})


def code(text):
    """The inline code and the command blocks of a Markdown page."""
    blocks = re.findall(r"^```[^\n]*\n(.*?)^```", text, re.M | re.S)
    inline = re.findall(r"`([^`\n]+)`", re.sub(r"^```.*?^```", "", text, flags=re.M | re.S))
    return "\n".join(blocks + inline)


def tools():
    try:
        out = subprocess.check_output(["git", "-C", ROOT, "ls-files", "tools"], text=True,
                                      stderr=subprocess.DEVNULL).split("\n")
    except (OSError, subprocess.CalledProcessError):
        out = ["tools/" + n for n in os.listdir(os.path.join(ROOT, "tools"))]
    return sorted(f for f in out if f.count("/") == 1)


def main():
    named = "\n".join(code(read(p)) for p in pages())
    unnamed = [t for t in tools() if not re.search(r"(?<![\w/])%s(?![\w-])" % re.escape(t), named)]
    if unnamed:
        print("tools_named: no page of README.md's tells a person to run " + ", ".join(unnamed) +
              "; a helper of CTest's or the scripts' belongs in harness/", file=sys.stderr)
        return 1
    print(f"tools_named: each of the {len(tools())} files in tools/ is a command a page names")
    return 0


if __name__ == "__main__":
    sys.exit(main())
