# One how-to example from its main.c and common/example_common.h. Inside the
# SDK's tree it links the QsDxSDK target; on its own it finds the installed
# package:  cmake -S examples/<name> -B build -DCMAKE_PREFIX_PATH=<prefix>
function(qsdx_example name)
  if(TARGET QsDxSDK)
    set(sdk QsDxSDK)
  else()
    find_package(QsDxSDK REQUIRED)
    set(sdk QsDxSDK::QsDxSDK)
  endif()
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.c)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_link_libraries(${name} PRIVATE ${sdk} ${ARGN})
  set_target_properties(${name} PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON)
endfunction()
