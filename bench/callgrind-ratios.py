#!/usr/bin/env python3
"""Instruction counts per call of the error-path exports and their references, under callgrind.

Usage: bench/callgrind-ratios.py build/bin/tamrel_bench

Runs the ErrorPath cases of the benchmark under callgrind, takes for each measured function the
instructions of its calls from its benchmark loop (inclusive) divided by the number of those
calls, and prints each export beside its reference with the ratio of the two.
"""
import re
import subprocess
import sys
import tempfile

# (case, export, reference): function names as callgrind_annotate prints them, matched as
# substrings of the callee line.
PAIRS = [
    ("null argument", "CSharp_Tamrel_VectorXd_Dot", "checkAndReturn("),
    ("null argument (table)", "CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0", "checkAndReturnListed"),
    ("library exception", "CSharp_Tamrel_RegionXu64_ExtractSliceFromAxis", "tryCatch"),
    ("string-column refusal", "CSharp_Tamrel_DataFrameView_Write__SWIG_1", "reportDirectly"),
    ("region result", "CSharp_Tamrel_RegionXu64_Intersection", "oneAllocation"),
]


def per_call(annotated, function):
    """Inclusive instructions per call of function, called from a benchmark loop."""
    lines = annotated.splitlines()
    for i, line in enumerate(lines):
        if "*  " not in line or function not in line.split("*  ", 1)[1].split("[")[0]:
            continue
        # The caller lines right above the function's own line.
        j = i - 1
        while j >= 0 and "<" in lines[j]:
            m = re.match(r"\s*([\d,]+) .*< .*::BM_\w+\(benchmark::State&\) \(([\d,]+)x\)", lines[j])
            if m:
                cost, calls = (int(g.replace(",", "")) for g in m.groups())
                return cost / calls
            j -= 1
    return None


def main():
    bench = sys.argv[1]
    with tempfile.NamedTemporaryFile(suffix=".callgrind") as out:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out.name}", bench,
                        "--benchmark_filter=ErrorPath", "--benchmark_min_time=0.05"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        annotated = subprocess.run(["callgrind_annotate", "--tree=caller", "--inclusive=yes", out.name],
                                   check=True, capture_output=True, text=True).stdout
    print(f"{'case':24}{'export':>12}{'reference':>12}{'ratio':>10}")
    for case, export, reference in PAIRS:
        a, b = per_call(annotated, export), per_call(annotated, reference)
        if a is None or b is None:
            print(f"{case:24}   (not found)")
            continue
        print(f"{case:24}{a:12.0f}{b:12.0f}{a / b:10.2f}")


if __name__ == "__main__":
    main()
