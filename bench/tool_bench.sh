#!/usr/bin/env bash
# ztxml fmt (both layouts) and check beside xmllint --format / --noout and
# xmlwf, on generated inputs: a DATASET answer, a document of mixed text and
# an attribute-heavy one. Prints one table row per tool and input: seconds
# and peak RSS (GNU time). xmllint runs under a 4 GB address-space limit so
# that its tree cannot take the machine's memory; a run it cannot finish
# says so. xmlwf maps the file, so its RSS counts the file's pages.
# usage: bench/tool_bench.sh ZTXML [BIG_MB (1024)] [ATTRIBUTES_MB (200)] [WORKDIR]
set -euo pipefail
tool="$1"
big_mb="${2:-1024}"
attr_mb="${3:-200}"
work="${4:-$(mktemp -d)}"
mkdir -p "$work"
for need in xmllint xmlwf python3 /usr/bin/time prlimit; do
  command -v "$need" >/dev/null || { echo "missing $need (apt-get install libxml2-utils expat time)"; exit 1; }
done

# Writes a document of about MB megabytes: head, a repeated block, tail.
generate() {
  python3 - "$1" "$2" "$3" <<'PY'
import sys
kind, mb, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
if kind == "dataset":
    head = ('<DATASET Version="1.0" Separator="|"><SCHEMA><CLASS Name="Order">'
            '<DATAMEMBER Type="INT" Name="id"/><DATAMEMBER Type="STRING" Name="note"/>'
            '</CLASS></SCHEMA><DATA>\n')
    block = "".join('<OBJECT Class="Order" Id="%d"><![CDATA[%d|Smith & Sons|2024/03/01|250.50|'
                    'deliver <before> noon]]></OBJECT>\n' % (i, i) for i in range(1000))
    tail = "</DATA></DATASET>\n"
elif kind == "text":
    head = "<book>\n"
    block = "".join('<p n="%d">Some running text with <b>bold</b> words, an &amp; and '
                    '<i>italic <u>nested</u></i> parts,\n   spread over two lines.</p>\n'
                    % i for i in range(1000))
    tail = "</book>\n"
else:
    head = "<items>\n"
    block = "".join('<item %s/>\n' % " ".join('a%d="value %d &lt;%d&gt;"' % (k, i, k)
                                              for k in range(10)) for i in range(1000))
    tail = "</items>\n"
with open(path, "w") as f:
    f.write(head)
    for _ in range(max(1, mb * 1024 * 1024 // len(block))):
        f.write(block)
    f.write(tail)
PY
}

# Prints "| input | what | seconds | peak MB |" for one command.
run() {
  local input="$1" what="$2"
  shift 2
  # A tool that takes gigabytes pushes the input out of the page cache: read
  # it back first, so that no run pays for the disk.
  cat "$file" >/dev/null
  if /usr/bin/time -o "$work/time" -f "%e %M" "$@" >/dev/null 2>&1; then
    read -r seconds kb <"$work/time"
    echo "| $input | $what | $seconds | $((kb / 1024)) |"
  else
    echo "| $input | $what | failed (out of memory under the limit?) | - |"
  fi
}

echo "| input | tool | seconds | peak RSS MB |"
echo "|---|---|---|---|"
for generated in "dataset:$big_mb" "text:$big_mb" "attributes:$attr_mb"; do
  kind="${generated%%:*}"
  mb="${generated#*:}"
  file="$work/$kind.xml"
  [ -f "$file" ] || generate "$kind" "$mb" "$file"
  name="$kind $(( $(stat -c %s "$file") / 1048576 )) MB"
  run "$name" "ztxml check" "$tool" check "$file"
  run "$name" "xmlwf" xmlwf "$file"
  run "$name" "xmllint --noout" prlimit --as=4294967296 xmllint --noout --huge "$file"
  run "$name" "xmllint --stream --noout" xmllint --stream --noout --huge "$file"
  run "$name" "ztxml fmt" "$tool" fmt "$file"
  run "$name" "ztxml fmt --compact" "$tool" fmt --compact "$file"
  run "$name" "xmllint --format" prlimit --as=4294967296 xmllint --format --huge "$file"
done
