#!/usr/bin/env bash
# The demo's window as a person uses it, on a private Xvfb server: the title
# scene hands over to the play scene on a click, F9 loses and restores the GL
# context and the scene is drawn again, key N goes on to the level, which is
# drawn, and Escape ends the program cleanly.
# Every wait has a time limit, so a hang fails instead of blocking; a server
# that cannot start fails too. Needs Xvfb, xdotool and ImageMagick's import.
#
# usage: window-test.sh ZEQ_DEMO WORK_DIR
set -euo pipefail

readonly demo="$1"
readonly work="$2"
readonly wait_seconds="${WINDOW_TEST_WAIT_SECONDS:-60}"
readonly window_size=800x600
readonly window_pixels=$((800 * 600))
# A drawn scene covers far more than this share of the window with
# something other than its most common colour; a blank one covers none.
readonly min_drawn_percent=2
# The play scene shows some 7,000 colours, its background alone a few
# hundred, the restore screen under a hundred: after the restore the window
# shows at least this share of the colours it showed before, so a restore
# that draws only part of the scene fails.
readonly min_restored_colour_percent=50

xvfb_pid=""
demo_pid=""
log="$work/demo.log"

fail() {
    echo "window test: $*" >&2
    if [ -s "$log" ]; then sed 's/^/  demo| /' "$log" >&2; fi
    exit 1
}

stop() {
    if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then kill -KILL "$demo_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}
trap stop EXIT

for program in Xvfb xdotool import stream "$demo"; do
    command -v "$program" >/dev/null || fail "$program is not installed (scripts/install-deps installs it)"
done

rm -rf "$work"
mkdir -p "$work/writable"

# Xvfb picks a free display number itself and writes it once it accepts
# clients, so parallel tests never collide on a number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < wait_seconds * 10; ++i)); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb could not start: $(tr '\n' ' ' <"$work/xvfb.log")"
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number within ${wait_seconds}s"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

"$demo" --window --size "$window_size" --writable "$work/writable" >"$log" 2>&1 &
demo_pid=$!

# Waits until the demo has printed a line containing $1.
wait_for_line() {
    for ((i = 0; i < wait_seconds * 10; ++i)); do
        grep -qF -- "$1" "$log" && return 0
        kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended before printing '$1'"
        sleep 0.1
    done
    fail "no '$1' from the demo within ${wait_seconds}s"
}

# Takes a screenshot of the window into $work/$1.png and sets drawn (how
# many of its pixels differ from its most common colour) and colours (how
# many colours it has).
screenshot() {
    local shot="$work/$1.png" summary
    import -window "$window" "$shot" || fail "cannot take a screenshot of window $window"
    summary=$(stream -map rgb -storage-type char "$shot" - | od -An -v -tx1 -w3 | sort | uniq -c |
        awk '{ total += $1; ++colours; if ($1 > most) most = $1 } END { print total - most, colours }')
    read -r drawn colours <<<"$summary"
}

# Takes screenshots named $1 until the window shows a drawn scene with at
# least $2 colours. A frame reaches the screen some time after the demo
# says what it drew, later still under the sanitizers.
wait_for_scene() {
    for ((i = 0; i < wait_seconds * 2; ++i)); do
        screenshot "$1"
        ((drawn * 100 >= window_pixels * min_drawn_percent && colours >= $2)) && return 0
        sleep 0.5
    done
    return 1
}

wait_for_line "zeq-demo: scene title"
window=$(timeout "$wait_seconds" xdotool search --sync --onlyvisible --pid "$demo_pid" | awk 'NR == 1') ||
    fail "no visible window of the demo within ${wait_seconds}s"

# Attract mode would leave the title by itself after a few seconds; a
# play scene that is already there proves nothing about the click.
grep -qF "zeq-demo: scene play" "$log" &&
    fail "the title went on by itself before its window could be clicked"
# The title ignores input for its first moments, so the click is repeated
# until the play scene answers, as a person would.
for ((i = 0; i < wait_seconds * 2; ++i)); do
    xdotool mousemove --window "$window" 400 300 click 1
    sleep 0.5
    grep -qF "zeq-demo: scene play" "$log" && break
done
wait_for_line "zeq-demo: scene play"
wait_for_scene before-loss 0 ||
    fail "the play scene covers only $drawn pixels within ${wait_seconds}s ($work/before-loss.png)"
colours_before=$colours

# The pointer is over the window and nothing manages focus, so keys go there.
xdotool key F9
wait_for_line "desktop: context restored"
wait_for_line "zeq-demo: restored"
wait_for_scene after-restore $((colours_before * min_restored_colour_percent / 100)) ||
    fail "after the restore the window has $drawn drawn pixels in $colours colours, before the loss" \
        "$colours_before colours ($work/after-restore.png, $work/before-loss.png)"
colours_restored=$colours

# The level's tile map covers nearly all of the window in some hundreds of colours.
xdotool key n
wait_for_line "zeq-demo: scene level"
wait_for_scene level 100 || fail "the level covers $drawn pixels in $colours colours ($work/level.png)"

xdotool key Escape
for ((i = 0; i < wait_seconds * 10; ++i)); do
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$demo_pid" 2>/dev/null && fail "the demo is still running ${wait_seconds}s after Escape"
status=0
wait "$demo_pid" || status=$?
demo_pid=""
((status == 0)) || fail "the demo ended with status $status after Escape"
echo "window test: passed (title, click, play, F9, restored with $colours_restored colours where" \
    "$colours_before were before, N, the level with $colours colours, Escape)"
