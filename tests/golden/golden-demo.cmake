# Renders the demo's golden frames (demo-run.cmake) and either compares them
# with the kept ones or replaces the kept ones.
#
# cmake -DPROGRAMS=FILE -DMODE=check|update -DWORK_DIR=DIR -DGOLDEN_DIR=DIR -P golden-demo.cmake
#   PROGRAMS    sets GOLDEN_DEMO and GOLDEN_COMPARE, the paths of zeq-demo and
#               golden-compare (the build writes it: tests/golden/golden-programs.cmake)
#   MODE        check: fail on any frame beyond the tolerance, naming the
#               captured frame and its difference image (both in WORK_DIR);
#               update: render twice, require the two runs to agree exactly,
#               and copy the frames into GOLDEN_DIR
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/demo-run.cmake")

foreach(variable PROGRAMS MODE WORK_DIR GOLDEN_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "golden: -D${variable}= is required")
    endif()
endforeach()
if(NOT EXISTS "${PROGRAMS}")
    message(FATAL_ERROR "golden: ${PROGRAMS} is missing; configure the build first")
endif()
include("${PROGRAMS}")

# Compares each golden frame captured by the run in `run` with the one in
# `expected`; `failures` gets one line per frame that does not match, and
# the difference images go beside the run's output.
function(compare_frames run expected tolerance fraction failures)
    set(lines "")
    foreach(frame IN LISTS GOLDEN_FRAMES)
        golden_capture_file("${run}/frames" ${frame} actual)
        golden_capture_file("${expected}" ${frame} kept)
        cmake_path(GET actual STEM stem)
        set(difference "${run}/${stem}-difference.png")
        if(NOT EXISTS "${actual}")
            list(APPEND lines "the demo wrote no ${actual}")
        elseif(NOT EXISTS "${kept}")
            list(APPEND lines "no golden image ${kept} (scripts/update-golden makes it)")
        else()
            execute_process(
                COMMAND "${GOLDEN_COMPARE}" "${actual}" "${kept}" "${difference}"
                    --tolerance ${tolerance} --max-fraction ${fraction}
                RESULT_VARIABLE status
                ERROR_VARIABLE message
                OUTPUT_VARIABLE message)
            if(NOT status EQUAL 0)
                string(STRIP "${message}" message)
                string(REPLACE ";" "\\;" message "${message}")
                list(APPEND lines "${message}")
            endif()
        endif()
    endforeach()
    set(${failures} "${lines}" PARENT_SCOPE)
endfunction()

function(report_failures heading failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "golden: ${heading}:\n  ${text}")
endfunction()

if(MODE STREQUAL "check")
    golden_render_demo("${GOLDEN_DEMO}" "${WORK_DIR}/run")
    compare_frames("${WORK_DIR}/run" "${GOLDEN_DIR}" ${GOLDEN_TOLERANCE} ${GOLDEN_MAX_FRACTION} failures)
    if(failures)
        report_failures("frames of the demo that do not match their golden images" "${failures}")
    endif()
    list(JOIN GOLDEN_FRAMES ", " frames)
    message(STATUS "golden: frames ${frames} match ${GOLDEN_DIR} within ${GOLDEN_TOLERANCE} levels")
elseif(MODE STREQUAL "update")
    # Two runs that differ at all would make a golden image that the test
    # cannot match reliably.
    golden_render_demo("${GOLDEN_DEMO}" "${WORK_DIR}/first")
    golden_render_demo("${GOLDEN_DEMO}" "${WORK_DIR}/second")
    compare_frames("${WORK_DIR}/second" "${WORK_DIR}/first/frames" 0 0 failures)
    if(failures)
        report_failures("two renders of the same frames differ, so no golden image is kept" "${failures}")
    endif()
    # The folder holds exactly the frames listed, none left from an older list.
    file(GLOB stale "${GOLDEN_DIR}/frame-*.png")
    if(stale)
        file(REMOVE ${stale})
    endif()
    file(MAKE_DIRECTORY "${GOLDEN_DIR}")
    foreach(frame IN LISTS GOLDEN_FRAMES)
        golden_capture_file("${WORK_DIR}/first/frames" ${frame} rendered)
        file(COPY "${rendered}" DESTINATION "${GOLDEN_DIR}")
        cmake_path(GET rendered FILENAME name)
        message(STATUS "golden: ${GOLDEN_DIR}/${name} written")
    endforeach()
else()
    message(FATAL_ERROR "golden: MODE must be check or update, not '${MODE}'")
endif()
