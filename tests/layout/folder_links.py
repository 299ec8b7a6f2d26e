#!/usr/bin/env python3
"""folder_links.py [--check]

Lists what each top-level folder takes from the others: the headers its sources include, the
CMake targets it links or runs and the source paths its CMake files name, and the files of the
project that its scripts run or read. With --check it exits 1 when src/ takes anything from
outside src/ (the viewer stands alone), when the checks (tests/, bench/, fuzz/, long_runs/,
pages/) take anything from one another: what they share lives in harness/, or when a folder's
CMake changes a target that another folder declares. The commands in tools/ may run any of them.
"""
import collections
import os
import re
import subprocess
import sys

APART = ("tests", "bench", "fuzz", "long_runs", "pages")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def top(path):
    return path.split("/", 1)[0] if "/" in path else "."


def tracked():
    try:
        out = subprocess.check_output(["git", "-C", ROOT, "ls-files"], text=True,
                                      stderr=subprocess.DEVNULL)
        files = out.split("\n")
    except (OSError, subprocess.CalledProcessError):
        files = walked()
    return [f for f in files if f and os.path.isfile(os.path.join(ROOT, f))]


def walked():
    """An unpacked copy of the sources: every file but the build folders' and git's."""
    files = []
    for folder, subfolders, names in os.walk(ROOT):
        subfolders[:] = [s for s in subfolders if not s.startswith(("build", "."))]
        files += [os.path.relpath(os.path.join(folder, n), ROOT) for n in names]
    return files


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def cmake_files(files):
    return [f for f in files if f.endswith(("CMakeLists.txt", ".cmake"))]


def target_makers(files):
    """add_library, add_executable and the project's functions that call one of them."""
    makers = {"add_library", "add_executable"}
    for f in cmake_files(files):
        for m in re.finditer(r"\bfunction\(\s*(\w+)(.*?)\bendfunction\(", read(f), re.S):
            if re.search(r"\badd_(?:library|executable)\(\s*\$\{", m.group(2)):
                makers.add(m.group(1))
    return makers


def target_homes(files):
    homes = {}
    makers = "|".join(sorted(target_makers(files)))
    for f in cmake_files(files):
        for m in re.finditer(r"\b(?:%s)\(\s*(\w+)" % makers, read(f)):
            homes[m.group(1)] = top(f)
    return homes


def cmake_links(files, homes):
    for f in cmake_files(files):
        text = re.sub(r"#.*", "", read(f))
        for m in re.finditer(r"target_link_libraries\(\s*\w+([^)]*)\)", text):
            for word in m.group(1).split():
                if word in homes:
                    yield f, homes[word], "links " + word
        for m in re.finditer(r"\b(?:target_\w+|set_target_properties|add_dependencies)\(\s*(\w+)", text):
            if homes.get(m.group(1), top(f)) != top(f):
                yield f, homes[m.group(1)], "changes " + m.group(1)
        for m in re.finditer(r"add_dependencies\(\s*\w+([^)]*)\)", text):
            for word in m.group(1).split():
                if word in homes:
                    yield f, homes[word], "depends on " + word
        for m in re.finditer(r"\$<TARGET_FILE:(\w+)>", text):
            if m.group(1) in homes:
                yield f, homes[m.group(1)], "runs " + m.group(1)
        for m in re.finditer(r"\$\{(?:PROJECT|CMAKE)_SOURCE_DIR\}/([\w.-]+)(/[\w./-]*)?", text):
            folder = m.group(1) if m.group(2) or os.path.isdir(os.path.join(ROOT, m.group(1))) else "."
            yield f, folder, "names " + m.group(1) + (m.group(2) or "")


def header_homes(files):
    homes = collections.defaultdict(set)
    for f in files:
        if f.endswith((".h", ".hpp")):
            parts = f.split("/")
            for i in range(len(parts)):
                homes["/".join(parts[i:])].add(top(f))
    return homes


def includes(files, homes):
    for f in files:
        if not f.endswith((".c", ".cpp", ".h", ".hpp")):
            continue
        for m in re.finditer(r'^\s*#\s*include\s+"([^"]+)"', read(f), re.M):
            owners = homes.get(m.group(1), set())
            # A header of the file's own folder wins over one of the same name elsewhere.
            if owners and top(f) not in owners:
                for owner in owners:
                    yield f, owner, "includes " + m.group(1)


def is_script(path):
    if path.endswith((".sh", ".py")):
        return True
    try:
        with open(os.path.join(ROOT, path), "rb") as f:
            return f.read(2) == b"#!"
    except OSError:
        return False


def script_paths(files):
    folders = {top(f) for f in files if "/" in f}
    pattern = re.compile(r"(?:\$root|\$\{root\}|\$ROOT|ROOT|\.\.)/(%s)/([\w./-]*)" % "|".join(map(re.escape, folders)))
    for f in files:
        if not is_script(f) or f.endswith(".py") and f.startswith("tests/layout/"):
            continue
        for line in read(f).splitlines():
            code = line.split("#", 1)[0] if not line.lstrip().startswith("#!") else ""
            for m in pattern.finditer(code):
                yield f, m.group(1), "uses " + m.group(1) + "/" + m.group(2)


def main():
    files = tracked()
    links = collections.defaultdict(set)
    for source, to, what in [*cmake_links(files, target_homes(files)),
                             *includes(files, header_homes(files)), *script_paths(files)]:
        if top(source) != to:
            links[(top(source), to)].add(f"{source}: {what}")
    forbidden = []
    for (a, b), whats in sorted(links.items()):
        print(f"{a} -> {b}")
        for what in sorted(whats):
            print(f"    {what}")
        if a == "src" or a in APART and b in APART or any(": changes " in w for w in whats):
            forbidden.append(f"{a} -> {b}")
    if "--check" in sys.argv[1:] and forbidden:
        print("folder_links: src/ takes only from src/, the checks share only through harness/, "
              "and no folder changes another's targets; these do not: " + ", ".join(forbidden),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
