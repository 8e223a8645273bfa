#!/usr/bin/env python3
"""A failed floor fails the run whatever Google Benchmark's output flags ask for.

    check_floor_exit.py PROBE    (PROBE: the built floor_probe)
"""
import json
import os
import subprocess
import sys
import tempfile

probe = sys.argv[1]
faults = []


def run(*flags):
    done = subprocess.run([probe, *flags], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return done.returncode, done.stdout


def expect(case, condition):
    if not condition:
        faults.append(case)


def runs_of(text):
    try:
        return json.loads(text)["benchmarks"]
    except (ValueError, KeyError):
        return None


# JSON on standard output, as python3 -m json.tool reads it.
code, out = run("--benchmark_format=json", "--benchmark_filter=BM_FloorHolds")
runs = runs_of(out)
expect("json, floor holds: exit 0", code == 0)
expect("json, floor holds: JSON with floor_ratio", runs is not None and "floor_ratio" in runs[0])

code, out = run("--benchmark_format=json")
runs = runs_of(out)
expect("json, floor fails: exit 1", code == 1)
expect("json, floor fails: JSON naming the error",
       runs is not None and any(r.get("error_occurred") and "9 rows" in r.get("error_message", "") for r in runs))

code, out = run()
expect("console, floor fails: exit 1", code == 1)
expect("console, floor fails: the error shown", "ERROR OCCURRED" in out and "9 rows" in out)

code, out = run("--benchmark_format=csv")
expect("csv, floor fails: exit 1", code == 1)
expect("csv, floor fails: a CSV header", out.lstrip().startswith("name,"))

with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "out.json")
    code, out = run("--benchmark_out=" + path, "--benchmark_out_format=json")
    expect("--benchmark_out, floor fails: exit 1", code == 1)
    with open(path) as f:
        expect("--benchmark_out: the file is JSON with both rows", len(runs_of(f.read()) or []) == 2)

code, out = run("--benchmark_format=json", "--benchmark_filter=BM_FloorHolds", "--benchmark_repetitions=2")
runs = runs_of(out) or []
expect("repetitions: exit 0", code == 0)
expect("repetitions: two runs and their mean",
       sum(r.get("run_type") == "iteration" for r in runs) == 2 and any(r.get("aggregate_name") == "mean" for r in runs))

for fault in faults:
    print("FAILED:", fault)
sys.exit(1 if faults else 0)
