# Sourced by the build and test scripts. `stage NAME COMMAND...` runs the
# command; when $CI_TIMES names a file, it adds a line there with the stage's
# name, its seconds and the 1-minute load at its start and end, so that
# scripts/ci-times.sh can show which stage of a run was slow.
stage() {
    local name=$1 start=$SECONDS load status=0
    shift
    if [ -z "${CI_TIMES:-}" ]; then
        "$@"
        return
    fi
    load=$(cut -d' ' -f1 /proc/loadavg)
    "$@" || status=$?
    printf '%s\t%d\t%s\t%s\t%s\n' "$name" $((SECONDS - start)) "$load" "$(cut -d' ' -f1 /proc/loadavg)" "$status" >>"$CI_TIMES"
    return "$status"
}
