#!/usr/bin/env bash
# Makes the compressed fixtures of the line-reader tests with gzip and bgzip
# (Debian package tabix). The files are committed, so the tests need neither;
# the tests compare what the reader gives with `gzip -dc` of each file, and
# make the truncated, corrupted and forged copies themselves.
set -euo pipefail
cd "$(dirname "$0")"
t=$(mktemp -d); trap 'rm -rf "$t"' EXIT
gz() { gzip -9n -c "$t/$1" > "$1.gz"; }
bgz() { bgzip -c "$t/$1" > "$1.bgz"; }

: > "$t/empty"
printf 'first\tline\nsecond line without LF' > "$t/nofinal"
printf 'a\tb\r\nc\r\nlone CR\rinside\r\n\r\nlast\n' > "$t/crlf"
printf 'nul\0inside\n\0\0\nend\0' > "$t/nul"
python3 -c "import sys; sys.stdout.write(''.join(chr(48 + i % 10) for i in range(250000)) + '\nshort\n')" > "$t/longline"
# 1000 bytes: an exact multiple of the buffer sizes the tests use (100, 1000).
python3 -c "import sys; sys.stdout.write(''.join('line %04d\n' % i for i in range(100)))" > "$t/exact"
# More than three BGZF blocks of table lines.
python3 -c "import sys; sys.stdout.write(''.join('row%06d\t%d\t%.3f\n' % (i, i * 7 % 1001, i / 3) for i in range(8000)))" > "$t/blocks"
printf 'second member\nof the file\n' > "$t/part2"
for f in empty nofinal crlf nul longline exact blocks part2; do gz $f; done
for f in empty nofinal crlf nul longline exact blocks part2; do bgz $f; done

# Two gzip members, and two BGZF files end to end (an empty block between).
cat nofinal.gz part2.gz > concat.gz
cat blocks.bgz part2.bgz > concat.bgz
rm part2.gz part2.bgz
