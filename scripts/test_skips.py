#!/usr/bin/env python3
"""The tests a run did not run, the test cases it skipped and the checks it left out, read from
CTest's JUnit files.

    test_skips.py NAME=JUNIT_FILE ...

prints, per named run (native, x86, x64), how many tests CTest registered and how many ran, from
the run's plan beside its JUnit file (test-plan.txt, written by scripts/test-plan.sh): the tests
the run left out on purpose are counted by reason, those the configuration did not register and
those that should have run but did not are named. A test CTest could not start ("Not Run": its
program or a required file missing, a fixture that failed) did not run. Then, per run, how many
test cases GoogleTest skipped and how many "not checked" lines the tests printed, listed with the
program they came from. A test program that CTest itself skipped (its skip exit code or output)
counts as one skipped case. Each skip is looked up in the kept list of those expected
(expected_skips.txt beside this script), whose cause must begin the reason the skip printed; each
"not checked" line in its own kept list (expected_not_checked.txt), whose text must begin the
line and which says how many times the program prints it in one run. A kept line names the runs
it holds for: a run by its name (every kind of that run) or by its kind, read from run-kind.txt
beside its JUnit file (the x86 run's: where it ran and whether the bitness set alone; a run
without the file is of its name's kind only). One not there, there with
another cause, or printed more times than kept is marked new and named again at the end, so that
a new standing skip or check left out stands out, and so does one more case that leaves out a
check already kept. Last, each failed test case with the first lines of its first failure, where
a log shortened in the middle still shows them. The output of passed tests must be kept
whole (CTest's --test-output-size-passed). bench/soak.sh reads the same through skips_in().

Exits with 1 when a test the run was to run has no result or did not run, or a run has no
results or no plan to tell what it was to run: a run that did not happen must not pass as one
that did.
"""
import collections
import os
import re
import sys
import xml.etree.ElementTree as ET

PLAN_NAME = "test-plan.txt"
KIND_NAME = "run-kind.txt"
HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED_SKIPS = os.path.join(HERE, "expected_skips.txt")
EXPECTED_NOT_CHECKED = os.path.join(HERE, "expected_not_checked.txt")
# CTest's "Not Run" message of a test that ran and asked to be counted as skipped; any other
# "Not Run" is a test that never started.
SKIPPED_BY_THE_TEST = ("SKIP_RETURN_CODE", "SKIP_REGULAR_EXPRESSION")
WHOLE_PROGRAM = "(the whole program)"

# GoogleTest's line for a skipped case, and the count that its brief mode prints instead.
SKIPPED_CASE = re.compile(r"^\[  SKIPPED \] (\S+) \(\d+ ms\)$")
SKIPPED_COUNT = re.compile(r"^\[  SKIPPED \] (\d+) tests?\.$")
NOT_CHECKED = re.compile(r"not checked", re.IGNORECASE)
# GoogleTest's own lines ("[ RUN      ] ...", "[==========] ..."); a test's line may start with
# "[" as well.
GTEST_LINE = re.compile(r"^\[[ A-Z=-]{10}\]")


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
        if GTEST_LINE.match(line):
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


GTEST_RUN = re.compile(r"^\[ RUN      \] (\S+)")
GTEST_FAILED = re.compile(r"^\[  FAILED  \] (\S+) \(\d+ ms\)")
FAILURE_AT = re.compile(r"(^|: )Failure$|^unknown file: Failure$")


def failures_in(output, lines_kept=12):
    """[(case, first lines of its first failure)] of one test program's output, up to the next
    failure or mark of the test framework, with the trace that tells which row of a table failed;
    a program that failed without naming a case (it crashed or was stopped) gives ("", its last
    line)."""
    failures, current, first = [], None, {}
    capture = None
    for line in output.splitlines():
        line = line.rstrip("\r")
        match = GTEST_RUN.match(line)
        if match:
            current, capture = match.group(1), None
            continue
        match = GTEST_FAILED.match(line)
        if match:
            failures.append((match.group(1), first.get(match.group(1), [])))
            capture = None
            continue
        if capture is not None and (FAILURE_AT.search(line) or line.startswith("[")):
            capture = None
        if capture is not None:
            if line.strip() and len(capture) < lines_kept:
                capture.append(line.strip())
            continue
        if current and current not in first and FAILURE_AT.search(line):
            capture = first[current] = [line.strip()]
    if not failures:
        last = next((line.strip() for line in reversed(output.splitlines()) if line.strip()), "")
        failures.append(("", [last] if last else []))
    return failures


