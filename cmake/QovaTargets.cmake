# One static library per source folder: every .cpp of the folder is in it.
# CONFIGURE_DEPENDS so that a new file is picked up without re-running cmake by hand.
function(qova_folder_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT _src)
    # A folder whose first sources are not written yet still links.
    set(_src ${PROJECT_BINARY_DIR}/generated/${name}_empty.cpp)
    file(WRITE ${_src} "")
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE qova_warnings)
endfunction()

# One GoogleTest binary per tests/<folder>; every .cpp in it, plus the shared support code.
# EXTRA names test sources of another folder that this suite shares (fixtures).
function(qova_test_suite folder)
  cmake_parse_arguments(ARG "" "" "LINK;EXTRA" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _src)
    return()
  endif()
  set(_target test_${folder})
  list(TRANSFORM ARG_EXTRA PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_executable(${_target} ${_src} ${ARG_EXTRA})
  target_link_libraries(${_target} PRIVATE ${ARG_LINK} qova_testsupport GTest::gtest GTest::gmock GTest::gtest_main qova_warnings)
  gtest_discover_tests(${_target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TZ=Asia/Shanghai;QT_QPA_PLATFORM=offscreen;QOVA_ARTIFACT_DIR=${PROJECT_BINARY_DIR}/artifacts"
               TIMEOUT 300)
endfunction()

# One Google Benchmark program per bench/<folder>.
function(qova_bench folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(bench_${folder} ${_src})
  target_link_libraries(bench_${folder} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main qova_warnings)
endfunction()
