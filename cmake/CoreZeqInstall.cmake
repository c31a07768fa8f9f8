# Installs the library, every public header under include/core_zeq/ with its
# src-relative path, a CMake package (core_zeq::core_zeq) and core_zeq.pc.
include(CMakePackageConfigHelpers)

install(TARGETS core_zeq EXPORT core_zeqTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(header ${CORE_ZEQ_HEADERS})
    get_filename_component(header_dir ${header} DIRECTORY)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/src/${header}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/core_zeq/${header_dir})
endforeach()

set(CORE_ZEQ_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/core_zeq)
install(EXPORT core_zeqTargets NAMESPACE core_zeq:: DESTINATION ${CORE_ZEQ_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/core_zeqConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/core_zeqConfig.cmake
    INSTALL_DESTINATION ${CORE_ZEQ_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/core_zeqConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/core_zeqConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/core_zeqConfigVersion.cmake
    DESTINATION ${CORE_ZEQ_CMAKE_DIR})

set(CORE_ZEQ_PC_PUBLIC_CFLAGS "")
foreach(dir ${CORE_ZEQ_PUBLIC_INCLUDE_DIRS})
    string(APPEND CORE_ZEQ_PC_PUBLIC_CFLAGS " -I${dir}")
endforeach()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/core_zeq.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/core_zeq.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/core_zeq.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
