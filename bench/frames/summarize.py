#!/usr/bin/env python3
"""Runs bench_frames on one core and prints the frame-path figures.

usage: summarize.py path/to/bench_frames [core] [extra benchmark arguments]

Times are CPU time per frame (the machine may be shared). For every frame
size and content: frames per second of the literal model (reference) and
of the fast path for each regime, the speed-up of the fast path, and the
cost of the fast path relative to a memcpy of the same frame.
"""
import json
import subprocess
import sys

REGIMES = {0: "no adjustment", 1: "camera: gains + tone", 2: "image: every stage"}
CONTENT = {0: "noise", 1: "picture"}


def run(binary, core, extra):
    command = ["taskset", "-c", core, binary, "--benchmark_format=json", *extra]
    return json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)


def seconds(bench):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[bench["time_unit"]]
    return bench["cpu_time"] * scale


def main():
    binary = sys.argv[1]
    core = sys.argv[2] if len(sys.argv) > 2 else "0"
    result = run(binary, core, sys.argv[3:])
    frames = {}
    other = {}
    for bench in result["benchmarks"]:
        name = bench["name"]
        if name.startswith(("BM_Fast/", "BM_Reference/", "BM_Memcpy/")):
            kind, w, h, regime, content = name.split("/")[:5]
            key = (int(w.split(":")[1]), int(h.split(":")[1]), int(content.split(":")[1]))
            frames.setdefault(key, {})[(kind, int(regime.split(":")[1]))] = seconds(bench)
        else:
            other[name] = bench

    print(f"{'size':>10} {'content':>8} {'regime':>22} {'reference fps':>14} {'fast fps':>10}"
          f" {'fast/ref':>9} {'fast/memcpy':>12}")
    for (w, h, content), times in sorted(frames.items()):
        memcpy = times.get(("BM_Memcpy", 0))
        print(f"{w}x{h:<5} {CONTENT[content]:>8} {'memcpy':>22} {'':>14} {1 / memcpy:10.0f}")
        for regime, label in REGIMES.items():
            fast = times.get(("BM_Fast", regime))
            ref = times.get(("BM_Reference", regime))
            if fast is None:
                continue
            ref_fps = f"{1 / ref:14.1f}" if ref else f"{'-':>14}"
            speedup = f"{ref / fast:9.1f}" if ref else f"{'-':>9}"
            print(f"{w}x{h:<5} {CONTENT[content]:>8} {label:>22} {ref_fps} {1 / fast:10.1f} {speedup}"
                  f" {fast / memcpy:12.2f}")
    print()
    for name, bench in other.items():
        extra = ""
        if "table_bytes" in bench:
            extra = f"  tables {bench['table_bytes'] / 1e6:.2f} MB"
        print(f"{name:32} {bench['cpu_time']:10.3f} {bench['time_unit']}{extra}")


if __name__ == "__main__":
    main()