def report_failures(arguments):
    """Prints each failed test case of every run with the first lines of its first failure, at
    the end of the output, where a shortened log still shows it."""
    found = []
    for argument in arguments:
        label, _, path = argument.partition("=")
        try:
            cases = ET.parse(path).getroot().iter("testcase")
            for case in cases:
                if case.get("status") != "fail":
                    continue
                for name, lines in failures_in(case.findtext("system-out") or ""):
                    found.append(f"{label} {case.get('name')} {name or '(no case named)'}: "
                                 + " | ".join(lines)[:1000])
        except (OSError, ET.ParseError):
            continue
    if found:
        print("== failed test cases, with the first lines of each one's first failure")
        for text in found:
            print(f"  failed  {text}")


def not_run_message(case):
    """CTest's message of a test it did not run, None for one it ran."""
    skipped = case.find("skipped")
    if case.get("status") != "notrun":
        return None
    return "" if skipped is None else skipped.get("message", "")


def skipped_whole(case):
    """Whether CTest counts the test as skipped by its own doing (its exit code or output)."""
    message = not_run_message(case)
    return message is not None and message.startswith(SKIPPED_BY_THE_TEST)


def read_run(path):
    """Per test program of a JUnit file: (skipped cases, not-checked lines). A test that did not
    start has none: it is listed as not run."""
    found = {}
    for case in ET.parse(path).getroot().iter("testcase"):
        name = case.get("name")
        output = case.findtext("system-out") or ""
        if skipped_whole(case):
            found[name] = ([(WHOLE_PROGRAM, not_run_message(case))], [])
            continue
        if case.get("status") in ("notrun", "disabled"):
            found[name] = ([], [])
            continue
        found[name] = skips_in(output)
    return found


def read_expected(path, words=3):
    """[(runs, key, cause)] of a kept list: lines "RUNS PROGRAM CASE: cause" (the skips) or "RUNS
    PROGRAM TIMES: text" (the "not checked" lines), "#" for comments; RUNS the names and kinds of
    the runs the line holds for, a comma between, and the key the tuple of the other `words` - 1
    words. A missing list expects nothing."""
    expected = []
    try:
        with open(path, encoding="utf-8") as listing:
            for line in listing:
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                key, _, cause = line.partition(": ")
                parts = key.split(" ", words - 1)
                if len(parts) == words:
                    runs = frozenset(name for name in parts[0].split(",") if name)
                    expected.append((runs, tuple(parts[1:]), cause.strip()))
    except OSError:
        pass
    return expected


def read_expected_lines(path):
    """[(runs, program, text, times)] of the kept "not checked" lines: lines "RUNS PROGRAM TIMES:
    text", TIMES how many times the program prints the line in one run, or "RUNS PROGRAM: text"
    for once; "#" for comments. A missing list expects nothing."""
    expected = []
    for runs, (program, times), text in read_expected(path, words=3):
        if times.isdigit():
            expected.append((runs, program, text, int(times)))
    for runs, (program,), text in read_expected(path, words=2):
        if " " not in program:  # else a line with its times, read above
            expected.append((runs, program, text, 1))
    return expected


def run_names(label, junit):
    """The names a run answers to in the kept lists: its own and its kind's (run-kind.txt beside
    its JUnit file), the kind first; a run without the file is of its name's kind."""
    try:
        with open(os.path.join(os.path.dirname(junit), KIND_NAME), encoding="utf-8") as file:
            kind = file.read().strip()
    except OSError:
        kind = ""
    return (kind, label) if kind and kind != label else (label,)


