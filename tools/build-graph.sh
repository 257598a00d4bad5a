#!/bin/sh
# Draws the link graph of the engine's library targets (and the player executable on them) into
# docs/build-graph.svg, and fails, naming them, when libraries link each other in a cycle.
# Run by hand after changing a build file, then commit the picture. It configures a scratch build
# without tests and needs cmake, ninja and graphviz (dot, tred, sccmap; Debian package "graphviz",
# which the build itself does not need).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/build"
# Only our own targets: no imported package libraries, no per-target files.
cat > "$work/build/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
OPTIONS
cmake -S "$root" -B "$work/build" -G Ninja -DVORIX_BUILD_TESTS=OFF -DVORIX_BUILD_BENCHMARKS=OFF \
    --graphviz="$work/cmake.dot" > "$work/configure.log" || { cat "$work/configure.log"; exit 1; }

# CMake's graph names nodes "nodeN" and writes each edge's target names in a trailing comment.
# Keep the static libraries named vorix_* and the player executable.
awk '
    /\[ label = / {
        name = $0; sub(/.*label = "/, "", name); sub(/".*/, "", name)
        id = $1; gsub(/"/, "", id)
        if ((name ~ /^vorix_/ && $0 ~ /shape = octagon/) || name == "Fennoway") keep[id] = name
        next
    }
    / -> / {
        from = $1; to = $3; gsub(/"/, "", from); gsub(/"/, "", to)
        if ((from in keep) && (to in keep)) edges[keep[from] "\" -> \"" keep[to]] = 1
    }
    END {
        print "digraph vorix {"
        print "  node [shape = box, fontname = \"Helvetica\", fontsize = 10]; edge [arrowsize = 0.6];"
        for (id in keep) print "  \"" keep[id] "\";"
        for (e in edges) print "  \"" e "\";"
        print "}"
    }' "$work/cmake.dot" > "$work/libraries.dot"

# A strongly connected component with an edge inside is a link cycle.
cycles=$(sccmap "$work/libraries.dot" 2> /dev/null | awk '
    /^digraph cluster_/ { delete seen; members = ""; next }
    /^digraph scc_map/ { exit }
    / -> / {
        line = $0; gsub(/[\t ";]/, "", line); split(line, ends, "->")
        for (i = 1; i <= 2; i++) if (!(ends[i] in seen)) { seen[ends[i]] = 1; members = members " " ends[i] }
        next
    }
    /^}/ { if (members != "") print "link cycle:" members }')
count=$(grep -c '^  "vorix_[^"]*";$' "$work/libraries.dot")
# Each library with only the links that no longer path implies; the lowest libraries at the bottom.
tred "$work/libraries.dot" | dot -Tsvg -o "$root/docs/build-graph.svg"
if [ -n "$cycles" ]; then
    echo "$count libraries; wrote docs/build-graph.svg, but libraries link in a cycle:" >&2
    echo "$cycles" >&2
    exit 1
fi
echo "$count libraries, no link cycle; wrote docs/build-graph.svg"
