# Our own plug-in hosts and the programs built on them, for the Linux build and the
# Windows one alike: the VST2 C interface on FST's header, the VST3 interfaces on the
# SDK headers that come with JUCE, and a host window for editors.
set(tests ${CMAKE_CURRENT_LIST_DIR})

if(WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(HOST_PNG REQUIRED IMPORTED_TARGET libpng zlib)
    set(host_window ${tests}/support/Win32HostWindow.cpp)
    set(host_window_libraries PkgConfig::HOST_PNG)
else()
    find_package(X11 REQUIRED)
    find_package(PNG REQUIRED)
    set(host_window ${tests}/support/X11HostWindow.cpp)
    set(host_window_libraries X11::X11 PNG::PNG)
endif()

# A host's window for either format's editor, and the screenshots taken of it.
add_library(test_host_window STATIC ${host_window} ${tests}/support/PngFile.cpp ${tests}/support/EditorScreenshot.cpp)
target_include_directories(test_host_window PUBLIC ${tests}/support)
target_link_libraries(test_host_window PUBLIC ${host_window_libraries})

add_library(vst2_test_host STATIC ${tests}/vst2/Vst2Plugin.cpp)
target_include_directories(vst2_test_host PUBLIC ${tests}/vst2 ${tests}/support)
target_link_libraries(vst2_test_host PUBLIC ${CMAKE_DL_LIBS} test_host_window)
# FST marks its guessed names with #warning and deprecates the arrangement types.
target_compile_options(vst2_test_host PUBLIC -Wno-cpp -Wno-deprecated-declarations)

set(vst3_sdk ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK)
set(vst3_sdk_sources
    ${vst3_sdk}/pluginterfaces/base/funknown.cpp
    ${vst3_sdk}/pluginterfaces/base/coreiids.cpp
    ${vst3_sdk}/public.sdk/source/vst/vstinitiids.cpp)
set_source_files_properties(${vst3_sdk_sources} PROPERTIES COMPILE_OPTIONS -w)
add_library(vst3_test_host STATIC ${tests}/vst3/Vst3Plugin.cpp ${tests}/vst3/Vst3Editor.cpp ${vst3_sdk_sources})
target_include_directories(vst3_test_host PUBLIC ${tests}/vst3 ${tests}/support)
target_include_directories(vst3_test_host SYSTEM PRIVATE ${vst3_sdk})
target_link_libraries(vst3_test_host PUBLIC ${CMAKE_DL_LIBS} test_host_window $<$<BOOL:${WIN32}>:ole32>)

add_executable(vst2_host_tests ${tests}/vst2/Vst2HostTests.cpp ${tests}/vst2/Vst2AutomationTests.cpp)
add_executable(vst2_editor_tests ${tests}/vst2/Vst2EditorTests.cpp)
foreach(suite vst2_host_tests vst2_editor_tests)
    target_link_libraries(${suite} PRIVATE vst2_test_host GTest::gtest_main)
    target_compile_definitions(${suite} PRIVATE QUILLON_VST2_PATH="$<TARGET_FILE:Quillon_VST>")
    add_dependencies(${suite} Quillon_VST)
endforeach()

add_executable(vst3_host_tests ${tests}/vst3/Vst3HostTests.cpp ${tests}/vst3/Vst3AutomationTests.cpp)
add_executable(vst3_editor_tests ${tests}/vst3/Vst3EditorTests.cpp)
foreach(suite vst3_host_tests vst3_editor_tests)
    target_link_libraries(${suite} PRIVATE vst3_test_host GTest::gtest_main)
    target_compile_definitions(${suite} PRIVATE
        QUILLON_VST3_PATH="$<GENEX_EVAL:$<TARGET_PROPERTY:Quillon_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    add_dependencies(${suite} Quillon_VST3)
endforeach()

# Writes the editor as our host shows it to a PNG (scripts/editor-screenshot.sh).
add_executable(vst2-editor-screenshot ${tests}/vst2/EditorScreenshot.cpp)
target_link_libraries(vst2-editor-screenshot PRIVATE vst2_test_host)
add_dependencies(vst2-editor-screenshot Quillon_VST)
add_executable(vst3-editor-screenshot ${tests}/vst3/EditorScreenshot.cpp)
target_link_libraries(vst3-editor-screenshot PRIVATE vst3_test_host)
add_dependencies(vst3-editor-screenshot Quillon_VST3)

# Renders a test signal through either format, to compare the two builds' sound.
add_executable(plugin-render ${tests}/windows/PluginRender.cpp)
target_link_libraries(plugin-render PRIVATE vst2_test_host vst3_test_host)
add_dependencies(plugin-render Quillon_VST Quillon_VST3)
