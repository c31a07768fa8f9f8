# Runs as `cmake -P`: install, then configure, build and run the consumer.
include(${CMAKE_CURRENT_LIST_DIR}/run-step.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Every installed header of the engine must be reachable from the umbrella
# header. The desktop host's headers belong to a library of their own, which
# a phone build never has, so the umbrella leaves them out.
set(include_root ${prefix}/include/core_zeq)
file(READ ${include_root}/core_zeq/core_zeq.h umbrella)
file(GLOB_RECURSE headers RELATIVE ${include_root} ${include_root}/*.h)
list(FILTER headers EXCLUDE REGEX "^core_zeq/desktop/")
foreach(header ${headers})
    if(NOT header STREQUAL "core_zeq/core_zeq.h" AND NOT umbrella MATCHES "#include <${header}>")
        message(FATAL_ERROR "core_zeq/core_zeq.h does not include ${header}")
    endif()
endforeach()

run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
if(NOT last_output MATCHES "consumer ok")
    message(FATAL_ERROR "the consumer did not run its scene: ${last_output}")
endif()

# The same program through pkg-config.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
execute_process(COMMAND pkg-config --cflags --libs core_zeq
    RESULT_VARIABLE result OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know core_zeq")
endif()
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(extra_flags UNIX_COMMAND "${CONSUMER_FLAGS}")
run(${CXX} -std=c++17 ${extra_flags} ${CONSUMER_SOURCE}/main.cpp ${pc_flags}
    -Wl,-rpath,${prefix}/lib -o ${WORK_DIR}/consumer-pc)
run(${WORK_DIR}/consumer-pc)
if(NOT last_output MATCHES "consumer ok")
    message(FATAL_ERROR "the pkg-config consumer did not run its scene: ${last_output}")
endif()
