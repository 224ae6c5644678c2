#!/usr/bin/env python3
"""Batched units (LW_UNITY) see each other's file-local names. Lists, for a
configured build folder, every unit that must be compiled alone because it

  - defines a namespace-scope name (function, constant, type, macro) that an
    earlier unit of its batch defines too, or that a project header defines
    inline: batched, the two would clash or, worse, one unit's calls would
    quietly reach the other's overload;
  - opens a namespace other than the project's own to the units after it;
  - includes the X11 headers, whose macros (None, Status, Bool) would reach
    the units after it.

Usage: scripts/check-unity.py BUILD_DIR [SOURCE_DIR] [--list]
Exits 1 when it lists a unit: name it ALONE in its library's lw_library()
call, or in lw_alone_tests (tests/CMakeLists.txt) for a test unit.
"""
import collections
import pathlib
import re
import sys

args = [a for a in sys.argv[1:] if not a.startswith('--')]
only_names = '--list' in sys.argv
if not args:
    sys.exit(__doc__)
build = pathlib.Path(args[0]).resolve()
root = pathlib.Path(args[1] if len(args) > 1 else pathlib.Path(__file__).resolve().parent.parent).resolve()

name_re = [
    re.compile(r'^(?:template\s*<[^>]*>\s*)?(?:static\s+|inline\s+|constexpr\s+|const\s+|\[\[\w+\]\]\s+)*'
               r'[\w:<>,\*&\s]+?[\s\*&](\w+)\s*\('),
    re.compile(r'^(?:static\s+|inline\s+)?(?:constexpr|const)\s+[\w:<>,\*&\s]+?\b(\w+)\s*(?:=|\{|\[)'),
    re.compile(r'^(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)\s*(?:[:{]|final)'),
    re.compile(r'^using\s+(\w+)\s*='),
    re.compile(r'^#define\s+(\w+)'),
]
not_names = {'if', 'for', 'while', 'switch', 'return', 'namespace', 'operator',
             'TEST', 'TEST_F', 'TEST_P', 'INSTANTIATE_TEST_SUITE_P'}


def names(path):
    out = set()
    for line in open(path, errors='replace'):
        if not line or (line[0] in ' \t}/#' and not line.startswith('#define')):
            continue
        for r in name_re:
            m = r.match(line)
            if m and m.group(1) not in not_names:
                # Class::Method is not a file-local name
                if not re.search(r'::\s*' + re.escape(m.group(1)) + r'\s*\(', line):
                    out.add(m.group(1))
                break
    return out


inline_re = re.compile(r'^(?:template\s*<[^>]*>\s*)?inline\s+[\w:<>,\*&\s]+?[\s\*&](\w+)\s*\(')
header_names = {}
for h in root.rglob('*.h'):
    parts = h.relative_to(root).parts
    if any(p.startswith('build') or p in ('tests', 'bench', '.git') for p in parts):
        continue
    for line in open(h, errors='replace'):
        m = inline_re.match(line)
        if m:
            header_names.setdefault(m.group(1), h)

# The batches the build uses now (a folder may keep those of an earlier set-up).
ninja = (build / 'build.ninja').read_text(errors='replace')
used = {x.split(str(build) + '/')[-1] for x in re.findall(r'(\S+/Unity/unity_\d+_cxx\.cxx)(?=[\s|])', ninja)}
clashes = collections.OrderedDict()
for u in sorted(build.rglob('Unity/unity_*.cxx')):
    if str(u.relative_to(build)) not in used:
        continue
    seen = {}
    for f in re.findall(r'#include "([^"]+)"', u.read_text()):
        text = open(f, errors='replace').read()
        if re.search(r'^using namespace (?!(?:lw|lwtest|std::(?:chrono_)?literals);)', text, re.M):
            clashes.setdefault(f, set()).add(('using namespace', f))
        if re.search(r'^#include <X11/', text, re.M):
            clashes.setdefault(f, set()).add(('X11 macros', f))
        for n in names(f):
            h = header_names.get(n)
            if h and pathlib.Path(f).stem != h.stem:
                clashes.setdefault(f, set()).add((n, str(h)))
            if n in seen and seen[n] != f:
                clashes.setdefault(f, set()).add((n, seen[n]))
            else:
                seen.setdefault(n, f)

for f, ns in clashes.items():
    if only_names:
        print(f)
    else:
        print(f'{f}: ' + ', '.join(sorted(f'{n} (also {pathlib.Path(o).name})' for n, o in ns)))
sys.exit(1 if clashes else 0)
