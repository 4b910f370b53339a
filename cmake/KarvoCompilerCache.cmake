# Compiles go through ccache where it is installed. Debian's ccache takes its settings from the
# environment only, so the launcher sets them: paths below the source tree are hashed relative to
# it and the build folder is left out of the hash (every build has debug info), so that a second
# build, or a clone in another folder on the same machine, compiles only what changed.
find_program(DAUBRIX_CCACHE ccache)
if(DAUBRIX_CCACHE)
  set(_karvo_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=1 ${DAUBRIX_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_karvo_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_karvo_launcher})
endif()
