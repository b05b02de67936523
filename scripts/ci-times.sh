#!/usr/bin/env bash
# Prints the stages a run recorded in FILE (see scripts/stage-times.sh): each
# stage's time, the 1-minute load at its start and end and its exit status,
# then the whole run's time.
set -euo pipefail
file=$1
[ -s "$file" ] || exit 0
echo "== stage times ($(nproc) cores)"
awk -F'\t' '
    { total += $2
      printf "%-22s %5d s %3d:%02d   load %6s -> %-6s%s\n", $1, $2, int($2 / 60), $2 % 60, $3, $4, ($5 == 0 ? "" : "   exit " $5) }
    END { printf "%-22s %5d s %3d:%02d\n", "total", total, int(total / 60), total % 60 }' "$file"
