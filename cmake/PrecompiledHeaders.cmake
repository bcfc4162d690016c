# Precompiled headers. The JSON library's header alone takes seconds to parse, and most files
# reach it through the engine's headers: the engine, the screens' library and all test programs
# each parse it once instead of once per file. Headers listed here are only ones every target of
# the group can already reach; the compiler checks that a precompiled header matches the flags
# of each file and reads the headers as usual when it does not.
if(NOT CLAVORA_PRECOMPILED_HEADERS)
    return()
endif()

set(clavora_core_pch_headers
    <nlohmann/json.hpp> <QByteArray> <QList> <QObject> <QString> <QVariant>
    <functional> <memory> <optional> <string> <string_view> <vector>)

# -Winvalid-pch: a precompiled header that stops matching says so instead of silently costing time.
target_precompile_headers(clavora_engine PRIVATE ${clavora_core_pch_headers})
target_precompile_headers(clavora_ui PRIVATE ${clavora_core_pch_headers} <QAbstractListModel> <QQmlEngine>)
target_compile_options(clavora_engine PRIVATE -Winvalid-pch)
target_compile_options(clavora_ui PRIVATE -Winvalid-pch)

# clavora_executables_in(<dir> <out-var>): the executables declared in <dir> and below.
function(clavora_executables_in dir out)
    set(found "")
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        clavora_executables_in("${subdir}" below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# clavora_share_precompiled_headers(<dir>): every program under <dir> reuses one precompiled
# header, built by a small program of its own (programs are position-independent executables,
# libraries are not, and the two cannot share one).
function(clavora_share_precompiled_headers dir)
    clavora_executables_in("${dir}" programs)
    if(NOT programs)
        return()
    endif()
    get_filename_component(group "${dir}" NAME)
    set(host clavora_${group}_pch)
    set(host_main "${CMAKE_CURRENT_BINARY_DIR}/${host}.cpp")
    file(CONFIGURE OUTPUT "${host_main}" CONTENT "int main() { return 0; }\n")
    add_executable(${host} EXCLUDE_FROM_ALL "${host_main}")
    target_link_libraries(${host} PRIVATE Qt6::Core nlohmann_json::nlohmann_json)
    target_precompile_headers(${host} PRIVATE ${clavora_core_pch_headers})
    foreach(program IN LISTS programs)
        get_target_property(own ${program} PRECOMPILE_HEADERS)
        get_target_property(reused ${program} PRECOMPILE_HEADERS_REUSE_FROM)
        if(NOT own AND NOT reused)
            target_precompile_headers(${program} REUSE_FROM ${host})
            target_compile_options(${program} PRIVATE -Winvalid-pch)
        endif()
    endforeach()
endfunction()

if(CLAVORA_BUILD_TESTS)
    clavora_share_precompiled_headers("${PROJECT_SOURCE_DIR}/tests")
endif()
if(CLAVORA_BUILD_BENCH)
    clavora_share_precompiled_headers("${PROJECT_SOURCE_DIR}/bench")
endif()
