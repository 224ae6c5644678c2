#!/usr/bin/env python3
"""Side-by-side ratios: each streaming engine against mawk and cat.

Runs bench_merge, bench_filter and bench_compute (each generating its table),
times the same work in mawk and `cat` on the same files, checks that the
outputs are equal byte for byte and prints the ratios with the goals.

    python3 bench/ratios.py                     # build/bench, 1,000,000 lines
    python3 bench/ratios.py --lines 3000000     # the linearity run
    python3 bench/ratios.py --cpus 0,1          # pinned to two cores (taskset)

See bench/README.md for what each case does.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

MAWK = shutil.which("mawk")


def pinned(cmd, cpus):
    return (["taskset", "-c", cpus] if cpus else []) + cmd


def run_bench(binary, filt, env, cpus):
    """Runs one Google Benchmark program; returns {name: seconds}, peak RSS MB."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out, \
            tempfile.NamedTemporaryFile(suffix=".mem", delete=False) as mem:
        pass
    cmd = ["/usr/bin/time", "-f", "%M", "-o", mem.name] + pinned(
        [binary, "--benchmark_filter=" + filt, "--benchmark_out=" + out.name, "--benchmark_out_format=json",
         "--benchmark_format=console"], cpus)
    subprocess.run(cmd, env={**os.environ, **env}, check=True, stdout=subprocess.DEVNULL)
    with open(out.name) as f:
        data = json.load(f)
    with open(mem.name) as f:
        peak = int(f.read().split()[-1]) / 1024.0
    os.unlink(out.name)
    os.unlink(mem.name)
    times = {}
    for b in data["benchmarks"]:
        unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        times[b["name"].split("/iterations")[0].split("/real_time")[0]] = b["real_time"] * unit
    return times, peak


def timed(cmd, out_path, cpus, repeat=1):
    """Best wall time of `cmd` (stdout to out_path) over `repeat` runs."""
    best = None
    for _ in range(repeat):
        with open(out_path, "wb") as out:
            os.sync()  # as the benchmarks do: no run meets another's write-back
            t0 = time.perf_counter()
            subprocess.run(pinned(cmd, cpus), stdout=out, check=True)
            t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    return best


