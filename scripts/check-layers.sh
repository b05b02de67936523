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

# A capability folder of the map, the main window or the reports includes its
# family's face never and its siblings only where a rule names them: what two
# folders share lives in the lower one (docs/architecture.md, "Capability folders").
check_capability_folders() {
    offend <<'RULES'
^workstation/map/geometry/ ^(platform/|gpsfeed/|workstation/core/|workstation/map/geometry/) the map's geometry includes no other part of the map
^workstation/map/catalogue/ ^(platform/|gpsfeed/|workstation/core/|workstation/map/catalogue/) the map catalogue includes no other part of the map
^workstation/map/overlay/ ^(platform/|gpsfeed/|workstation/core/|workstation/map/overlay/|workstation/map/geometry/) the overlay includes only the map's geometry
^workstation/map/addresses/ ^(platform/|gpsfeed/|workstation/core/|workstation/map/addresses/|workstation/map/geometry/) the addresses include only the map's geometry
^workstation/map/exports/ ^(platform/|gpsfeed/|workstation/core/|workstation/map/exports/|workstation/map/geometry/) the path exports include only the map's geometry
^workstation/map/parkings/ ^(platform/|gpsfeed/|workstation/core/|workstation/map/parkings/|workstation/map/addresses/|workstation/map/geometry/) the parkings include only the addresses and the geometry
^workstation/map/locallayers/ ^(platform/|gpsfeed/|workstation/core/|workstation/map/locallayers/|workstation/map/catalogue/|workstation/map/geometry/) the local layers include only the catalogue and the geometry
^workstation/map/geofences/ ^(platform/|gpsfeed/|workstation/core/|workstation/map/geofences/|workstation/map/parkings/|workstation/map/addresses/|workstation/map/overlay/|workstation/map/geometry/) the geofences include neither the view nor the window
^workstation/map/view/ ^(platform/|gpsfeed/|workstation/core/|workstation/map/view/|workstation/map/locallayers/|workstation/map/catalogue/|workstation/map/overlay/|workstation/map/geometry/) the view includes neither the geofences, the addresses nor the window
^workstation/mainwindow/options/ ^(platform/|gpsfeed/|workstation/core/|workstation/mainwindow/options/|workstation/map/MapWindow2[.]h$) the options include no other part of the main window
^workstation/mainwindow/link/ ^(platform/|gpsfeed/|workstation/core/|workstation/mainwindow/link/|workstation/mainwindow/options/) the live link includes only the options
^workstation/mainwindow/statelist/ ^(platform/|gpsfeed/|workstation/core/|workstation/mainwindow/statelist/|workstation/mainwindow/link/) the state list includes only the live link
^workstation/mainwindow/eventlog/ ^(platform/|gpsfeed/|workstation/core/|workstation/mainwindow/eventlog/|workstation/mainwindow/link/|workstation/mainwindow/statelist/ListIcons[.]h$) the event log includes only the live link and the state list's icons
^workstation/mainwindow/objecttree/ ^(platform/|gpsfeed/|workstation/core/|workstation/mainwindow/objecttree/|workstation/map/|workstation/paths/|workstation/reports/framework/|workstation/mainwindow/options/|workstation/mainwindow/link/) mainwindow/objecttree includes no part of the main window but the options, the link and the tree
^workstation/mainwindow/messages/ ^(platform/|gpsfeed/|workstation/core/|workstation/mainwindow/messages/|workstation/map/|workstation/paths/|workstation/reports/framework/|workstation/mainwindow/options/|workstation/mainwindow/link/|workstation/mainwindow/objecttree/) mainwindow/messages includes no part of the main window but the options, the link and the tree
^workstation/mainwindow/update/ ^(platform/|gpsfeed/|workstation/core/|workstation/mainwindow/update/|workstation/map/|workstation/paths/|workstation/reports/framework/|workstation/mainwindow/options/|workstation/mainwindow/link/|workstation/mainwindow/objecttree/) mainwindow/update includes no part of the main window but the options, the link and the tree
^workstation/mainwindow/commands/ ^(platform/|gpsfeed/|workstation/core/|workstation/mainwindow/commands/|workstation/map/|workstation/paths/|workstation/reports/framework/|workstation/mainwindow/options/|workstation/mainwindow/link/|workstation/mainwindow/objecttree/) mainwindow/commands includes no part of the main window but the options, the link and the tree
^workstation/mainwindow/search/ ^(platform/|gpsfeed/|workstation/core/|workstation/mainwindow/search/|workstation/map/|workstation/paths/|workstation/reports/framework/|workstation/mainwindow/options/|workstation/mainwindow/link/|workstation/mainwindow/objecttree/) mainwindow/search includes no part of the main window but the options, the link and the tree
^workstation/mainwindow/reportsmenu/ ^(platform/|gpsfeed/|workstation/core/|workstation/mainwindow/reportsmenu/|workstation/map/|workstation/paths/|workstation/reports/framework/|workstation/mainwindow/options/|workstation/mainwindow/link/|workstation/mainwindow/objecttree/) mainwindow/reportsmenu includes no part of the main window but the options, the link and the tree
^workstation/reports/objectdays/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/objectdays/|workstation/map/|workstation/reports/framework/) reports/objectdays includes the framework and no other report
^workstation/reports/objectsummary/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/objectsummary/|workstation/map/|workstation/reports/framework/|workstation/reports/objectdays/) reports/objectsummary includes the framework and of the other reports only objectdays
^workstation/reports/fleetsummary/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/fleetsummary/|workstation/map/|workstation/reports/framework/|workstation/reports/objectsummary/|workstation/reports/objectdays/) reports/fleetsummary includes the framework and of the other reports only objectsummary, objectdays
^workstation/reports/periodsummaries/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/periodsummaries/|workstation/map/|workstation/reports/framework/|workstation/reports/fleetsummary/|workstation/reports/objectsummary/|workstation/reports/objectdays/) reports/periodsummaries includes the framework and of the other reports only fleetsummary, objectsummary, objectdays
^workstation/reports/shifts/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/shifts/|workstation/map/|workstation/reports/framework/|workstation/reports/fleetsummary/|workstation/reports/objectsummary/|workstation/reports/objectdays/) reports/shifts includes the framework and of the other reports only fleetsummary, objectsummary, objectdays
^workstation/reports/loading/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/loading/|workstation/map/|workstation/reports/framework/|workstation/reports/objectdays/|workstation/reports/trips/TripsParamsSettings[.]h$) reports/loading includes the framework and of the other reports only objectdays, trips/TripsParamsSettings.h
^workstation/reports/workload/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/workload/|workstation/map/|workstation/reports/framework/|workstation/reports/objectdays/) reports/workload includes the framework and of the other reports only objectdays
^workstation/reports/tanker/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/tanker/|workstation/map/|workstation/reports/framework/|workstation/reports/fuel/) reports/tanker includes the framework and of the other reports only fuel
^workstation/reports/sensoruse/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/sensoruse/|workstation/map/|workstation/reports/framework/|workstation/reports/tanker/FuelSensParamsDialog[.]h$) reports/sensoruse includes the framework and of the other reports only tanker/FuelSensParamsDialog.h
^workstation/reports/trips/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/trips/|workstation/map/|workstation/reports/framework/) reports/trips includes the framework and no other report
^workstation/reports/fuel/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/fuel/|workstation/map/|workstation/reports/framework/) reports/fuel includes the framework and no other report
^workstation/reports/safety/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/safety/|workstation/map/|workstation/reports/framework/) reports/safety includes the framework and no other report
^workstation/reports/events/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/events/|workstation/map/|workstation/reports/framework/) reports/events includes the framework and no other report
^workstation/reports/geofencevisits/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/geofencevisits/|workstation/map/|workstation/reports/framework/) reports/geofencevisits includes the framework and no other report
^workstation/reports/objectcard/ ^(platform/|gpsfeed/|workstation/core/|workstation/reports/objectcard/|workstation/map/|workstation/reports/framework/) reports/objectcard includes the framework and no other report
RULES
}

checks=(check_layer_directions check_map_circles check_capability_folders)

include_table >"$table"
status=0
for check in "${checks[@]}"; do
    "$check" || status=1
done
[ $status -eq 0 ] && echo "every include runs the allowed way"
exit $status
