#!/usr/bin/env python3
"""scripts/bench-ratios on Google Benchmark JSON written here: medians of every repetition
(not the last one), repetitions with errors left out, names matched without run modifiers,
argument sets paired, and speeds per wall-clock second."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "bench-ratios")


def run(name, real_ms, cpu_ms=None, error=False, **extra):
    r = {"name": name, "run_name": name, "run_type": "iteration", "time_unit": "ms",
         "real_time": real_ms, "cpu_time": real_ms if cpu_ms is None else cpu_ms}
    if error:
        r["error_occurred"] = True
    r.update(extra)
    return r


class BenchRatios(unittest.TestCase):
    def ratios(self, runs, *args):
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            json.dump({"context": {}, "benchmarks": runs}, f)
        try:
            out = subprocess.run([sys.executable, SCRIPT, f.name, *args], capture_output=True,
                                 text=True, check=True).stdout
        finally:
            os.unlink(f.name)
        rows = {}
        for line in out.splitlines()[1:]:
            cols = line.split()
            rows[(cols[0], cols[1])] = cols[2]
        return rows

    def test_the_median_of_all_repetitions_not_the_last(self):
        runs = [run("BM_A/real_time", t) for t in (10, 30, 12)] + \
               [run("BM_B/real_time", t) for t in (5, 6, 100)]
        # Medians 12 and 6; the last repetitions would give 0.12.
        self.assertEqual(self.ratios(runs, "--pair", "BM_A", "BM_B"), {("BM_A", "BM_B"): "2"})

    def test_failed_repetitions_and_aggregates_do_not_count(self):
        runs = [run("BM_A", 10), run("BM_A", 1000, error=True), run("BM_A", 10),
                run("BM_B", 20), dict(run("BM_B", 1), run_type="aggregate")]
        self.assertEqual(self.ratios(runs, "--pair", "BM_A", "BM_B"), {("BM_A", "BM_B"): "0.5"})

    def test_argument_sets_pair_up_and_modifiers_are_no_part_of_a_name(self):
        runs = [run("BM_A/100/iterations:2", 4), run("BM_A/200/iterations:2", 9),
                run("BM_B/100/manual_time", 2), run("BM_B/200/manual_time", 3)]
        self.assertEqual(self.ratios(runs, "--pair", "BM_A", "BM_B"),
                         {("BM_A/100", "BM_B/100"): "2", ("BM_A/200", "BM_B/200"): "3"})

    def test_speeds_are_per_wall_clock_second(self):
        # BM_A divided its bytes by CPU time (2 s of 4 s wall): 50 bytes per CPU second is 25
        # per wall-clock second; BM_B is timed by the wall clock already.
        runs = [run("BM_A", 4000, 2000, bytes_per_second=50.0),
                run("BM_B/real_time", 1000, 10, bytes_per_second=100.0)]
        self.assertEqual(
            self.ratios(runs, "--pair", "BM_A", "BM_B", "--measure", "bytes_per_second"),
            {("BM_A", "BM_B"): "0.25"})

    def test_the_table_marks_goals_and_missing_peers(self):
        runs = [run("BM_ModbusReadComPort/real_time", 9),
                run("BM_ModbusReadLibmodbus/real_time", 10), run("BM_OdbcFetch/100", 3)]
        rows = self.ratios(runs)
        self.assertEqual(rows[("BM_ModbusReadComPort", "BM_ModbusReadLibmodbus")], "0.9")
        self.assertEqual(rows[("BM_OdbcFetch/100", "BM_SqliteStep/100")], "-")
        self.assertNotIn(("BM_Summaries", "BM_SummariesSqlite"), rows, "neither ran")


if __name__ == "__main__":
    unittest.main()
