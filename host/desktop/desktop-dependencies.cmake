# The libraries core_zeq::desktop links besides the engine and SDL2: EGL,
# GLESv2 and lodepng, as imported targets CoreZeqDesktopDeps::<name>. Both
# the build and the installed package's config include this file, so the
# exported link interface names targets a consumer gets too. Names it could
# not find are left in CORE_ZEQ_DESKTOP_MISSING for the includer to report.
set(CORE_ZEQ_DESKTOP_MISSING "")
foreach(dependency EGL GLESv2 lodepng)
    if(TARGET CoreZeqDesktopDeps::${dependency})
        continue()
    endif()
    find_library(CORE_ZEQ_DESKTOP_${dependency}_LIBRARY NAMES ${dependency})
    if(NOT CORE_ZEQ_DESKTOP_${dependency}_LIBRARY)
        list(APPEND CORE_ZEQ_DESKTOP_MISSING ${dependency})
        continue()
    endif()
    add_library(CoreZeqDesktopDeps::${dependency} UNKNOWN IMPORTED GLOBAL)
    set_target_properties(CoreZeqDesktopDeps::${dependency} PROPERTIES
        IMPORTED_LOCATION ${CORE_ZEQ_DESKTOP_${dependency}_LIBRARY})
endforeach()
