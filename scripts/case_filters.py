#!/usr/bin/env python3
"""TREE PLAN: each test case pattern of the CTest entries a run was to run (the tests of PLAN, as
scripts/test-plan.sh writes it, without a reason after them) that select cases with
--gtest_filter, checked against the cases their program lists (--gtest_list_tests, run as the entry
runs it, under the tree's wine-run where it has one). A pattern that matches no case is named and
the exit code is 1: a case renamed inside a filter of several patterns would otherwise leave its
entry unseen, the entry still selecting the others."""
import concurrent.futures
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_skips import read_plan  # noqa: E402

FILTER = "--gtest_filter="


def patterns_of(gtest_filter):
    """The patterns of a GoogleTest filter, those after "-" (left out) as well."""
    positive, _, negative = gtest_filter.partition("-")
    return [pattern for part in (positive, negative) for pattern in part.split(":") if pattern]


def matches(pattern, name):
    """GoogleTest's pattern match: "*" any text, "?" any one character."""
    expression = "".join(".*" if c == "*" else "." if c == "?" else re.escape(c) for c in pattern)
    return re.fullmatch(expression, name) is not None


def listed_cases(listing):
    """The full names in a program's --gtest_list_tests output."""
    names, suite = [], None
    for line in listing.splitlines():
        if not line.strip():
            continue
        word = line.split()[0]
        if not line.startswith(" "):
            suite = word if word.endswith(".") else None
        elif suite is not None:
            names.append(suite + word)
    return names


def listing_command(command, at):
    """The command that lists the cases of the program before the filter at `at`: under the
    tree's wine-run when the entry runs it so."""
    launcher = command[at - 2:at - 1] if at >= 2 and os.path.basename(
        command[at - 2]) == "wine-run" else []
    return [*launcher, command[at - 1], "--gtest_list_tests"]


def filtered_entries(tree, names):
    """{entry: (listing command, filter)} of the named entries that filter their cases."""
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=tree, capture_output=True,
                             text=True, check=True).stdout
    entries = {}
    for test in json.loads(listing).get("tests", []):
        command = test.get("command") or []
        if test["name"] not in names:
            continue
        for at, word in enumerate(command):
            if word.startswith(FILTER) and at >= 1:
                entries[test["name"]] = (listing_command(command, at), word[len(FILTER):])
    return entries


def list_cases(command):
    try:
        result = subprocess.run(command, capture_output=True, text=True, timeout=600,
                                stdin=subprocess.DEVNULL)
    except (OSError, subprocess.TimeoutExpired):
        return []
    return listed_cases(result.stdout)


def main(argv):
    if len(argv) != 3:
        print("usage: case_filters.py TREE PLAN", file=sys.stderr)
        return 2
    tree, plan = argv[1], argv[2]
    try:
        to_run, _, _ = read_plan(plan)
    except OSError as error:
        print(f"  the case patterns are not checked: no list of the tests to run ({error})")
        return 1
    entries = filtered_entries(tree, set(to_run))
    programs = sorted({tuple(command) for command, _ in entries.values()})
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        cases = dict(zip(programs, pool.map(list_cases, programs)))
    unmatched = []
    for name, (command, gtest_filter) in sorted(entries.items()):
        listed = cases[tuple(command)]
        for pattern in patterns_of(gtest_filter):
            if not any(matches(pattern, case) for case in listed):
                unmatched.append(f"{name}: {pattern}")
    for line in unmatched:
        print(f"  a case pattern that matches no case of its program: {line}")
    if not unmatched:
        print(f"  every case pattern of the filters of {', '.join(sorted(entries)) or 'no entry'}"
              " matches a case of its program")
    return 1 if unmatched else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
