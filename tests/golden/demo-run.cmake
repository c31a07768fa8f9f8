# The demo runs the golden images come from, and the frames kept from each.
# The golden.demo test and scripts/update-golden both include this file, so
# the images they make cannot come from different command lines. Each run
# is one headless run at a fixed frame rate, its input scripted, and keeps
# its frames in its own folder under the golden folder ("" for the folder
# itself).
set(GOLDEN_RUNS game level)

# The game: the title scene (frame 60) and again when its countdown text
# says another second (150); the play scene after the title has gone on by
# itself at about frame 250, with its health bar and the hero's particle
# trail, a tap at frame 320 that fires a burst of particles (330), and key
# B at 340 that outlines every drawable, texts and 3D meshes included
# (360). A second tap at 385 fires a burst just before a real context loss
# at frame 390: the demo's restore screen while it rebuilds over some fifty
# frames (420), the play scene as the restore left it with that burst's
# particles still in flight and the outlines still on (450), and a burst
# fired after the restore (a tap at 470; 480). A restore that forgets a
# drawable changes the last frames. The frame of the loss itself is never
# kept: its surface is new and was drawn by nobody. Taps are in surface
# pixels.
set(GOLDEN_game_ARGUMENTS
    --headless --size 640x360 --fixed-fps 60 --frames 480 --every 30 --lose-context-at 390
    --touch-at 320:420,130 --key-at 340:B --touch-at 385:480,270 --touch-at 470:200,250)
# Frame numbers count from 1; each is a multiple of --every above.
set(GOLDEN_game_FRAMES 60 150 330 360 420 450 480)
# Lines the run must print, so that the frames show what they are kept for.
set(GOLDEN_game_EXPECTED_LINES
    "zeq-demo: scene title" "zeq-demo: scene play" "desktop: context restored" "zeq-demo: restored")
set(GOLDEN_game_FOLDER "")

# The level, reached from the title by key N at frame 30. A tap at 40 on a
# wall four tiles right of the hero names that wall's tile and sends the
# hero walking there (60) until the wall stops it (90); a tap at 100 on the
# pond up and to the left stops it at the water's edge (150). A real
# context loss at 160; after the restore the map, its tile objects, the
# hero, the text and the torch's GIF are back (240), and a tap at 250 on
# the wall below names another tile (270). The torch shows a different
# frame of its GIF in most of them; the minimap in the bottom-right corner
# shows the whole map and the hero's marker in all of them, through the
# restore too, and the hero's shadow companion trails it. Key S at 260
# saves the minimap (the line below says where), and key H at 280 turns on
# the headset mode: the world twice its size in both halves of the screen
# (300). The 32-pixel tiles are drawn 32 pixels
# wide on this surface: column c, row r of the map spans x 32c to 32c + 32
# and y 40 + 32r to 72 + 32r.
set(GOLDEN_level_ARGUMENTS
    --headless --size 640x360 --fixed-fps 60 --frames 300 --every 30 --lose-context-at 160
    --touch-at 40:368,216 --touch-at 100:176,152 --touch-at 250:300,300 --key-at 30:N --key-at 260:S
    --key-at 280:H)
set(GOLDEN_level_FRAMES 60 90 150 240 270 300)
set(GOLDEN_level_EXPECTED_LINES
    "zeq-demo: scene title" "zeq-demo: scene level" "desktop: context restored" "zeq-demo: restored"
    "zeq-demo: saved minimap to")
set(GOLDEN_level_FOLDER level)

# llvmpipe draws the same pixels on one machine every time; the tolerance is
# for machines whose CPU features change its rounding: a few levels per
# channel, and beyond that at most 115 of the 230,400 pixels, fewer than
# the smallest sprite of the play scene covers (a gem: some 250), so a
# missing drawable always fails.
set(GOLDEN_TOLERANCE 4)
set(GOLDEN_MAX_FRACTION 0.0005)

# Under the sanitizers the leak checker would fail every run on a block
# that Mesa keeps past eglTerminate in a driver it has unloaded by then.
# A shader cache left by an earlier run must not decide anything either.
set(ENV{MESA_SHADER_CACHE_DISABLE} true)
set(ENV{ASAN_OPTIONS} detect_leaks=0)

# The capture the host writes for `frame` into `directory`.
function(golden_capture_file directory frame out)
    string(LENGTH "${frame}" digits)
    math(EXPR padding "6 - ${digits}")
    string(REPEAT 0 ${padding} zeros)
    set(${out} "${directory}/frame-${zeros}${frame}.png" PARENT_SCOPE)
endfunction()

# Runs `demo` with the arguments of `run`, capturing into `work`/frames,
# and stops the script unless it ended well and printed every line `run`
# expects.
function(golden_render_demo demo run work)
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}/frames" "${work}/writable")
    execute_process(
        COMMAND "${demo}" ${GOLDEN_${run}_ARGUMENTS} --capture "${work}/frames" --writable "${work}/writable"
        OUTPUT_FILE "${work}/demo.log"
        ERROR_FILE "${work}/demo.log"
        RESULT_VARIABLE status
        TIMEOUT 500)
    file(READ "${work}/demo.log" log)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "golden: ${demo} ended with '${status}' (its output: ${work}/demo.log):\n${log}")
    endif()
    foreach(line IN LISTS GOLDEN_${run}_EXPECTED_LINES)
        string(FIND "${log}" "${line}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "golden: the demo never printed '${line}' (its output: ${work}/demo.log):\n${log}")
        endif()
    endforeach()
endfunction()
