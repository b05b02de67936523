#!/usr/bin/env bash
# Starts or stops the stand-in's Firebird server on 127.0.0.1:PORT, run from
# the private root DIR (see firebird-root.sh).
#   server.sh start DIR [PORT]  starts a server; when the one DIR started
#                               already listens there, it is used; anything
#                               else on the port is left alone and the start
#                               fails (exit 3), naming a free port
#   server.sh stop DIR          stops the server that "start DIR" started, and
#                               nothing else
# With STANDIN_OWNER_PID set, the server also stops when that process ends,
# so that a test program that dies leaves no server behind. A pid is only
# ever signalled after checking, at that moment, that it is still the server
# DIR started.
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
            exit 0
        fi
        echo "127.0.0.1:$port is taken by a server that the stand-in did not start; it is left alone." >&2
        if free=$(free_port); then
            echo "Pick another port, for example $free (KALVISTO_DEMO_PORT=$free ./demo.sh)." >&2
        fi
        exit 3
    fi
    "$(dirname "$0")/firebird-root.sh" "$dir" "$port"
    make_security_database "$dir"
    use_firebird_root "$dir"
    nohup "$(fb_config --sbindir)/firebird" < /dev/null > "$dir/server.log" 2>&1 &
    server=$!
    echo "$server" > "$pid_file"
    # A busy machine can take many seconds to bring the engine up; the wait
    # is measured in time, since each try forks and is slow there too.
    deadline=$((SECONDS + 60))
    while ((SECONDS < deadline)); do
        if port_listening "$port" && standin_server "$dir" > /dev/null; then
            if [ -n "${STANDIN_OWNER_PID:-}" ]; then
                nohup bash -c 'source "$1"
                    while kill -0 "$2" 2>/dev/null && standin_server "$3" > /dev/null; do sleep 1; done
                    signal_standin_server "$3" TERM || exit 0
                    wait_standin_server_end "$3" 10 || signal_standin_server "$3" KILL' watchdog \
                    "$(dirname "$0")/lib.sh" "$STANDIN_OWNER_PID" "$dir" < /dev/null > /dev/null 2>&1 &
            fi
            echo "started the stand-in server on 127.0.0.1:$port"
            exit 0
        fi
        # Our own child (its parent is this shell): until it has exec'd, it
        # is not yet recognisable as the server.
        our_child "$server" || break
        sleep 0.1
    done
    # Leave nothing running behind a failed start; a pid that is no longer
    # our child belongs to someone else.
    if our_child "$server"; then
        kill "$server" 2>/dev/null || true
    fi
    rm -f "$pid_file"
    echo "the Firebird server did not start; its log:" >&2
    cat "$dir/server.log" >&2
    exit 1
    ;;
stop)
    if signal_standin_server "$dir" TERM; then
        wait_standin_server_end "$dir" 10 || signal_standin_server "$dir" KILL || true
        echo "stopped the stand-in server"
    fi
    rm -f "$pid_file"
    ;;
*)
    echo "usage: server.sh start|stop DIR [PORT]" >&2
    exit 2
    ;;
esac
