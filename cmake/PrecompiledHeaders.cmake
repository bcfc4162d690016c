# Precompiled headers. The JSON library's header alone takes seconds to parse, and most files
# reach it through the engine's headers: the engine, the screens' library and all test programs
# each parse it once instead of once per file. Headers listed here are only ones every target of
# the group can already reach; the compiler checks that a precompiled header matches the flags
# of each file and reads the headers as usual when it does not.
if(NOT CLAVORA_PRECOMPILED_HEADERS)
    return()
endif()
include(TargetsIn)

set(clavora_core_pch_headers
    <nlohmann/json.hpp> <QByteArray> <QList> <QObject> <QString> <QVariant>
    <functional> <memory> <optional> <string> <string_view> <vector>)

# The engine's libraries above the text services, and the screens' QtCore logic, reuse its
# precompiled header.
target_precompile_headers(clavora_engine_text PRIVATE ${clavora_core_pch_headers})
foreach(library clavora_engine_crypto clavora_engine_storage clavora_engine_vault
                clavora_ui_logic)
    target_precompile_headers(${library} REUSE_FROM clavora_engine_text)
endforeach()
target_precompile_headers(clavora_ui PRIVATE ${clavora_core_pch_headers} <QAbstractListModel> <QQmlEngine>)
# -Winvalid-pch: a precompiled header that stops matching says so instead of silently costing time.
foreach(library clavora_engine_text clavora_engine_crypto clavora_engine_storage
                clavora_engine_vault clavora_ui_logic clavora_ui)
    target_compile_options(${library} PRIVATE -Winvalid-pch)
endforeach()

# clavora_reaches_gui(<target> <out-var>): whether <target>'s usage requirements bring in Qt GUI
# (so its files are compiled with the GUI, QML and Quick definitions).
function(clavora_reaches_gui target out)
    set(pending ${target})
    set(seen "")
    set(result FALSE)
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(aliased ${current} ALIASED_TARGET)
        if(aliased)
            set(current ${aliased})
        endif()
        if(current STREQUAL "Qt6::Gui")
            set(result TRUE)
            break()
        endif()
        get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        if(current STREQUAL target)
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        foreach(link IN LISTS links)
            # Link-only dependencies of static libraries carry no compile definitions.
            if(NOT link MATCHES "^\\$<")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# clavora_add_pch_host(<name> <libraries...>): a small program that only builds a precompiled
# header with the given usage requirements, for other programs to reuse (programs are
# position-independent executables, libraries are not, and the two cannot share one).
function(clavora_add_pch_host name)
    set(host_main "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
    file(CONFIGURE OUTPUT "${host_main}" CONTENT "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL "${host_main}")
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE ${ARGN} nlohmann_json::nlohmann_json)
endfunction()

# clavora_share_precompiled_headers(<dir> [<flags>...]): every program under <dir> reuses one of
# two precompiled headers: one for programs on QtCore alone, one for programs that reach Qt Quick.
# <flags> are the extra compile flags of the programs there, which their header must share.
# (The test framework's headers cannot be shared: they test a definition that names each
# program's own folder.)
function(clavora_share_precompiled_headers dir)
    clavora_targets_in("${dir}" programs EXECUTABLE)
    if(NOT programs)
        return()
    endif()
    get_filename_component(group "${dir}" NAME)
    set(core_host clavora_${group}_pch)
    set(gui_host clavora_${group}_gui_pch)
    clavora_add_pch_host(${core_host} Qt6::Core)
    target_precompile_headers(${core_host} PRIVATE ${clavora_core_pch_headers})
    clavora_add_pch_host(${gui_host} Qt6::Quick Qt6::QuickControls2 Qt6::Network Qt6::Concurrent)
    foreach(host ${core_host} ${gui_host})
        target_compile_options(${host} PRIVATE ${ARGN})
    endforeach()
    target_precompile_headers(${gui_host} PRIVATE ${clavora_core_pch_headers}
        <QGuiApplication> <QQmlEngine> <QQuickItem> <QQuickWindow>)
    foreach(program IN LISTS programs)
        get_target_property(own ${program} PRECOMPILE_HEADERS)
        get_target_property(reused ${program} PRECOMPILE_HEADERS_REUSE_FROM)
        if(own OR reused)
            continue()
        endif()
        clavora_reaches_gui(${program} gui)
        if(gui)
            target_precompile_headers(${program} REUSE_FROM ${gui_host})
        else()
            target_precompile_headers(${program} REUSE_FROM ${core_host})
        endif()
        target_compile_options(${program} PRIVATE -Winvalid-pch)
        # A program's own classes are compiled with its files (they include their moc output),
        # so the generated moc file is usually empty: reading the header would cost more than it.
        get_target_property(binary_dir ${program} BINARY_DIR)
        set_source_files_properties("${binary_dir}/${program}_autogen/mocs_compilation.cpp"
            TARGET_DIRECTORY ${program} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
endfunction()

if(CLAVORA_BUILD_TESTS)
    clavora_share_precompiled_headers("${PROJECT_SOURCE_DIR}/tests" ${clavora_test_code_flags})
endif()
if(CLAVORA_BUILD_BENCH)
    clavora_share_precompiled_headers("${PROJECT_SOURCE_DIR}/bench")
endif()
