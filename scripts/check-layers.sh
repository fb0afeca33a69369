#!/usr/bin/env bash
# Fails when a program file includes a file of a higher layer, or when files
# include each other round in a circle: the program's folders form layers,
# and includes only point down or sideways, at every depth. tests/ and
# bench/ stand outside and may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

exec python3 - <<'PY'
import re, subprocess, sys

# The layers, bottom to top. A folder inside another is a layer of its own
# when listed; otherwise it counts as the folder around it.
LAYERS = ["resources", "platform", "win32", "files", "keys", "support", "record", "ui", "progress", "scan",
          "removal", "about", "app"]

def rank(path):
    best = None
    for i, layer in enumerate(LAYERS):
        if path.startswith(layer + "/") and (best is None or len(layer) > len(LAYERS[best])):
            best = i
    return best

files = subprocess.run(
    ["git", "ls-files", "--cached", "--others", "--exclude-standard", "--"]
    + [f"{d}/*.{e}" for d in LAYERS for e in ("cpp", "h", "rc")],
    capture_output=True, text=True, check=True).stdout.split()
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# A module is a header and its source file together.
def module(path):
    return re.sub(r"\.(cpp|h|rc)$", "", path)

failed = False
edges = {}
for file in sorted(set(files)):
    own = rank(file)
    with open(file, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            found = include.match(line)
            if not found:
                continue
            included = found.group(1)
            theirs = rank(included)
            if theirs is None:
                continue
            if theirs > own:
                print(f"{file}:{number}: includes {included} "
                      f"({LAYERS[own]} is below {LAYERS[theirs]})", file=sys.stderr)
                failed = True
            if module(included) != module(file):
                edges.setdefault(module(file), set()).add(module(included))

# Inside a layer, a circle of includes is an arrow back up that no ranking
# of folders shows: one of its files would have to stand above the other.
state, stack = {}, []
def visit(node):
    global failed
    state[node] = "open"
    stack.append(node)
    for nxt in sorted(edges.get(node, ())):
        if state.get(nxt) == "open":
            circle = stack[stack.index(nxt):] + [nxt]
            print("circle of includes: " + " -> ".join(circle), file=sys.stderr)
            failed = True
        elif nxt not in state:
            visit(nxt)
    stack.pop()
    state[node] = "done"
for node in sorted(edges):
    if node not in state:
        visit(node)

if failed:
    print("check-layers: an include points up; move the code or the include", file=sys.stderr)
    sys.exit(1)
print("check-layers: every include points down or sideways, and none goes round in a circle")
PY
