#!/usr/bin/env python3
"""Lists, per unity batch of a build folder, the units that define a
namespace-scope name (function, constant, type) another unit of the same
batch defines too."""
import re, sys, pathlib, collections
build = pathlib.Path(sys.argv[1])
name_re = [
    re.compile(r'^(?:template\s*<[^>]*>\s*)?(?:static\s+|inline\s+|constexpr\s+|const\s+|\[\[\w+\]\]\s+)*[\w:<>,\*&\s]+?[\s\*&](\w+)\s*\('),
    re.compile(r'^(?:static\s+|inline\s+)?(?:constexpr|const)\s+[\w:<>,\*&\s]+?\b(\w+)\s*(?:=|\{|\[)'),
    re.compile(r'^(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)\s*(?:[:{]|final)'),
    re.compile(r'^using\s+(\w+)\s*='),
    re.compile(r'^#define\s+(\w+)'),
]
skip_words = {'if','for','while','switch','return','namespace','TEST','TEST_F','TEST_P','INSTANTIATE_TEST_SUITE_P','operator'}
def names(path):
    out = set()
    for line in open(path, errors='replace'):
        if not line or line[0] in ' \t}/#' and not line.startswith('#define'):
            continue
        for r in name_re:
            m = r.match(line)
            if m and m.group(1) not in skip_words:
                # qualified definitions (Class::Method) are not file-local
                if re.search(r'::\s*' + re.escape(m.group(1)) + r'\s*\(', line):
                    break
                out.add(m.group(1)); break
    return out
root = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else None
inline_re = re.compile(r'^(?:template\s*<[^>]*>\s*)?inline\s+[\w:<>,\*&\s]+?[\s\*&](\w+)\s*\(')
header_names = {}
if root:
    for h in root.rglob('*.h'):
        if any(p in ('build', 'tests', 'bench') or p.startswith('build') for p in h.relative_to(root).parts):
            continue
        for line in open(h, errors='replace'):
            m = inline_re.match(line)
            if m:
                header_names.setdefault(m.group(1), str(h))
clashes = collections.OrderedDict()
for u in sorted(build.rglob('Unity/unity_*.cxx')):
    files = re.findall(r'#include "([^"]+)"', u.read_text())
    seen = {}
    for f in files:
        text = open(f, errors='replace').read()
        # what a unit opens to itself is open to the units after it
        if re.search(r'^using namespace ', text, re.M):
            clashes.setdefault(f, set()).add(('using namespace', f))
        if re.search(r'^#include <X11/', text, re.M):
            clashes.setdefault(f, set()).add(('X11 macros', f))
        for n in names(f):
            if n in header_names and not f.endswith(pathlib.Path(header_names[n]).stem + '.cpp'):
                clashes.setdefault(f, set()).add((n, header_names[n]))
        for n in names(f):
            if n in seen and seen[n] != f:
                clashes.setdefault(f, set()).add((n, seen[n]))
            else:
                seen.setdefault(n, f)
for f, ns in clashes.items():
    if len(sys.argv) > 3:
        print(f); continue
    print(f, ' '.join(sorted(f'{n}<{pathlib.Path(o).name}' for n, o in ns)))
