#!/usr/bin/env bash
# Prepares a private Firebird root in DIR: its own firebird.conf (a server
# started from it listens on 127.0.0.1:PORT only and keeps its accounts in
# DIR/security3.fdb, which server.sh makes), lock and temporary folders.
# Nothing outside DIR is touched.
#   usage: firebird-root.sh DIR [PORT]
set -euo pipefail
source "$(dirname "$0")/lib.sh"

dir=$(realpath -m "${1:?usage: firebird-root.sh DIR [PORT]}")
port=${2:-3050}
mkdir -p "$dir/lock" "$dir/tmp"

for item in "$(fb_config --pluginsdir)" "$(fb_config --msgdir)/firebird.msg" \
            "$(dirname "$(fb_config --pluginsdir)")/plugins.conf"; do
    ln -sfn "$item" "$dir/$(basename "$item")"
done
# The engine finds the character sets only when their module's real path is
# the one the root names, so the module is copied, not linked.
mkdir -p "$dir/intl"
cp -u "$(fb_config --intldir)/libfbintl.so" "$dir/intl/"
cat > "$dir/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $dir/security3.fdb
CONF

