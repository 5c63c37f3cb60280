# How the native build keeps its CPU time down; included by CMakeLists.txt once every target exists.
# The browser build (src/app/web/Web.cmake) does not read this file.

# Unity build: each target compiles its sources in batches, so the headers they share (the engine,
# gtest, the standard library) are parsed and their inline code generated once per batch instead
# of once per file.
if(STOMPLINE_UNITY)
  set(STOMPLINE_UNITY_TARGETS "")
  foreach(target stompline_platform stompline_game stompline_app stompline_tests)
    if(TARGET ${target})  # the fuzz build has no tests
      list(APPEND STOMPLINE_UNITY_TARGETS ${target})
    endif()
  endforeach()
  set_target_properties(${STOMPLINE_UNITY_TARGETS} PROPERTIES
    UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${STOMPLINE_UNITY_BATCH})
  foreach(target ${STOMPLINE_UNITY_TARGETS})
    # Inside a batch every source counts as an included file, so g++ would report each test
    # fixture of an anonymous namespace as a header's type with internal linkage.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endforeach()
  # Compiled on their own: a name in their anonymous namespace (or a using-declaration at file
  # scope) is also defined by another file of the same target; they define a library's
  # implementation macros; or (GameLoopRunTest) g++ 12 sees a false string overflow there once it
  # inlines across the batch. A build with -DSTOMPLINE_UNITY_BATCH=0 puts each
  # target in one batch and so shows every such clash at once.
  set(STOMPLINE_UNITY_ALONE
    src/platform/tween/Ease.cpp src/player/PlayerVfxManager.cpp
    src/app/render/StbImpl.cpp
    tests/core/SceneSingletonTest.cpp
    tests/platform/LifecycleTest.cpp tests/platform/RoutineTest.cpp tests/platform/SceneManagerTest.cpp
    tests/platform/SceneLoaderTest.cpp
    tests/platform/audio/AudioTest.cpp tests/platform/camera/VirtualCameraTest.cpp
    tests/platform/fx/ParticleSystemTest.cpp tests/platform/fx/TrailRendererTest.cpp
    tests/player/contacts/PlayerStepHandlerTest.cpp tests/player/contacts/PlayerCollisionHandlerTest.cpp
    tests/app/RunnerTest.cpp tests/app/GameLoopRunTest.cpp tests/app/window/WindowRunTest.cpp
    tests/combat/DodgeBinaryTest.cpp tests/meta/ShopTest.cpp tests/ui/LevelScreensTest.cpp tests/presentation/PresentationSceneFileTest.cpp
    tests/world/InteractableTest.cpp tests/save/SaveLoadSystemTest.cpp)
  set_source_files_properties(${STOMPLINE_UNITY_ALONE} TARGET_DIRECTORY ${STOMPLINE_UNITY_TARGETS}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()

# The tests have definitions of their own, so they cannot reuse the engine's precompiled header.
if(STOMPLINE_PCH AND TARGET stompline_tests)
  target_precompile_headers(stompline_tests PRIVATE ${STOMPLINE_PCH_HEADERS} <filesystem> <gtest/gtest.h>)
  # g++ 12 sees a false string overflow in this file only when the header is precompiled.
  set_source_files_properties(tests/ui/LevelScreensTest.cpp TARGET_DIRECTORY stompline_tests
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endif()

# lld links the programs (each holds the whole game) in a fraction of the time of ld.bfd.
if(STOMPLINE_LINKER AND NOT STOMPLINE_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=${STOMPLINE_LINKER}" STOMPLINE_HAS_LINKER_${STOMPLINE_LINKER})
  if(STOMPLINE_HAS_LINKER_${STOMPLINE_LINKER})
    get_property(STOMPLINE_TARGETS DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${STOMPLINE_TARGETS})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE -fuse-ld=${STOMPLINE_LINKER})
      endif()
    endforeach()
  else()
    message(STATUS "The linker ${STOMPLINE_LINKER} is missing: linking with the compiler's own")
  endif()
endif()
