# Managed code: C# assemblies built with mcs into Data/Managed of the build tree,
# their ahead-of-time static modules linked into native executables, and NUnit
# test assemblies run from ctest. Included by every folder that builds managed code.
include_guard(GLOBAL)

find_program(VORIX_MCS mcs REQUIRED)
find_program(VORIX_MONO mono REQUIRED)
find_program(VORIX_AS as REQUIRED)

# The data folder's "Managed" folder: the assemblies the player and the runtime tests load.
set(VORIX_MANAGED_DIR ${CMAKE_BINARY_DIR}/Data/Managed CACHE INTERNAL "Folder of the built managed assemblies")
# Ahead-of-time modules of the managed assemblies, assembled into objects.
set(VORIX_AOT_DIR ${CMAKE_BINARY_DIR}/ManagedAot CACHE INTERNAL "Folder of the ahead-of-time modules")
file(MAKE_DIRECTORY ${VORIX_MANAGED_DIR} ${VORIX_AOT_DIR})
# The runner of the NUnit test assemblies, built by tools/NUnitRunner.
set(VORIX_NUNIT_RUNNER ${CMAKE_BINARY_DIR}/tools/NUnitRunner/VorixNUnitRunner.exe CACHE INTERNAL
    "The NUnit console runner that ctest starts")

# vorix_managed_assembly(<name> SOURCES ... [REFERENCES <assembly targets built here>]
#                        [SYSTEM_REFERENCES System.Core ...] [PACKAGES mono-nunit] [OUTPUT_DIR dir]
#                        [FLAGS ...])
# Builds <dir>/<name>.dll (default dir: Data/Managed) and a target <name>_dll whose
# VORIX_ASSEMBLY_PATH property names the file.
function(vorix_managed_assembly name)
    cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;REFERENCES;SYSTEM_REFERENCES;PACKAGES;FLAGS" ${ARGN})
    set(outdir ${VORIX_MANAGED_DIR})
    if(ARG_OUTPUT_DIR)
        set(outdir ${ARG_OUTPUT_DIR})
    endif()
    set(output ${outdir}/${name}.dll)
    set(sources)
    foreach(source ${ARG_SOURCES})
        list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endforeach()
    set(references)
    set(dependencies)
    foreach(reference ${ARG_REFERENCES})
        list(APPEND references -r:$<TARGET_PROPERTY:${reference}_dll,VORIX_ASSEMBLY_PATH>)
        list(APPEND dependencies ${reference}_dll $<TARGET_PROPERTY:${reference}_dll,VORIX_ASSEMBLY_PATH>)
    endforeach()
    foreach(reference ${ARG_SYSTEM_REFERENCES})
        list(APPEND references -r:${reference}.dll)
    endforeach()
    foreach(package ${ARG_PACKAGES})
        list(APPEND references -pkg:${package})
    endforeach()
    # Script assemblies (those under VORIX_SCRIPT_SOURCE_DIR) record their source files relative
    # to the project root, engine assemblies with full paths: the log of a script exception
    # takes its location from the first frame with a relative file, so it names the script.
    set(pathMap)
    if(VORIX_SCRIPT_SOURCE_DIR)
        file(RELATIVE_PATH scriptFolder ${PROJECT_SOURCE_DIR} ${VORIX_SCRIPT_SOURCE_DIR})
        set(pathMap -pathmap:${VORIX_SCRIPT_SOURCE_DIR}=${scriptFolder})
    endif()
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
        COMMAND ${VORIX_MCS} -nologo -warnaserror+ -debug -optimize+ -target:library -out:${output}
                ${pathMap} ${ARG_FLAGS} ${references} ${sources}
        DEPENDS ${sources} ${dependencies}
        COMMENT "Compiling managed assembly ${name}"
        VERBATIM)
    add_custom_target(${name}_dll ALL DEPENDS ${output})
    set_property(TARGET ${name}_dll PROPERTY VORIX_ASSEMBLY_PATH ${output})
endfunction()

# vorix_aot_module(ASSEMBLY <name>): compiles the built assembly <name> ahead of time into
# a static module, assembled into <aot dir>/<name>.dll.o, with a target <name>_aot. The
# module exports mono_aot_module_<name>_info ('.' and '-' of the name turned into '_').
function(vorix_aot_module)
    cmake_parse_arguments(ARG "" "ASSEMBLY" "" ${ARGN})
    set(assembly ${ARG_ASSEMBLY})
    set(dll $<TARGET_PROPERTY:${assembly}_dll,VORIX_ASSEMBLY_PATH>)
    set(asm ${VORIX_AOT_DIR}/${assembly}.dll.s)
    set(obj ${VORIX_AOT_DIR}/${assembly}.dll.o)
    add_custom_command(
        OUTPUT ${obj}
        # With the debug option the module keeps the line information of the assembly's debug
        # file, so stack traces of compiled code show files and lines. The compiler inlines
        # only methods of under 20 bytes of IL by default, which leaves every vector operator a
        # call with its operands copied through memory; 120 bytes takes in the engine's small
        # math methods (a vector sum, a distance, a cross product, a lerp), across assemblies
        # too: a module is rebuilt whenever an assembly it references is.
        COMMAND ${CMAKE_COMMAND} -E env MONO_PATH=${VORIX_MANAGED_DIR} MONO_INLINELIMIT=120
                ${VORIX_MONO} --debug --aot=static,asmonly,outfile=${asm} ${dll}
        COMMAND ${VORIX_AS} ${asm} -o ${obj}
        DEPENDS ${assembly}_dll ${dll}
        COMMENT "Compiling ${assembly} ahead of time"
        VERBATIM)
    add_custom_target(${assembly}_aot ALL DEPENDS ${obj})
endfunction()

# vorix_link_aot_modules(<executable> ASSEMBLIES <name> ...): links the static modules
# into the executable and exports its symbols, so the runtime finds the modules and the
# native entry points that scripts reach through P/Invoke to "__Internal".
function(vorix_link_aot_modules target)
    cmake_parse_arguments(ARG "" "" "ASSEMBLIES" ${ARGN})
    foreach(assembly ${ARG_ASSEMBLIES})
        target_link_libraries(${target} PRIVATE ${VORIX_AOT_DIR}/${assembly}.dll.o)
        add_dependencies(${target} ${assembly}_aot)
    endforeach()
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()

# vorix_nunit_test(<name> LABEL <label> SOURCES ... [REFERENCES ...] [SYSTEM_REFERENCES ...]):
# an NUnit test assembly run by the console runner of tools/NUnitRunner under ctest.
function(vorix_nunit_test name)
    if(NOT VORIX_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;REFERENCES;SYSTEM_REFERENCES" ${ARGN})
    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/nunit)
    vorix_managed_assembly(${name} SOURCES ${ARG_SOURCES} REFERENCES ${ARG_REFERENCES}
        SYSTEM_REFERENCES ${ARG_SYSTEM_REFERENCES} PACKAGES mono-nunit OUTPUT_DIR ${outdir})
    add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND} -E env MONO_PATH=${VORIX_MANAGED_DIR}
                ${VORIX_MONO} ${VORIX_NUNIT_RUNNER} ${outdir}/${name}.dll -nologo -noshadow -labels
        WORKING_DIRECTORY ${outdir})
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL})
endfunction()
