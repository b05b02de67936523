#!/usr/bin/env python3
"""The closing table of scripts/run-benchmarks.sh: every benchmark's figure,
with its baseline, ratio and goal from bench/goals.tsv.

Usage: benchmark-table.py GOALS RESULTS_FOLDER
The folder holds <program>.json (Google Benchmark's JSON output) and
<program>.exit (the program's exit status) for each program run."""

import json
import os
import re
import sys

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
SUFFIXES = re.compile(r"/(iterations:\d+|manual_time|real_time)")


def plain_name(name):
    return SUFFIXES.sub("", name)


def read_goals(path):
    goals = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 4:
                sys.exit(f"{path}: a line needs four tab-separated fields: {line!r}")
            program, name, baseline, goal = fields
            goals[(program, name)] = (None if baseline == "-" else baseline, None if goal == "-" else goal)
    return goals


def parse_goal(goal):
    m = re.fullmatch(r"\s*(<=|>=)\s*([0-9.]+)\s*(ns|us|ms|s)?\s*", goal)
    if not m:
        sys.exit(f"goal not understood: {goal!r}")
    return m.group(1), float(m.group(2)), m.group(3)


def time_text(seconds):
    for unit in ("s", "ms", "us", "ns"):
        if seconds >= UNITS[unit] or unit == "ns":
            return f"{seconds / UNITS[unit]:.3g} {unit}"


def read_runs(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs = {}
    for run in data.get("benchmarks", []):
        if run.get("run_type", "iteration") != "iteration":
            continue
        name = plain_name(run["name"])
        if run.get("error_occurred"):
            runs[name] = {"error": run.get("error_message", "error")}
            continue
        seconds = run["real_time"] * UNITS[run.get("time_unit", "ns")]
        runs[name] = {"seconds": seconds, "counters": run}
    return runs


def rows_of_program(program, folder, goals):
    status_file = os.path.join(folder, program + ".exit")
    status = open(status_file).read().strip() if os.path.exists(status_file) else "?"
    json_file = os.path.join(folder, program + ".json")
    runs = {}
    if os.path.exists(json_file):
        try:
            runs = read_runs(json_file)
        except (ValueError, KeyError):
            runs = {}
    rows = []
    for name, run in runs.items():
        label = f"{program}: {name}"
        if "error" in run:
            rows.append([label, "FAILED: " + run["error"], "", "", ""])
            continue
        baseline, goal = goals.get((program, name), (None, None))
        figure = run["seconds"]
        base_text, ratio = "", None
        if baseline and baseline.startswith("counter:"):
            counter = baseline[len("counter:"):]
            base_text = counter
            ratio = run["counters"].get(counter)
        elif baseline:
            base = runs.get(baseline)
            if base and "seconds" in base:
                base_text = f"{baseline} {time_text(base['seconds'])}"
                ratio = figure / base["seconds"]
            else:
                base_text = f"{baseline} (did not run)"
        goal_text = ""
        if goal:
            op, bound, unit = parse_goal(goal)
            value = figure / UNITS[unit] if unit else ratio
            if value is None:
                goal_text = f"{goal} (no figure)"
            else:
                met = value <= bound if op == "<=" else value >= bound
                goal_text = f"{goal} ({'met' if met else 'MISSED'})"
        rows.append([label, time_text(figure), base_text, "" if ratio is None else f"{ratio:.3g}", goal_text])
    if status != "0":
        rows.append([f"{program}", f"FAILED: exit status {status}", "", "", ""])
    return rows


def main():
    goals_path, folder = sys.argv[1], sys.argv[2]
    goals = read_goals(goals_path)
    programs = sorted({f.rsplit(".", 1)[0] for f in os.listdir(folder) if f.endswith((".json", ".exit"))})
    rows = [["benchmark", "figure", "baseline", "ratio", "goal"]]
    for program in programs:
        rows.extend(rows_of_program(program, folder, goals))
    for (program, name) in goals:
        if program in programs and not any(r[0] == f"{program}: {name}" for r in rows):
            rows.append([f"{program}: {name}", "did not run", "", "", goals[(program, name)][1] or ""])
    widths = [max(len(r[i]) for r in rows) for i in range(5)]
    for i, row in enumerate(rows):
        print("  ".join(cell.ljust(widths[k]) for k, cell in enumerate(row)).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))
    failed = any(r[1].startswith("FAILED") for r in rows[1:])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
