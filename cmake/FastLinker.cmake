# Links with mold when it is installed: linking the test programs is a large part of a build,
# and mold does it several times faster than the system linker. CLAVORA_LINKER picks another
# (lld, gold) or none ("system").
include(CheckLinkerFlag)

find_program(CLAVORA_MOLD_PROGRAM mold)
if(CLAVORA_MOLD_PROGRAM)
    set(clavora_default_linker mold)
else()
    set(clavora_default_linker system)
endif()
set(CLAVORA_LINKER "${clavora_default_linker}" CACHE STRING "Linker for -fuse-ld= (system: the compiler's own)")

if(NOT CLAVORA_LINKER STREQUAL "system")
    check_linker_flag(CXX "-fuse-ld=${CLAVORA_LINKER}" CLAVORA_LINKER_WORKS_${CLAVORA_LINKER})
    if(CLAVORA_LINKER_WORKS_${CLAVORA_LINKER})
        add_link_options("-fuse-ld=${CLAVORA_LINKER}")
    else()
        message(WARNING "Linker ${CLAVORA_LINKER} does not work here; using the compiler's own")
    endif()
endif()
