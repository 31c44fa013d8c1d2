#!/usr/bin/env python3
"""The list after a test run (test-plan.sh, then test_skips.py) on a small CTest tree of its own:
a test the run was to run that has no result or that CTest could not start fails it, what the
run's own arguments leave out does not, the "not checked" lines are all found, and a skip or a
"not checked" line that its kept list does not expect (a skip also with another cause, a line
printed more times than kept, one kept for other runs or kinds of run only) is marked new, each
failed case is named with its first failure's lines; the x86 run knows its kind, its bitness set
names only registered tests, and each case pattern of the entries a run takes matches a case of
its program."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import test_skips  # noqa: E402

JUNIT = os.path.join("Testing", "Temporary", "test-run.xml")


class SkipsIn(unittest.TestCase):
    def test_lines_of_a_programs_output(self):
        cases = [
            # (output, skipped cases, not-checked lines)
            ("[ RUN      ] A.B\nnot checked: no drive Q:\n[       OK ] A.B (1 ms)\n",
             [], ["not checked: no drive Q:"]),
            ("[x86] the alias is not checked here\n", [], ["[x86] the alias is not checked here"]),
            ("[ RUN      ] A.B\nt.cpp(3): Skipped\nwhy: no tool\n[  SKIPPED ] A.B (0 ms)\n",
             [("A.B", "why: no tool")], []),
            ("no link here\n[----------] 1 test from A\n[  SKIPPED ] A.C (0 ms)\n",
             [("A.C", "")], []),
        ]
        for output, skipped, unchecked in cases:
            with self.subTest(output=output):
                self.assertEqual(test_skips.skips_in(output), (skipped, unchecked))


class NotCheckedCounts(unittest.TestCase):
    """A run's JUnit file and plan written by hand: one program prints a "not checked" line twice
    and another once, a second program the same line once."""

    OUTPUT = ("[ RUN      ] A.B\nnot checked: the list (why)\n[       OK ] A.B (1 ms)\n"
              "[ RUN      ] A.C\nnot checked: the list (why)\nnot checked: other\n"
              "[       OK ] A.C (1 ms)\n")

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="test-skips-counts-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.junit = os.path.join(self.folder, "run.xml")
        with open(self.junit, "w", encoding="utf-8") as file:
            file.write('<testsuite><testcase name="alpha" status="run"><system-out>'
                       + self.OUTPUT + '</system-out></testcase>'
                       '<testcase name="beta" status="run"><system-out>'
                       'not checked: the list (why)\n</system-out></testcase></testsuite>')
        with open(os.path.join(self.folder, test_skips.PLAN_NAME), "w", encoding="utf-8") as file:
            file.write("alpha\nbeta\n")

    def test_each_line_is_counted_per_program_and_an_excess_is_new(self):
        both = "tree alpha: not checked: other\ntree beta: not checked: the list\n"
        cases = [
            # (the kept lines, the new lines named at the end)
            ("tree alpha 2: not checked: the list\n" + both, []),
            ("tree alpha 3: not checked: the list\n" + both, []),
            ("# comment\ntree alpha 2: not checked: the\n" + both, []),
            # Kept once, or without a count: the second is one more than kept.
            ("tree alpha 1: not checked: the list\n" + both,
             ["tree alpha: not checked: the list (why) (printed 2 times, kept 1)"]),
            ("tree alpha: not checked: the list\n" + both,
             ["tree alpha: not checked: the list (why) (printed 2 times, kept 1)"]),
            # Two kept lines that begin it add up; another program's count is its own.
            ("tree alpha: not checked: the list\ntree alpha: not checked: the\n" + both, []),
            ("tree beta 2: not checked: the list\ntree alpha: not checked: other\n",
             ["tree alpha: not checked: the list (why)", "tree alpha: not checked: the list (why)"]),
            ("tree alpha 0: not checked: the list\n" + both,
             ["tree alpha: not checked: the list (why)", "tree alpha: not checked: the list (why)"]),
            ("x64 alpha 2: not checked: the list\n" + both,
             ["tree alpha: not checked: the list (why)", "tree alpha: not checked: the list (why)"]),
        ]
        kept = os.path.join(self.folder, "expected_lines.txt")
        for kept_lines, new in cases:
            with self.subTest(kept_lines=kept_lines):
                with open(kept, "w", encoding="utf-8") as file:
                    file.write(kept_lines)
                result = subprocess.run(
                    [sys.executable, os.path.join(HERE, "test_skips.py"),
                     "--expected=" + os.path.join(self.folder, "none.txt"),
                     "--expected-not-checked=" + kept, "tree=" + self.junit],
                    capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout)
                named = [line[len("  new  "):] for line in result.stdout.splitlines()
                         if line.startswith("  new  ")]
                self.assertEqual(named, new, result.stdout)
                self.assertIn(f"'not checked' lines: 4 ({len(new)} new)", result.stdout)


class KeptForTheRunsKind(unittest.TestCase):
    """An x86 run's JUnit file and plan written by hand, the run's kind beside them or not: its
    program prints a "not checked" line twice and skips a case."""

    OUTPUT = ("[ RUN      ] A.B\nnot checked: the list (why)\nnot checked: the list (why)\n"
              "[       OK ] A.B (1 ms)\n[ RUN      ] A.S\nt.cpp(1): Skipped\nno tool\n"
              "[  SKIPPED ] A.S (0 ms)\n")

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="test-skips-kinds-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.junit = os.path.join(self.folder, "run.xml")
        with open(self.junit, "w", encoding="utf-8") as file:
            file.write('<testsuite><testcase name="alpha" status="run"><system-out>'
                       + self.OUTPUT + '</system-out></testcase></testsuite>')
        with open(os.path.join(self.folder, test_skips.PLAN_NAME), "w", encoding="utf-8") as file:
            file.write("alpha\n")

    def test_a_kept_line_holds_for_the_runs_it_names_by_name_or_kind(self):
        line = "alpha 2: not checked: the list\n"
        skip = "alpha A.S: no tool\n"
        new_line = " alpha: not checked: the list (why)"
        cases = [
            # (the run's kind, the kept skips, the kept lines, the new ones named at the end)
            (None, "x86 " + skip, "x86 " + line, []),
            # The run's name holds for every kind of it, alone or beside other runs.
            ("x86-emulated-bitness", "x86 " + skip, "x86 " + line, []),
            ("x86-wow64", "x64,x86 " + skip, "x64,x86 " + line, []),
            ("x86-emulated", "x86-wow64,x86-emulated " + skip, "x86-emulated,x64 " + line, []),
            # Kept for another kind, or another run only: new, named by the run's kind.
            ("x86-emulated", "x86-emulated-bitness " + skip, "x86-emulated-bitness " + line,
             ["x86-emulated alpha A.S: no tool", "x86-emulated" + new_line,
              "x86-emulated" + new_line]),
            ("x86-wow64", "x86 " + skip, "x64 " + line,
             ["x86-wow64" + new_line, "x86-wow64" + new_line]),
            # Without the kind beside the results, a kind's line holds for none.
            (None, "x86-wow64 " + skip, "x86-wow64 " + line,
             ["x86 alpha A.S: no tool", "x86" + new_line, "x86" + new_line]),
            # A line naming both the run and its kind is kept once: it covers one of the two.
            ("x86-wow64", "x86 " + skip, "x86,x86-wow64 alpha: not checked: the list\n",
             ["x86-wow64" + new_line + " (printed 2 times, kept 1)"]),
        ]
        skips = os.path.join(self.folder, "expected.txt")
        lines = os.path.join(self.folder, "expected_lines.txt")
        kind_file = os.path.join(self.folder, test_skips.KIND_NAME)
        for kind, kept_skips, kept_lines, new in cases:
            with self.subTest(kind=kind, kept_skips=kept_skips, kept_lines=kept_lines):
                if kind is None:
                    if os.path.exists(kind_file):
                        os.remove(kind_file)
                else:
                    with open(kind_file, "w", encoding="utf-8") as file:
                        file.write(kind + "\n")
                for path, text in ((skips, kept_skips), (lines, kept_lines)):
                    with open(path, "w", encoding="utf-8") as file:
                        file.write(text)
                result = subprocess.run(
                    [sys.executable, os.path.join(HERE, "test_skips.py"), "--expected=" + skips,
                     "--expected-not-checked=" + lines, "x86=" + self.junit],
                    capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout)
                named = [line[len("  new  "):] for line in result.stdout.splitlines()
                         if line.startswith("  new  ")]
                self.assertEqual(named, new, result.stdout)

    def test_the_x86_run_knows_its_kind_from_its_scope_and_runner(self):
        cases = [
            # (X86_SCOPE, the runner, the kind)
            ("all", "host", "x86-wow64"),
            ("all", "guest", "x86-emulated"),
            ("emulated-bitness", "host", "x86-wow64"),
            ("emulated-bitness", "guest", "x86-emulated-bitness"),
            ("bitness", "host", "x86-wow64-bitness"),
            ("bitness", "guest", "x86-emulated-bitness"),
        ]
        for scope, runner, kind in cases:
            with self.subTest(scope=scope, runner=runner):
                result = subprocess.run(
                    ["bash", "-c", f'source "{HERE}/x86-scope.sh"; x86_run_kind {runner}'],
                    env=dict(os.environ, X86_SCOPE=scope), capture_output=True, text=True,
                    check=True)
                self.assertEqual(result.stdout.strip(), kind)


@unittest.skipUnless(shutil.which("ctest"), "no ctest on this machine")
class PlanAndResults(unittest.TestCase):
    """A CTest tree of three tests, one labelled apart; the plan, a run, then the list."""

    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="test-skips-")
        self.addCleanup(shutil.rmtree, self.tree)
        true = shutil.which("true")
        with open(os.path.join(self.tree, "CTestTestfile.cmake"), "w", encoding="utf-8") as file:
            for name in ("alpha", "beta", "gamma"):
                file.write(f'add_test({name} "{true}")\n')
            file.write('set_tests_properties(gamma PROPERTIES LABELS "apart")\n')

    def plan(self, *run_arguments):
        subprocess.run(["bash", os.path.join(HERE, "test-plan.sh"), self.tree,
                        os.path.join(self.tree, os.path.dirname(JUNIT), test_skips.PLAN_NAME),
                        "kept apart", "-L apart", "--", *run_arguments], check=True,
                       capture_output=True)

    def run_tests(self, *arguments):
        subprocess.run(["ctest", "--output-junit", JUNIT, *arguments], cwd=self.tree,
                       check=True, capture_output=True)

    def listing(self, *options):
        return subprocess.run([sys.executable, os.path.join(HERE, "test_skips.py"), *options,
                               "tree=" + os.path.join(self.tree, JUNIT)],
                              capture_output=True, text=True)

    def add_tests(self, text):
        with open(os.path.join(self.tree, "CTestTestfile.cmake"), "a", encoding="utf-8") as file:
            file.write(text)

    def test_the_list_fails_a_run_with_a_test_it_was_to_run_and_has_no_result_of(self):
        cases = [
            # (the run's arguments, the tests run, whether the list passes)
            ([], ["-LE", "apart"], True),
            (["-R", "alpha", "--output-junit", JUNIT, "-j", "2"], ["-R", "alpha"], True),
            (["-E", "beta"], ["-E", "beta|gamma"], True),
            ([], ["-R", "alpha"], False),  # beta never ran
            (["-R", "alpha|beta"], ["-R", "alpha"], False),
            ([], None, False),  # no results at all
        ]
        for arguments, run, passes in cases:
            with self.subTest(arguments=arguments, run=run):
                junit = os.path.join(self.tree, JUNIT)
                if os.path.exists(junit):
                    os.remove(junit)
                self.plan(*arguments)
                # The plan's listing writes no results of its own.
                self.assertFalse(os.path.exists(junit))
                if run is not None:
                    self.run_tests(*run)
                result = self.listing()
                self.assertEqual(result.returncode == 0, passes, result.stdout)

    def test_a_test_ctest_could_not_start_did_not_run(self):
        # beta needs a file that is not there; gamma skips itself whole, as a program may.
        self.add_tests('set_tests_properties(beta PROPERTIES REQUIRED_FILES "/no/such/file")\n'
                       'add_test(delta "sh" "-c" "exit 77")\n'
                       'set_tests_properties(delta PROPERTIES SKIP_RETURN_CODE 77)\n')
        self.plan()
        subprocess.run(["ctest", "--output-junit", JUNIT], cwd=self.tree, capture_output=True)
        result = self.listing()
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("did not run  tree beta: Required Files Missing", result.stdout)
        self.assertIn("skipped whole", result.stdout)
        self.assertIn("tree delta (the whole program)", result.stdout)
        self.assertIn("tests that did not run: 1;", result.stdout)

    def test_each_failed_case_is_named_with_the_first_lines_of_its_first_failure(self):
        # epsilon fails two cases, zeta ends without naming one (as a crash does), alpha passes
        # with a line that looks like a failure.
        cases = ("[ RUN      ] A.B\\nx.cpp:3: Failure\\nValue of: y\\n  Actual: false\\n"
                 "Google Test trace:\\nx.cpp:2: row 7\\n"
                 "x.cpp:4: Failure\\nsecond\\n[  FAILED  ] A.B (5 ms)\\n"
                 "[ RUN      ] A.C\\n[       OK ] A.C (1 ms)\\n"
                 "[ RUN      ] A.D\\nunknown file: Failure\\nC++ exception thrown\\n"
                 "[  FAILED  ] A.D (2 ms)\\n[  FAILED  ] 2 tests, listed below:\\n"
                 "[  FAILED  ] A.B\\n")
        self.add_tests(f'add_test(epsilon "sh" "-c" "printf \'{cases}\'; exit 1")\n'
                       'add_test(zeta "sh" "-c" "echo starting; echo Segmentation fault; exit 1")\n'
                       'add_test(eta "sh" "-c" "echo y.cpp:1: Failure")\n')
        self.plan()
        subprocess.run(["ctest", "--output-junit", JUNIT], cwd=self.tree, capture_output=True)
        failed = [line.strip() for line in self.listing().stdout.splitlines()
                  if line.strip().startswith("failed")]
        self.assertEqual(failed, [
            "failed  tree epsilon A.B: x.cpp:3: Failure | Value of: y | Actual: false | "
            "Google Test trace: | x.cpp:2: row 7",
            "failed  tree epsilon A.D: unknown file: Failure | C++ exception thrown",
            "failed  tree zeta (no case named): Segmentation fault",
        ])

    def test_a_skip_or_check_the_kept_lists_do_not_expect_with_its_cause_is_new(self):
        self.add_tests('add_test(delta "sh" "-c" "exit 77")\n'
                       'set_tests_properties(delta PROPERTIES SKIP_RETURN_CODE 77)\n'
                       'add_test(epsilon "printf" "t.cpp(1): Skipped\\\\nno tool: 7z\\\\n'
                       '[  SKIPPED ] E.F (0 ms)\\\\nnot checked: no drive Q: here\\\\n")\n')
        self.plan()
        self.run_tests()
        skips = os.path.join(self.tree, "expected.txt")
        lines = os.path.join(self.tree, "expected_lines.txt")
        whole = "tree delta (the whole program)"
        cases = [
            # (the kept skips, the kept "not checked" lines, what is marked new)
            ("", "", [whole, "tree epsilon", "tree epsilon E.F"]),
            ("# comment\ntree epsilon E.F: no tool\n", "tree epsilon: not checked: no drive\n",
             [whole]),
            ("tree delta (the whole program): SKIP_RETURN_CODE\ntree epsilon E.F: no tool: 7z\n",
             "tree epsilon: not checked: no drive Q: here\n", []),
            # Another cause, none, another run's, another line.
            ("tree epsilon E.F: no archiver\n", "", [whole, "tree epsilon", "tree epsilon E.F"]),
            ("tree epsilon E.F:\n", "tree epsilon: not checked: drive R\n",
             [whole, "tree epsilon", "tree epsilon E.F"]),
            ("x64 epsilon E.F: no tool\n", "x64 epsilon: not checked\n",
             [whole, "tree epsilon", "tree epsilon E.F"]),
            ("tree epsilon E.F: no archiver\ntree epsilon E.F: no tool\n", "", [whole, "tree epsilon"]),
        ]
        for kept, kept_lines, new in cases:
            with self.subTest(kept=kept, kept_lines=kept_lines):
                for path, text in ((skips, kept), (lines, kept_lines)):
                    with open(path, "w", encoding="utf-8") as file:
                        file.write(text)
                result = self.listing("--expected=" + skips, "--expected-not-checked=" + lines)
                self.assertEqual(result.returncode, 0, result.stdout)
                marked = sorted(line.strip()[len("new  "):].split(":")[0]
                                for line in result.stdout.splitlines()
                                if line.startswith("  new  "))
                self.assertEqual(marked, new, result.stdout)
                skipped_new = sum(1 for name in new if name != "tree epsilon")
                self.assertIn(f"({skipped_new} new); 'not checked' lines: 1 "
                              f"({int('tree epsilon' in new)} new)", result.stdout)

    def test_the_bitness_set_names_only_registered_tests(self):
        cases = [
            # (the set, the alternatives that match nothing)
            ("^(alpha|beta)$", []),
            ("^(alpha|gam.*|alphas|delta)$", ["alphas", "delta"]),
        ]
        for bitness_set, unmatched in cases:
            with self.subTest(bitness_set=bitness_set):
                script = (f'source "{HERE}/x86-scope.sh"; bitness_set=\'{bitness_set}\'; '
                          f'x86_bitness_set_unmatched "{self.tree}"')
                result = subprocess.run(["bash", "-c", script], capture_output=True, text=True,
                                        check=True)
                self.assertEqual(result.stdout.split(), unmatched)

    def test_each_case_pattern_of_an_entry_must_match_a_case_of_its_program(self):
        lister = os.path.join(self.tree, "lister")
        with open(lister, "w", encoding="utf-8") as file:
            file.write('#!/bin/sh\n[ "$1" = --gtest_list_tests ] || exit 1\n'
                       "printf 'A.\\n  B\\n  C\\nP/D.\\n  E/0  # GetParam() = 1\\n'\n")
        os.chmod(lister, 0o755)
        cases = [
            # (the entry's filter, the patterns that match nothing)
            ("A.*:P/D.E/0", []),
            ("*C:A.?", []),
            ("-A.B", []),
            ("A.B:A.Renamed:P/D.*", ["A.Renamed"]),
            ("A.*-A.C:Gone.*", ["Gone.*"]),
        ]
        for gtest_filter, unmatched in cases:
            with self.subTest(gtest_filter=gtest_filter):
                with open(os.path.join(self.tree, "CTestTestfile.cmake"), "w",
                          encoding="utf-8") as file:
                    file.write(f'add_test(delta "{lister}" "--gtest_filter={gtest_filter}")\n'
                               f'add_test(left "{lister}" "--gtest_filter=Left.Out")\n')
                self.plan("-R", "delta")
                result = subprocess.run(
                    [sys.executable, os.path.join(HERE, "case_filters.py"), self.tree,
                     os.path.join(self.tree, os.path.dirname(JUNIT), test_skips.PLAN_NAME)],
                    capture_output=True, text=True)
                named = [line.rsplit(": ", 1)[1] for line in result.stdout.splitlines()
                         if "matches no case" in line]
                self.assertEqual(named, unmatched, result.stdout)
                self.assertEqual(result.returncode, 1 if unmatched else 0, result.stdout)

    def test_a_run_without_a_plan_does_not_pass(self):
        self.run_tests()
        result = self.listing()
        self.assertNotEqual(result.returncode, 0, result.stdout)

    def test_the_plan_gives_each_test_left_out_its_reason(self):
        self.plan("-R", "alpha|gamma")
        with open(os.path.join(self.tree, os.path.dirname(JUNIT), test_skips.PLAN_NAME),
                  encoding="utf-8") as file:
            lines = sorted(file.read().splitlines())
        self.assertEqual(lines, ["alpha",
                                 "beta\tleft out: not chosen by the run's own arguments",
                                 "gamma\tleft out: kept apart"])


if __name__ == "__main__":
    unittest.main()
