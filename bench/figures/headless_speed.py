"""Usage: /usr/bin/python3 bench/figures/headless_speed.py --game FILE [--runs N] [--instructions]
           TUNDO [TUNDO ...]

The speed of whole headless runs of a recorded game, each build given in turn, run by run, so
that builds compared are measured side by side under the same load of a shared machine. FILE is
a headless script such as a bot's bot-script.txt; its outputs (shot, text, state) are taken out,
as build/tundo_figures takes them out of its moving game, and one state at the end gives the
run's emulated length. Each run is the whole process from exec to its end, `tundo --headless
--script FILE --out DIR` in a fresh folder, timed from outside: the wall time and, from wait4,
the CPU time. For each build it prints the least, the median and the most of the wall times,
the emulated seconds a wall second they give, and the median CPU time. With --instructions
it also counts one run's instructions under valgrind's callgrind, with glibc's memset kept to
its vector stores (valgrind counts each byte of a `rep stosb` as an instruction).
"""

import argparse
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import tempfile
import time

OUTPUTS = ("shot ", "text ", "state ")


def game_without_outputs(recording):
    lines = [line for line in recording.splitlines() if not line.startswith(OUTPUTS)]
    return "\n".join(lines) + "\nstate end\n"


def run_once(tundo, script):
    """Wall ns, CPU s and emulated ns of one run in a fresh folder."""
    folder = tempfile.mkdtemp(prefix="tundo-speed-")
    try:
        with open(os.path.join(folder, "stderr.txt"), "w+b") as errors:
            started = time.perf_counter_ns()
            child = subprocess.Popen([tundo, "--headless", "--script", script, "--out", "."],
                                     cwd=folder, stdout=subprocess.DEVNULL, stderr=errors)
            _, status, usage = os.wait4(child.pid, 0)
            wall_ns = time.perf_counter_ns() - started
            if status != 0:
                errors.seek(0)
                raise SystemExit(f"headless_speed: {tundo} ended with status {status}: "
                                 f"{errors.read().decode(errors='replace')}")
        with open(os.path.join(folder, "end.json"), encoding="utf-8") as state:
            emulated_ns = json.load(state)["emulated_ns"]
        return wall_ns, usage.ru_utime + usage.ru_stime, emulated_ns
    finally:
        shutil.rmtree(folder)


def instructions(tundo, script):
    with tempfile.TemporaryDirectory(prefix="tundo-callgrind-") as folder:
        out = os.path.join(folder, "callgrind.out")
        env = dict(os.environ, GLIBC_TUNABLES="glibc.cpu.x86_rep_stosb_threshold=0x7fffffff")
        prefix = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
        completed = subprocess.run([*prefix, tundo, "--headless", "--script", script, "--out",
                                    folder], cwd=folder, env=env, capture_output=True, text=True,
                                   check=True)
        for line in completed.stderr.splitlines():
            if "Collected :" in line:
                return int(line.split(":")[-1])
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--instructions", action="store_true")
    parser.add_argument("tundo", nargs="+")
    args = parser.parse_args()
    builds = [str(pathlib.Path(tundo).resolve()) for tundo in args.tundo]
    with tempfile.TemporaryDirectory(prefix="tundo-speed-game-") as folder:
        script = os.path.join(folder, "game.txt")
        pathlib.Path(script).write_text(
            game_without_outputs(pathlib.Path(args.game).read_text(encoding="utf-8")),
            encoding="utf-8")
        walls = {build: [] for build in builds}
        cpus = {build: [] for build in builds}
        emulated = {}
        for _ in range(args.runs):
            for build in builds:
                wall_ns, cpu_s, emulated[build] = run_once(build, script)
                walls[build].append(wall_ns)
                cpus[build].append(cpu_s)
        if len(set(emulated.values())) != 1:
            raise SystemExit(f"headless_speed: the builds played different games: {emulated}")
        emulated_s = next(iter(emulated.values())) / 1e9
        print(f"the game: {emulated_s:.1f} emulated s; {args.runs} runs of each build in turn")
        print(f"{'wall ms, least / median / most':>36}  {'emulated s a wall s':>27}  CPU ms"
              f"{'  instructions' if args.instructions else ''}")
        for build in builds:
            ms = sorted(wall / 1e6 for wall in walls[build])
            median = statistics.median(ms)
            speeds = " / ".join(f"{emulated_s * 1000 / m:,.0f}" for m in (ms[-1], median, ms[0]))
            counted = ""
            if args.instructions:
                counted = f"  {instructions(build, script):,}"
            print(f"{ms[0]:10.1f} / {median:6.1f} / {ms[-1]:6.1f}  {speeds:>29}  "
                  f"{statistics.median(cpus[build]) * 1000:6.1f}{counted}  {build}")


if __name__ == "__main__":
    main()
