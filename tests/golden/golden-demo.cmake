# Renders the demo's golden frames of every run (demo-run.cmake) and either
# compares them with the kept ones or replaces the kept ones.
#
# cmake -DPROGRAMS=FILE -DMODE=check|update -DWORK_DIR=DIR -DGOLDEN_DIR=DIR -P golden-demo.cmake
#   PROGRAMS    sets GOLDEN_DEMO and GOLDEN_COMPARE, the paths of zeq-demo and
#               golden-compare (the build writes it: tests/golden/golden-programs.cmake)
#   MODE        check: fail on any frame beyond the tolerance, naming the
#               captured frame and its difference image (both in WORK_DIR);
#               update: render each run twice, require the two renders to
#               agree exactly, and copy the frames into GOLDEN_DIR (each
#               run's into its folder there)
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

# Compares each of the `frames` captured by the render in `run` with the one
# in `expected`; `failures` gets one line per frame that does not match, and
# the difference images go beside the render's output.
function(compare_frames run frames expected tolerance fraction failures)
    set(lines "")
    foreach(frame IN LISTS frames)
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

if(NOT MODE MATCHES "^(check|update)$")
    message(FATAL_ERROR "golden: MODE must be check or update, not '${MODE}'")
endif()

# Every run is checked, so one failure does not hide another.
set(check_failures "")
foreach(run IN LISTS GOLDEN_RUNS)
    set(frames ${GOLDEN_${run}_FRAMES})
    set(kept_dir "${GOLDEN_DIR}")
    if(GOLDEN_${run}_FOLDER)
        set(kept_dir "${GOLDEN_DIR}/${GOLDEN_${run}_FOLDER}")
    endif()
    set(work "${WORK_DIR}/${run}")
    if(MODE STREQUAL "check")
        golden_render_demo("${GOLDEN_DEMO}" ${run} "${work}/run")
        compare_frames("${work}/run" "${frames}" "${kept_dir}" ${GOLDEN_TOLERANCE} ${GOLDEN_MAX_FRACTION} failures)
        if(failures)
            list(APPEND check_failures ${failures})
        else()
            list(JOIN frames ", " listed)
            message(STATUS
                "golden: the ${run} run's frames ${listed} match ${kept_dir} within ${GOLDEN_TOLERANCE} levels")
        endif()
        continue()
    endif()
    # Two renders that differ at all would make a golden image that the
    # test cannot match reliably.
    golden_render_demo("${GOLDEN_DEMO}" ${run} "${work}/first")
    golden_render_demo("${GOLDEN_DEMO}" ${run} "${work}/second")
    compare_frames("${work}/second" "${frames}" "${work}/first/frames" 0 0 failures)
    if(failures)
        report_failures("two renders of the ${run} run's frames differ, so no golden image is kept" "${failures}")
    endif()
    # The folder holds exactly the frames listed, none left from an older list.
    file(GLOB stale "${kept_dir}/frame-*.png")
    if(stale)
        file(REMOVE ${stale})
    endif()
    file(MAKE_DIRECTORY "${kept_dir}")
    foreach(frame IN LISTS frames)
        golden_capture_file("${work}/first/frames" ${frame} rendered)
        file(COPY "${rendered}" DESTINATION "${kept_dir}")
        cmake_path(GET rendered FILENAME name)
        message(STATUS "golden: ${kept_dir}/${name} written")
    endforeach()
endforeach()
if(check_failures)
    report_failures("frames of the demo that do not match their golden images" "${check_failures}")
endif()
