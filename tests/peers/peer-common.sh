# Shared helpers of the peer scripts; sourced, not run.

# A TCP port on 127.0.0.1 that is free at the moment of asking.
free_port()
{
    python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

# Stops the peer whose PID is in <state dir>/<name>.pid: TERM, then KILL after 10 s.
stop_peer()
{
    local dir="$1" name="$2"
    local pidfile="$dir/$name.pid"
    [ -f "$pidfile" ] || return 0
    local pid
    pid="$(cat "$pidfile")"
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            kill -KILL "$pid" 2>/dev/null || true
        fi
    fi
    rm -f "$pidfile" "$dir/$name.port"
}

# Waits until `probe` succeeds, or fails when the peer died or 60 s passed.
wait_for_peer()
{
    local dir="$1" name="$2" probe="$3"
    local pid
    pid="$(cat "$dir/$name.pid")"
    for _ in $(seq 1 600); do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$name: the peer stopped while starting; its log:" >&2
            cat "$dir/$name.log" >&2 || true
            return 1
        fi
        if eval "$probe"; then
            return 0
        fi
        sleep 0.1
    done
    echo "$name: no answer after 60 s; its log:" >&2
    cat "$dir/$name.log" >&2 || true
    stop_peer "$dir" "$name"
    return 1
}
