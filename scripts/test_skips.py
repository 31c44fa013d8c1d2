#!/usr/bin/env python3
"""The test cases a run skipped and the checks it left out, read from CTest's JUnit files.

    test_skips.py NAME=JUNIT_FILE ...

prints, per named run (native, x86, x64), how many test cases GoogleTest skipped and how many
"not checked" lines the tests printed, then lists them with the program they came from. A test
program that CTest itself skipped (its skip exit code) counts as one skipped case. The output of
passed tests must be kept whole (CTest's --test-output-size-passed). bench/soak.sh reads the
same through skips_in().
"""
import re
import sys
import xml.etree.ElementTree as ET

# GoogleTest's line for a skipped case, and the count that its brief mode prints instead.
SKIPPED_CASE = re.compile(r"^\[  SKIPPED \] (\S+) \(\d+ ms\)$")
SKIPPED_COUNT = re.compile(r"^\[  SKIPPED \] (\d+) tests?\.$")
NOT_CHECKED = re.compile(r"not checked", re.IGNORECASE)


def skips_in(output):
    """(skipped cases as (name, reason), not-checked lines) of one test program's output."""
    lines = output.splitlines()
    cases, unchecked, counted = [], [], 0
    reason = []
    for line in lines:
        line = line.rstrip("\r")
        if line.endswith(": Skipped") or line == "Skipped":
            reason = []
            continue
        match = SKIPPED_CASE.match(line)
        if match:
            cases.append((match.group(1), " ".join(reason).strip()))
            reason = []
            continue
        match = SKIPPED_COUNT.match(line)
        if match:
            counted += int(match.group(1))
            continue
        if line.startswith("["):
            reason = []
            continue
        if NOT_CHECKED.search(line):
            unchecked.append(line.strip())
        elif len(reason) < 3 and line.strip():
            reason.append(line.strip())
    # Brief mode names no case: only its count is known.
    for _ in range(counted - len(cases)):
        cases.append(("(a case of brief output)", ""))
    return cases, unchecked


def read_run(path):
    """Per test program of a JUnit file: (skipped cases, not-checked lines)."""
    found = {}
    for case in ET.parse(path).getroot().iter("testcase"):
        name = case.get("name")
        output = case.findtext("system-out") or ""
        if case.get("status") in ("notrun", "disabled") and case.find("skipped") is not None:
            found[name] = ([("(the whole program)", case.find("skipped").get("message", ""))], [])
            continue
        found[name] = skips_in(output)
    return found


def main(arguments):
    print("== skipped test cases and checks not made")
    total_skipped = total_unchecked = 0
    for argument in arguments:
        label, _, path = argument.partition("=")
        try:
            found = read_run(path)
        except (OSError, ET.ParseError) as error:
            print(f"{label}: no per-test results ({error})")
            continue
        skipped = sum(len(cases) for cases, _ in found.values())
        unchecked = sum(len(lines) for _, lines in found.values())
        total_skipped += skipped
        total_unchecked += unchecked
        print(f"{label}: {skipped} test cases skipped, {unchecked} 'not checked' lines")
        for program in sorted(found):
            cases, lines = found[program]
            for case, reason in cases:
                print(f"  skipped  {program} {case}" + (f": {reason}" if reason else ""))
            for line in lines:
                print(f"  not checked  {program}: {line}")
    print(f"skipped test cases: {total_skipped}; 'not checked' lines: {total_unchecked}")


if __name__ == "__main__":
    main(sys.argv[1:])