def kept_lines_for(expected_lines, names, program):
    """[[text, times]] of the kept lines of the program that hold for a run of those names, each
    kept line once, however many of the names it holds for."""
    return [[text, times] for runs, kept_program, text, times in expected_lines
            if kept_program == program and runs.intersection(names)]


def judge_lines(expected_lines, names, program, lines):
    """Per line printed, in order: whether a kept line of the program still covers it, each kept
    line covering as many as it says and no more. A line no kept line begins is new, and so is one
    printed more times than kept."""
    left = kept_lines_for(expected_lines, names, program)
    judged = []
    for line in lines:
        kept = next((entry for entry in left
                     if entry[0] and line.startswith(entry[0]) and entry[1] > 0), None)
        if kept:
            kept[1] -= 1
        judged.append((line, kept is not None))
    return judged


def times_kept(expected_lines, names, program, line):
    """How many times the kept lines of the program that begin `line` allow it."""
    return sum(times for text, times in kept_lines_for(expected_lines, names, program)
               if text and line.startswith(text))


def kept_causes(expected, names, program, case):
    """The kept causes of a skipped case for a run of those names; None when none is kept."""
    causes = [cause for runs, key, cause in expected
              if key == (program, case) and runs.intersection(names)]
    return causes or None


def kept_cause(expected, names, program, case, reason):
    """The kept cause that begins the reason printed; None when the case is not kept, "" when it
    is kept with other causes only. A kept line without a cause expects nothing."""
    causes = kept_causes(expected, names, program, case)
    if causes is None:
        return None
    return next((cause for cause in causes if cause and reason.startswith(cause)), "")


def read_plan(path):
    """(tests to run, {reason: tests left out}, [(test, reason) not registered]) of a plan."""
    to_run, left_out, unregistered = [], collections.defaultdict(list), []
    with open(path, encoding="utf-8") as plan:
        for line in plan:
            name, _, state = line.rstrip("\n").partition("\t")
            if not name:
                continue
            if state.startswith("left out: "):
                left_out[state[len("left out: "):]].append(name)
            elif state.startswith("not registered: "):
                unregistered.append((name, state[len("not registered: "):]))
            else:
                to_run.append(name)
    return to_run, left_out, unregistered


def statuses(path):
    """Per test of a JUnit file: CTest's status (run, fail, skipped, notrun or disabled);
    notrun is a test CTest could not start, skipped one that skipped itself whole."""
    return {case.get("name"): "skipped" if skipped_whole(case) else case.get("status")
            for case in ET.parse(path).getroot().iter("testcase")}


def not_run_reasons(path):
    """Per test CTest could not start: its message ("Required Files Missing", ...)."""
    return {case.get("name"): not_run_message(case)
            for case in ET.parse(path).getroot().iter("testcase")
            if case.get("status") == "notrun" and not skipped_whole(case)}


def report_programs(label, junit):
    """Prints the run's tests registered and run; returns how many should have run and did not,
    None when the run's plan is missing."""
    plan = os.path.join(os.path.dirname(junit), PLAN_NAME)
    try:
        to_run, left_out, unregistered = read_plan(plan)
    except OSError as error:
        print(f"{label}: no list of the tests registered ({error})")
        return None
    line = f"{label}: {len(to_run) + sum(len(names) for names in left_out.values())} tests registered"
    try:
        status = statuses(junit)
        not_started = not_run_reasons(junit)
        ran = [name for name in to_run if status.get(name) in ("run", "fail")]
        line += f", {len(ran)} ran"
    except (OSError, ET.ParseError):
        status = None
        not_started = {}
        line += ", no results: none ran"
    # No result, or CTest could not start it: either way it did not run.
    missing = [name for name in to_run
               if status is not None and status.get(name) in (None, "notrun")]
    # A test that skipped itself whole is in the skip list below.
    skipped = [name for name in to_run if status and status.get(name) == "skipped"]
    disabled = [name for name in to_run if status and status.get(name) == "disabled"]
    if skipped:
        line += f", {len(skipped)} skipped whole (listed below)"
    if disabled:
        line += f", {len(disabled)} disabled ({', '.join(disabled)})"
    for reason, names in sorted(left_out.items()):
        line += f"; {len(names)} left out: {reason}"
    print(line)
    for name in missing:
        why = not_started.get(name)
        print(f"  did not run  {label} {name}" + (f": {why}" if why else ""))
    for name, reason in unregistered:
        print(f"  not registered  {label} {name}: {reason}")
    return len(to_run) if status is None else len(missing)


