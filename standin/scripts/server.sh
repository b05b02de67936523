#!/usr/bin/env bash
# Starts or stops the stand-in's Firebird server on 127.0.0.1:PORT, run from
# the private root DIR (see firebird-root.sh).
#   server.sh start DIR [PORT]  starts a server unless something already
#                               listens on the port, which is then used as it is
#   server.sh stop DIR          stops the server that "start DIR" started, and
#                               nothing else
# With STANDIN_OWNER_PID set, the server also stops when that process ends,
# so that a test program that dies leaves no server behind.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

command=${1:?usage: server.sh start|stop DIR [PORT]}
dir=$(realpath -m "${2:?usage: server.sh start|stop DIR [PORT]}")
port=${3:-3050}
pid_file=$dir/server.pid

case $command in
start)
    if port_listening "$port"; then
        if standin_server "$dir" > /dev/null; then
            echo "the stand-in server already runs on 127.0.0.1:$port"
        else
            echo "a Firebird server already listens on 127.0.0.1:$port; it is used as it is"
        fi
        exit 0
    fi
    "$(dirname "$0")/firebird-root.sh" "$dir" "$port"
    make_security_database "$dir"
    use_firebird_root "$dir"
    nohup "$(fb_config --sbindir)/firebird" < /dev/null > "$dir/server.log" 2>&1 &
    server=$!
    echo "$server" > "$pid_file"
    if [ -n "${STANDIN_OWNER_PID:-}" ]; then
        nohup bash -c 'while kill -0 "$1" && kill -0 "$2"; do sleep 1; done
            kill "$2" || exit 0
            for _ in 1 2 3 4 5 6 7 8 9 10; do sleep 1; kill -0 "$2" || exit 0; done
            kill -9 "$2"' watchdog \
            "$STANDIN_OWNER_PID" "$server" < /dev/null > /dev/null 2>&1 &
    fi
    # A busy machine can take many seconds to bring the engine up; the wait
    # is measured in time, since each try forks and is slow there too.
    deadline=$((SECONDS + 60))
    while ((SECONDS < deadline)); do
        port_listening "$port" && { echo "started the stand-in server on 127.0.0.1:$port"; exit 0; }
        # Our own child: until it has exec'd, it is not yet recognisable as
        # the server, so only ask whether it is still alive.
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    # Leave nothing running behind a failed start.
    kill "$server" 2>/dev/null || true
    rm -f "$pid_file"
    echo "the Firebird server did not start; its log:" >&2
    cat "$dir/server.log" >&2
    exit 1
    ;;
stop)
    if pid=$(standin_server "$dir"); then
        kill "$pid"
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
        echo "stopped the stand-in server"
    fi
    rm -f "$pid_file"
    ;;
*)
    echo "usage: server.sh start|stop DIR [PORT]" >&2
    exit 2
    ;;
esac
