function(core_zeq_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
