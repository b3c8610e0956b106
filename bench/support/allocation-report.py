#!/usr/bin/env python3
"""Groups the allocations a benchmark traced (TOLVAN_BENCH_TRACE_ALLOCATIONS=1)
by where they come from and names them with addr2line.

    TOLVAN_BENCH_TRACE_ALLOCATIONS=1 build/bench/bench/play/bench_play \\
        --benchmark_filter=BM_EveryLevel/window:0/warm:0 2> trace.txt
    bench/support/allocation-report.py trace.txt build/bench/bench/play/bench_play

Each group is keyed by the first function outside the standard library and
the engine's object copying, with the callers below it and the frames
(level@frame) it allocated in. --from N leaves out frames before index N of
a run; --stacks shows the whole call stack of each group's first allocation.
"""
import argparse
import collections
import os
import re
import subprocess

SKIP = re.compile(r'^(std::|__gnu|operator new|void std::|tolvan::bench|\(anonymous namespace\)::Allocate|'
                  r'engine::(\(anonymous namespace\)::(CloneStructure|CopyTree)|Instantiate|World::|GameObject::|'
                  r'Behaviour::|Component|Transform::SetParent|Transform::Transform))')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('trace')
    ap.add_argument('program')
    ap.add_argument('--from', dest='first', type=int, default=0)
    ap.add_argument('--stacks', action='store_true')
    args = ap.parse_args()
    exe = re.escape(os.path.basename(args.program))
    address = re.compile(exe + r'\(\+(0x[0-9a-f]+)\)')

    level, pending, current, kept = None, [], None, []
    with open(args.trace, errors='replace') as f:
        for line in f:
            if line.startswith('level '):
                level, pending = line.split()[1], []
            elif line.startswith('allocation of '):
                current = []
                pending.append(current)
            elif line.startswith('frame '):
                frame = int(line.split()[1].rstrip(':'))
                if frame >= args.first:
                    kept += [(level, frame, stack) for stack in pending]
                pending, current = [], None
            elif current is not None:
                m = address.search(line)
                if m:
                    current.append(m.group(1))

    addresses = sorted({a for _, _, stack in kept for a in stack})
    names = {}
    for i in range(0, len(addresses), 2000):
        chunk = addresses[i:i + 2000]
        out = subprocess.run(['addr2line', '-f', '-C', '-e', args.program] + [hex(int(a, 16) - 1) for a in chunk],
                             capture_output=True, text=True).stdout.split('\n')
        for j, a in enumerate(chunk):
            names[a] = out[2 * j]

    groups = collections.OrderedDict()
    for level, frame, stack in kept:
        functions = [names[a] for a in stack]
        own = [f for f in functions if not SKIP.match(f) and not f.endswith('NewOfSameType() const')]
        key = own[0] if own else '?'
        g = groups.setdefault(key, {'count': 0, 'at': set(), 'callers': own[1:5], 'stack': functions})
        g['count'] += 1
        g['at'].add(f'{level}@{frame}' if level else str(frame))

    for key, g in sorted(groups.items(), key=lambda kv: -kv[1]['count']):
        print(f"{g['count']:6d}  {key[:160]}")
        for caller in g['callers']:
            print(f'          <- {caller[:150]}')
        at = sorted(g['at'])
        print(f"          at {' '.join(at[:16])}{' ...' if len(at) > 16 else ''}")
        if args.stacks:
            for f in g['stack']:
                print(f'          | {f[:150]}')


if __name__ == '__main__':
    main()