def main(arguments):
    expected_path = EXPECTED_SKIPS
    expected_lines_path = EXPECTED_NOT_CHECKED
    while arguments and arguments[0].startswith("--expected"):
        option, _, value = arguments[0].partition("=")
        if option == "--expected":
            expected_path = value
        elif option == "--expected-not-checked":
            expected_lines_path = value
        else:
            print(f"test_skips.py: unknown option {option}", file=sys.stderr)
            return 2
        arguments = arguments[1:]
    expected = read_expected(expected_path)
    expected_lines = read_expected_lines(expected_lines_path)
    print("== tests registered and run")
    total_missing = 0
    unknown = []
    for argument in arguments:
        label, _, path = argument.partition("=")
        missing = report_programs(label, path)
        if missing is None:
            unknown.append(label)
        else:
            total_missing += missing
    print("== skipped test cases and checks not made")
    total_skipped = total_unchecked = 0
    new_skips, new_lines = [], []
    for argument in arguments:
        label, _, path = argument.partition("=")
        try:
            found = read_run(path)
        except (OSError, ET.ParseError) as error:
            print(f"{label}: no per-test results ({error})")
            continue
        # A new line is named by the run's kind: the name a kept line would take to hold for it.
        names = run_names(label, path)
        kind = names[0]
        skipped = sum(len(cases) for cases, _ in found.values())
        unchecked = sum(len(lines) for _, lines in found.values())
        total_skipped += skipped
        total_unchecked += unchecked
        print(f"{label}" + (f" ({kind})" if kind != label else "")
              + f": {skipped} test cases skipped, {unchecked} 'not checked' lines")
        for program in sorted(found):
            cases, lines = found[program]
            for case, reason in cases:
                cause = kept_cause(expected, names, program, case, reason)
                text = f"{program} {case}" + (f": {reason}" if reason else "")
                mark = "" if cause else " (new)" if cause is None else " (new cause)"
                print(f"  skipped{mark}  {text}")
                if not cause:
                    new_skips.append(f"{kind} {text}" + (
                        "" if cause is None else
                        f" (kept: {'; '.join(kept_causes(expected, names, program, case))})"))
            for line, known in judge_lines(expected_lines, names, program, lines):
                kept = times_kept(expected_lines, names, program, line)
                mark = "" if known else " (new)" if not kept else " (new: more than kept)"
                print(f"  not checked{mark}  {program}: {line}")
                if not known:
                    printed = lines.count(line)
                    new_lines.append(f"{kind} {program}: {line}" + (
                        f" (printed {printed} times, kept {kept})" if kept else ""))
    if new_skips:
        print(f"== skips not in the list of those expected, or with another cause "
              f"({expected_path})")
        for text in new_skips:
            print(f"  new  {text}")
    if new_lines:
        print(f"== 'not checked' lines not in the list of those expected, or printed more times "
              f"than kept ({expected_lines_path})")
        for text in new_lines:
            print(f"  new  {text}")
    report_failures(arguments)
    print(f"tests that did not run: {total_missing}; skipped test cases: {total_skipped} "
          f"({len(new_skips)} new); 'not checked' lines: {total_unchecked} ({len(new_lines)} new)")
    if unknown:
        print(f"what the {', '.join(unknown)} run was to run is not known: it cannot pass")
    return 1 if total_missing or unknown else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
