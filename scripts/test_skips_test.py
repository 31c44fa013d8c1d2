#!/usr/bin/env python3
"""The list after a test run (test-plan.sh, then test_skips.py) on a small CTest tree of its own:
a test the run was to run that has no result fails it, what the run's own arguments leave out
does not, and the "not checked" lines are all found."""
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

    def listing(self):
        return subprocess.run([sys.executable, os.path.join(HERE, "test_skips.py"),
                               "tree=" + os.path.join(self.tree, JUNIT)],
                              capture_output=True, text=True)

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
