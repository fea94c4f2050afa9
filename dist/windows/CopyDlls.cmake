# Run at install time: copies each plugin named in Plugins (pairs of a
# folder and a file) into its folder of the installation, and beside the
# program every DLL that the program, its plugins or these DLLs load and
# that one of DllFolders holds; all others are the system's. Windows
# compares DLL names without case, and so does this. Stripped with Strip
# when the installation is.

cmake_policy(VERSION 3.25)

# Every DLL on offer, by its name in lower case.
foreach(Folder IN LISTS DllFolders)
    file(GLOB Found "${Folder}/*.dll")
    foreach(Path IN LISTS Found)
        get_filename_component(Name "${Path}" NAME)
        string(TOLOWER "${Name}" Name)
        set("Offered_${Name}" "${Path}")
    endforeach()
endforeach()

# CopyBinary(PATH [FOLDER]): into FOLDER of the installation, or its top.
function(CopyBinary Path)
    set(Destination "${CMAKE_INSTALL_PREFIX}")
    if(ARGC GREATER 1)
        string(APPEND Destination "/${ARGV1}")
    endif()
    file(INSTALL "${Path}" DESTINATION "${Destination}")
    if(CMAKE_INSTALL_DO_STRIP)
        get_filename_component(Name "${Path}" NAME)
        execute_process(COMMAND "${Strip}" "${Destination}/${Name}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
endfunction()

while(Plugins)
    list(POP_FRONT Plugins Folder Plugin)
    CopyBinary("${Plugin}" "${Folder}")
    list(APPEND Binaries "${Plugin}")
endwhile()

set(Copied)
while(Binaries)
    list(POP_FRONT Binaries Binary)
    execute_process(COMMAND "${Objdump}" -p "${Binary}" OUTPUT_VARIABLE Headers COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\n]+" Imports "${Headers}")
    foreach(Import IN LISTS Imports)
        string(REGEX REPLACE "^DLL Name: " "" Name "${Import}")
        string(TOLOWER "${Name}" Name)
        if(DEFINED "Offered_${Name}" AND NOT Name IN_LIST Copied)
            list(APPEND Copied "${Name}")
            CopyBinary("${Offered_${Name}}")
            list(APPEND Binaries "${Offered_${Name}}")
        endif()
    endforeach()
endwhile()
