#!/usr/bin/env python3
"""shell_blocks.py WORKFLOW...: shellcheck on every run: block of the workflows that a POSIX shell runs
(bash, sh, and MSYS2's bash as "msys2 {0}"), each finding printed at its place in the workflow as
FILE:LINE:COLUMN: MESSAGE [SCnnnn, level]. A block's shell is the step's shell:, else its job's or its
workflow's defaults.run.shell, else the runner's default (PowerShell on Windows, bash elsewhere); a job
whose runner is an expression must say its shell. Blocks that PowerShell runs are counted, not checked.
Exits 1 on a finding or a block whose shell cannot be told."""
import json, os, re, subprocess, sys, tempfile
import yaml

# As actionlint runs shellcheck on these blocks: each ${{ }} stands as underscores of its length, and
# the rules that such a stand-in or a variable from the step's env: sets off are left out (SC2194,
# SC2050, SC2157: a constant word; SC2154: a variable never assigned; SC1091: a sourced file).
EXCLUDED = "SC1091,SC2194,SC2050,SC2154,SC2157"
POSIX_SHELLS = {"bash": "bash", "sh": "sh", "msys2": "bash"}


def value(node, key):
    """The node under KEY of a YAML mapping node, or None."""
    if isinstance(node, yaml.MappingNode):
        for k, v in node.value:
            if k.value == key: return v
    return None


def default_shell(node):
    run = value(value(node, "defaults"), "run")
    shell = value(run, "shell")
    return shell.value if shell is not None else None


def runner_shell(job):
    runs_on = value(job, "runs-on")
    labels = [runs_on.value] if isinstance(runs_on, yaml.ScalarNode) else \
        [n.value for n in runs_on.value] if isinstance(runs_on, yaml.SequenceNode) else []
    if not labels or any("${{" in label for label in labels): return None
    return "pwsh" if any("windows" in label for label in labels) else "bash"


def blocks(path):
    """(job, step's name, shell or None, the run: node) of each step that runs a script."""
    text = open(path, encoding="utf-8").read()
    workflow = yaml.compose(text)
    for job_key, job in (value(workflow, "jobs") or yaml.MappingNode("", [])).value:
        shell = default_shell(job) or default_shell(workflow) or runner_shell(job)
        steps = value(job, "steps")
        for n, step in enumerate(steps.value if isinstance(steps, yaml.SequenceNode) else []):
            run = value(step, "run")
            if run is None: continue
            name = value(step, "name")
            step_shell = value(step, "shell")
            yield (job_key.value, name.value if name is not None else f"step {n + 1}",
                   step_shell.value if step_shell is not None else shell, run, text)


def script_of(run, text):
    """The block's script, with as many empty lines before it as put each line on its line in the
    workflow, and the columns to add to a finding's (the block's indentation)."""
    script = re.sub(r"\$\{\{.*?\}\}", lambda m: "_" * len(m.group(0)), run.value)
    if run.style == "|":  # a literal block: its lines start on the line after the |
        lines = text.splitlines()[run.start_mark.line + 1:]
        indent = next((len(l) - len(l.lstrip(" ")) for l in lines if l.strip()), 0)
        return "\n" * (run.start_mark.line + 1) + script, indent
    # One line, or folded or quoted: each finding is put at the block's start.
    first = run.start_mark.line + 1
    if run.style is None and "\n" not in run.value:
        return "\n" * (first - 1) + script, run.start_mark.column
    return "\n" * (first - 1) + script.replace("\n", " "), run.start_mark.column


def main(paths):
    findings, checked, not_posix, unknown = 0, 0, {}, 0
    with tempfile.TemporaryDirectory() as scratch:
        for path in paths:
            for job, step, shell, run, text in blocks(path):
                where = f"{path}:{run.start_mark.line + 1}"
                if shell is None:
                    print(f"{where}: job {job}, {step}: its runner is an expression: say the shell "
                          "(the step's shell: or defaults.run.shell)")
                    unknown += 1
                    continue
                program = os.path.basename(shell.split()[0])
                if program not in POSIX_SHELLS:
                    not_posix[program] = not_posix.get(program, 0) + 1
                    continue
                script, columns = script_of(run, text)
                file = os.path.join(scratch, f"block-{checked}.sh")
                with open(file, "w", encoding="utf-8") as f: f.write(script)
                checked += 1
                result = subprocess.run(["shellcheck", "--norc", "-f", "json1", "-s", POSIX_SHELLS[program],
                                         "-e", EXCLUDED, file], capture_output=True, text=True)
                if result.returncode not in (0, 1) or not result.stdout:
                    sys.exit(f"shell_blocks.py: shellcheck failed on {where}: {result.stderr.strip()}")
                for c in json.loads(result.stdout)["comments"]:
                    print(f"{path}:{c['line']}:{c['column'] + columns}: {c['message']} "
                          f"[SC{c['code']}, {c['level']}] (job {job}, {step})")
                    findings += 1
    others = "".join(f", {n} {shell}" for shell, n in sorted(not_posix.items()))
    print(f"shell_blocks.py: {checked} shell blocks checked with shellcheck{others} not ({len(paths)} workflows): "
          f"{findings} findings")
    sys.exit(1 if findings or unknown else 0)


if len(sys.argv) < 2: sys.exit("usage: shell_blocks.py WORKFLOW...")
main(sys.argv[1:])