def differing_lines(a, b):
    if not os.path.exists(a) or not os.path.exists(b):
        return -1
    n = 0
    with open(a, "rb") as fa, open(b, "rb") as fb:
        for la, lb in zip(fa, fb):
            n += la != lb
        n += sum(1 for _ in fa) + sum(1 for _ in fb)
    return n


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--lines", type=int, default=1000000)
    ap.add_argument("--cpus", default="")
    ap.add_argument("--only", default="merge,filter,compute")
    args = ap.parse_args()
    if not MAWK:
        sys.exit("mawk not found (apt-get install -y mawk)")
    bench = os.path.join(args.build, "bench")
    work = tempfile.mkdtemp(prefix="lw-ratios-")
    env = {"LW_BENCH_LINES": str(args.lines)}
    rows = []  # case, ledgerwick s, mawk s, cat s, equal, goal text, goal met
    mem = {}

    def row(case, lw, awk, cat, diff, goal_awk=None, goal_cat=None):
        met = True
        if goal_awk is not None:
            met = met and lw <= goal_awk * awk
        if goal_cat is not None:
            met = met and lw <= goal_cat * cat
        goal = " ".join(x for x in [f"<={goal_awk}x mawk" if goal_awk else "",
                                    f"<={goal_cat}x cat" if goal_cat else ""] if x)
        rows.append((case, lw, awk, cat, diff, goal, met if goal else None))

    try:
        if "merge" in args.only:
            d = os.path.join(work, "merge")
            times, mem["merge"] = run_bench(os.path.join(bench, "bench_merge"), ".", {**env, "LW_BENCH_MERGE_DIR": d},
                                            args.cpus)
            ref, tab = os.path.join(d, "reference.txt"), os.path.join(d, "table.txt")
            cat = timed(["cat", tab], os.path.join(d, "cat.out"), args.cpus, 3)
            # The joins as the merge writes them: keys lower-cased, header
            # paired with header, an unmatched line gets its key and empty
            # fields for the reference's other five columns; CR LF.
            join = ('BEGIN { FS = OFS = "\\t"; ORS = "\\r\\n"; blank = "\\t\\t\\t\\t\\t" }'
                    ' { sub(/\\r$/, "") }'
                    ' NR == FNR { if (FNR == 1) head = $0; else ref[tolower($1)] = $0; next }'
                    ' { k = tolower($1); rest = substr($0, length($1) + 2);'
                    '   if (FNR == 1) r = head; else if (k in ref) { r = ref[k]; if (EMPTY) delete ref[k] }'
                    '   else r = $1 blank }')
            layouts = [("merge, add in front", "BM_MergeTable/0/0", "_front", 0, ' { print r "\\t" $0 }'),
                       ("merge, append at end", "BM_MergeTable/1/0", "_end", 0, ' { print $0 "\\t" r }'),
                       ("merge, replace link", "BM_MergeTable/2/0", "", 0, ' { print r "\\t" rest }'),
                       ("merge, replace link, empty matching", "BM_MergeTable/2/1", "_empty", 1,
                        ' { print r "\\t" rest }')]
            for case, name, suffix, empty, body in layouts:
                out = os.path.join(d, "awk" + suffix)
                awk = timed([MAWK, "-v", f"EMPTY={empty}", join + body, ref, tab], out, args.cpus)
                row(case, times[name], awk, cat, differing_lines(out, os.path.join(d, "table.txt_mrg" + suffix)),
                    0.3, 5)
            merged = os.path.join(d, "table.txt_mrg")
            cols = ",".join(["$1"] + [f"${c}" for c in range(7, 26)] + [f"${c}" for c in range(2, 7)])
            out = os.path.join(d, "awk_new")
            awk = timed([MAWK, 'BEGIN { FS = OFS = "\\t"; ORS = "\\r\\n" } { sub(/\\r$/, ""); print ' + cols + ' }',
                         merged], out, args.cpus)
            cat = timed(["cat", merged], os.path.join(d, "cat.out"), args.cpus, 3)
            row("rearrange (25 columns)", times["BM_RearrangeMerged"], awk, cat,
                differing_lines(out, merged + "_new"))
            shutil.rmtree(d)

        if "filter" in args.only:
            d = os.path.join(work, "filter")
            os.makedirs(d)
            t = os.path.join(d, "t.txt")
            times, mem["filter"] = run_bench(os.path.join(bench, "bench_filter"), "BM_RowFilter_(Single|All|Text|ThreeLines/)",
                                             {**env, "LW_BENCH_FILTER_KEEP": t}, args.cpus)
            cat = timed(["cat", t], os.path.join(d, "cat.out"), args.cpus, 3)
            head = 'BEGIN { ORS = "\\r\\n" } NR == 1 { print; next } '
            mean = '{ s = 0; for (i = 3; i <= NF; i++) s += $i } '
            filters = [("row filter, one column", "BM_RowFilter_SingleColumn", "single", head + '$2 + 0 > 0'),
                       ("row filter, mean of all columns", "BM_RowFilter_AllColumns", "allcolumns",
                        head + mean + 's / (NF - 2) >= 0'),
                       ("row filter, text", "BM_RowFilter_Text", "text", head + 'index(tolower($1), "7")'),
                       ("row filter, three lines", "BM_RowFilter_ThreeLines", "three",
                        head + mean + '$2 + 0 > 0 && s / (NF - 2) >= 0 && index(tolower($1), "7")')]
            for case, name, rule, prog in filters:
                out = os.path.join(d, "awk-" + rule)
                awk = timed([MAWK, "-F\t", prog, t], out, args.cpus)
                row(case, times[name], awk, cat, differing_lines(out, f"{t}-{rule}-rowfilter"), None, 3)
            shutil.rmtree(d)

        if "compute" in args.only:
            d = os.path.join(work, "compute")
            tab = os.path.join(d, "compute_bench.txt")
            res = tab + "_cpu"
            five = os.path.join(os.path.dirname(os.path.abspath(__file__)), "five.awk")
            mean = ('BEGIN { FS = OFS = "\\t"; ORS = "\\r\\n" } { sub(/\\r$/, "") } NR == 1 { print $0, "Mean"; next }'
                    ' { s = 0; for (i = 2; i <= 16; i++) s += $i; print $0, sprintf("%10.3f", s / 15) }')
            for case, arg, prog, goal in [("compute, row mean over 15 columns", "1", [mean], 0.3),
                                          ("compute, five operations", "0", ["-f", five], 0.15)]:
                name = "BM_ComputeRun/" + arg
                times, mem[case] = run_bench(os.path.join(bench, "bench_compute"), name + "/",
                                             {**env, "LW_BENCH_TABLE_DIR": d}, args.cpus)
                out = os.path.join(d, "awk.out")
                awk = timed([MAWK] + prog + [tab], out, args.cpus)
                cat = timed(["cat", tab], os.path.join(d, "cat.out"), args.cpus, 3)
                row(case, times[name], awk, cat, differing_lines(out, res), goal, None)
            shutil.rmtree(d)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"{args.lines:,} lines, cores {args.cpus or 'all'}; times in seconds (benchmark: mean of its iterations; "
          "mawk: one run; cat: best of three)")
    print(f"{'case':40} {'ledgerwick':>10} {'mawk':>7} {'cat':>6} {'x mawk':>7} {'x cat':>6}  "
          f"{'lines differing':>15}  goal")
    for case, lw, awk, cat, diff, goal, met in rows:
        verdict = "" if met is None else ("met" if met else "NOT met")
        print(f"{case:40} {lw:10.3f} {awk:7.3f} {cat:6.3f} {lw / awk:7.3f} {lw / cat:6.1f}  {diff:>15}  "
              f"{goal} {verdict}")
    for what, mb in mem.items():
        print(f"peak resident memory of the {what} benchmark process: {mb:.0f} MB")


if __name__ == "__main__":
    main()
