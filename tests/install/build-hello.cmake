# Runs as `cmake -P`: installs the engine with its desktop host and tools,
# builds examples/hello against the installed package as a game maker would,
# and runs it headless until it has drawn its sprite.
include(${CMAKE_CURRENT_LIST_DIR}/run-step.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(build ${WORK_DIR}/build)
run(${CMAKE_COMMAND} -S ${HELLO_SOURCE} -B ${build} -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build ${build})

set(captures ${WORK_DIR}/captures)
execute_process(COMMAND ${build}/hello --headless --size 160x120 --frames 10 --every 10
        --capture ${captures} --writable ${WORK_DIR}/writable
    WORKING_DIRECTORY ${build}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "hello failed with ${result}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "frames 10: median")
    message(FATAL_ERROR "hello did not report its frames:\n${out}\n${err}")
endif()
# The engine logs every asset it cannot load; a hello without its sprite
# would still run its frames.
if(err MATCHES "ERROR")
    message(FATAL_ERROR "hello logged an error:\n${err}")
endif()
if(NOT EXISTS ${captures}/frame-000010.png)
    message(FATAL_ERROR "hello wrote no capture of frame 10:\n${out}")
endif()
