#!/usr/bin/env bash
# Checks which source folders may include which (docs/architecture.md,
# "Dependencies between layers"). Prints every include that breaks a rule as
# "file:line: include -- rule" and exits with 1 when there is one.
# A further check is one more function named in `checks` below; it reads the
# include table and prints its findings in the same form.
set -euo pipefail
cd "$(dirname "$0")/.."

table=$(mktemp)
trap 'rm -f "$table"' EXIT

# The include table: "file<TAB>line<TAB>included file", the included file named
# from the source root (an include without a folder is beside its includer).
include_table() {
    find platform workstation gpsfeed dbchooser standin -type f \( -name '*.h' -o -name '*.cpp' \) -print0 \
        | sort -z \
        | xargs -0 -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null \
        | awk '{
            split($0, part, ":");
            file = part[1]; line = part[2];
            included = $0;
            sub(/^[^"]*"/, "", included); sub(/".*$/, "", included);
            if (included !~ /\//) {
                folder = file; sub(/[^\/]*$/, "", folder);
                included = folder included;
            }
            printf "%s\t%s\t%s\n", file, line, included;
        }'
}

# Reads rules, one a line: FROM ALLOWED RULE... (FROM and ALLOWED are patterns
# of paths without spaces). A file under FROM may include only what ALLOWED
# matches; every other include is printed with the rule's text.
offend() {
    awk 'FNR == NR { if (NF < 3) next
                     from[++rules] = $1; allowed[rules] = $2
                     text = $0; sub(/^ *[^ ]+ +[^ ]+ +/, "", text); rule[rules] = text
                     next }
         { for (i = 1; i <= rules; ++i)
               if ($1 ~ from[i] && $3 !~ allowed[i]) {
                   printf "%s:%s: %s -- %s\n", $1, $2, $3, rule[i]
                   found = 1
               } }
         END { exit found }' - FS='\t' "$table"
}

# Each layer includes only itself and what lies below it.
check_layer_directions() {
    offend <<'RULES'
^platform/ ^platform/ platform includes only platform
^workstation/core/ ^(platform|workstation/core)/ workstation/core includes only core and platform
^workstation/map/ ^(platform|workstation/(core|map))/ workstation/map includes only map, core and platform
^workstation/paths/ ^(platform|workstation/(core|map|paths))/ workstation/paths includes only paths, map, core and platform
^workstation/reports/ ^(platform|workstation/(core|map|reports))/ workstation/reports includes only reports, map, core and platform
^workstation/reports/framework/ ^(platform|workstation/(core|map|reports/framework))/ the report framework includes no report family
^workstation/mainwindow/ ^(platform|gpsfeed|workstation/(core|map|paths|reports|mainwindow))/ workstation/mainwindow includes nothing of the program folder
^workstation/ ^(platform|gpsfeed|workstation)/ the workstation includes neither the stand-in nor the connection chooser
^gpsfeed/ ^gpsfeed/ gpsfeed depends on nothing of ours
^dbchooser/ ^(platform|dbchooser)/ dbchooser includes only dbchooser and platform
RULES
}

# The map's files include no circle (a header and its source count as one):
# a circle ties its files into one piece that can be neither tested nor
# changed alone.
check_map_circles() {
    local loops
    loops=$(awk -F'\t' '$1 ~ /^workstation\/map\// && $3 ~ /^workstation\/map\// {
                from = $1; to = $3
                sub(/\.(h|cpp)$/, "", from); sub(/\.(h|cpp)$/, "", to)
                if (from != to) print from, to
            }' "$table" | tsort 2>&1 >/dev/null | sed -n 's/^tsort: \(workstation\/.*\)$/\1/p' || true)
    [ -z "$loops" ] && return 0
    echo "$loops" | sed 's/$/: in an include circle -- the map'"'"'s files include no circle/'
    return 1
}

checks=(check_layer_directions check_map_circles)

include_table >"$table"
status=0
for check in "${checks[@]}"; do
    "$check" || status=1
done
[ $status -eq 0 ] && echo "every include runs the allowed way"
exit $status
