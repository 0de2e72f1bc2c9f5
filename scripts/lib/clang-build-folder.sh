# Sourced by the scripts that build with clang (demo, test, windows).
# clang_build_folder BUILD: a build folder configured for another compiler (g++ made them before)
# starts afresh: CMake cannot change a folder's compiler in place, and would stop at the first
# option it meets.
clang_build_folder() {
  local cache=$1/CMakeCache.txt
  if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' "$cache"; then
    rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
  fi
}
