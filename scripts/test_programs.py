#!/usr/bin/env python3
"""TREE [CTEST ARGS]: the build outputs (programs and libraries, as paths relative to TREE, one a
line) that the tests CTest chooses with CTEST ARGS run or check: those their commands name and
those they list as required files. A test that needs more (a library it loads, a helper it starts)
has its program depend on it in the build, so building these outputs builds what the tests use."""
import json
import os
import re
import subprocess
import sys

OUTPUT_KINDS = (".exe", ".dll", ".lib")


def main(argv):
    if len(argv) < 2:
        print("usage: test_programs.py TREE [CTEST ARGS]", file=sys.stderr)
        return 2
    tree = os.path.realpath(argv[1])
    listing = subprocess.run(["ctest", "--show-only=json-v1", *argv[2:]], cwd=tree,
                             capture_output=True, text=True, check=True).stdout
    outputs = set()
    for test in json.loads(listing).get("tests", []):
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        for word in [*test.get("command", []), *properties.get("REQUIRED_FILES", [])]:
            # A CMake script's file comes as -DNAME=PATH.
            path = re.sub(r"^-D\w+=", "", word)
            if path.startswith(tree + os.sep) and path.endswith(OUTPUT_KINDS):
                outputs.add(os.path.relpath(path, tree))
    print("\n".join(sorted(outputs)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
