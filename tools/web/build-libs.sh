#!/usr/bin/env bash
# Builds the libraries the game links for the browser, from Debian's own source packages, into a
# cache that outlives the checkout:
#   tools/web/build-libs.sh            prints the cache's install prefix (building it if needed)
# The cache lives in $XDG_CACHE_HOME/tarvelo-web (default ~/.cache/tarvelo-web), one folder per
# set of source package versions (and emscripten version and this recipe), so a fresh clone on
# the same machine finds its libraries already built. Sources come through a private apt
# configuration holding a deb-src line for each archive the machine already uses; the system's
# own apt sources are never touched. Emscripten's "ports" are never used: they download.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/tarvelo-web
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

log() { printf '== %s\n' "$*" >&2; }
# emscripten's JavaScript optimiser needs acorn, which Debian keeps in its own node folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The source packages, in build order.
SOURCES=(libsdl2 libsdl2-mixer bullet sqlite3 imgui)

# --- private apt configuration: deb-src for the archives the machine's deb lines name -------------
apt_dir=$cache_root/apt
setup_apt() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local list=$apt_dir/sources.list keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' 2>/dev/null |
    sort -u | while read -r uri release component; do
      [ -n "$uri" ] || continue
      if [ -r "$keyring" ]; then
        echo "deb-src [signed-by=$keyring] $uri $release $component"
      else
        echo "deb-src $uri $release $component"
      fi
    done >"$list.new"
  [ -s "$list.new" ] || { echo "build-libs: apt names no Debian archive to take sources from" >&2; exit 1; }
  mv "$list.new" "$list"
  cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "$list";
Dir::Etc::SourceParts "$apt_dir/none";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
EOF
  export APT_CONFIG=$apt_dir/apt.conf
  # One refresh a day is plenty: versions move only with security updates.
  if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null)" ]; then
    log "refreshing the source package lists (private apt configuration)"
    apt-get update -qq >&2
  fi
}

# source_version PACKAGE: the version apt-get source would fetch.
source_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null | sed -n "s/.*'[^ ]*_\([^_]*\)\.dsc' .*/\1/p" | head -1
}

setup_apt
key_text=""
for p in "${SOURCES[@]}"; do
  v=$(source_version "$p")
  [ -n "$v" ] || { echo "build-libs: no source package $p in the configured archives" >&2; exit 1; }
  key_text+="$p $v"$'\n'
done
key_text+="emscripten $(emcc --version 2>/dev/null | head -1)"$'\n'
key_text+="googletest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null)"$'\n'
key_text+="recipe $(sha256sum "$0" | cut -c1-16)"$'\n'
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
dir=$cache_root/$key
prefix=$dir/prefix
if [ -f "$dir/done" ]; then
  echo "$prefix"
  exit 0
fi

log "building the browser libraries into $dir (once per set of versions)"
# Installed at its final path (the CMake files installed name it); "done" marks it whole.
work=$dir.part
rm -rf "$dir" "$work"
mkdir -p "$work/src" "$work/build"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/share/cmake"

fetch() {
  local p=$1
  (cd "$work/src" && apt-get source -qq "$p" >/dev/null 2>&1) || {
    echo "build-libs: could not fetch the source of $p" >&2
    exit 1
  }
  find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "${2}-*" | head -1
}

# run COMMAND...: quiet unless it fails; then the end of its output.
run() {
  "$@" >>"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    echo "build-libs: failed: $*" >&2
    exit 1
  }
}
web_flags="-O2 -fwasm-exceptions"
cmake_web() {
  run emcmake cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$web_flags" -DCMAKE_CXX_FLAGS="$web_flags" -DBUILD_SHARED_LIBS=OFF "$@"
}

# SDL2: video, events, audio and timers; no threads (the game runs single-threaded there).
log "SDL2"
src=$(fetch libsdl2 libsdl2)
cmake_web -S "$src" -B "$work/build/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF -DSDL_STATIC_PIC=OFF
run cmake --build "$work/build/sdl2" -j "$jobs"
run cmake --install "$work/build/sdl2"

# SDL2_mixer: WAVE and stb's Vorbis only, against the SDL2 just built.
log "SDL2_mixer"
src=$(fetch libsdl2-mixer libsdl2-mixer)
cmake_web -S "$src" -B "$work/build/mixer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
run cmake --build "$work/build/mixer" -j "$jobs"
run cmake --install "$work/build/mixer"
# A static-only install names its target SDL2_mixer-static; the game links SDL2_mixer, as SDL2's
# own config file provides for SDL2.
cat >>"$prefix/lib/cmake/SDL2_mixer/SDL2_mixerConfig.cmake" <<'EOF'
if(TARGET SDL2_mixer::SDL2_mixer-static AND NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
  set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES INTERFACE_LINK_LIBRARIES SDL2_mixer::SDL2_mixer-static)
endif()
EOF

# Bullet: its C++ libraries only, single precision as the desktop's.
log "Bullet"
src=$(fetch bullet bullet)
cmake_web -S "$src" -B "$work/build/bullet" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
run cmake --build "$work/build/bullet" -j "$jobs"
run cmake --install "$work/build/bullet"
cat >"$prefix/lib/pkgconfig/bullet.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/bullet

Name: bullet
Description: Bullet physics for the browser
Version: 3.24
Libs: -L\${libdir} -lBulletSoftBody -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${includedir}
EOF

# SQLite: the amalgamation (made by its own tcl script), one thread.
log "SQLite"
src=$(fetch sqlite3 sqlite3)
mkdir -p "$work/build/sqlite"
(cd "$work/build/sqlite" && "$src/configure" >/dev/null 2>&1 && make -j "$jobs" sqlite3.c >/dev/null 2>&1) || {
  echo "build-libs: the SQLite amalgamation did not build (tclsh missing?)" >&2
  exit 1
}
run emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/build/sqlite/sqlite3.c" \
  -o "$work/build/sqlite/sqlite3.o"
run emar rcs "$prefix/lib/libsqlite3.a" "$work/build/sqlite/sqlite3.o"
cp "$work/build/sqlite/sqlite3.h" "$work/build/sqlite/sqlite3ext.h" "$prefix/include/"

# Dear ImGui with its SDL2 and OpenGL ES 3 backends (WebGL 2), with its own copy of stb.
log "Dear ImGui"
src=$(fetch imgui imgui)
mkdir -p "$prefix/include/imgui/backends" "$work/build/imgui"
objs=()
for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_sdl backends/imgui_impl_opengl3 \
  misc/cpp/imgui_stdlib; do
  o=$work/build/imgui/$(basename "$f").o
  run em++ -O2 -fwasm-exceptions -DIMGUI_IMPL_OPENGL_ES3 -I"$src" -I"$prefix/include/SDL2" -c "$src/$f.cpp" -o "$o"
  objs+=("$o")
done
run emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
cp "$src"/*.h "$prefix/include/imgui/"
cp "$src"/misc/cpp/imgui_stdlib.h "$prefix/include/imgui/"
cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3.h "$src"/backends/imgui_impl_opengl3_loader.h \
  "$prefix/include/imgui/backends/"
cat >"$prefix/lib/pkgconfig/imgui.pc" <<EOF
prefix=$prefix
Name: imgui
Description: Dear ImGui for the browser
Version: 1.86
Libs: -L\${prefix}/lib -limgui
Cflags: -I\${prefix}/include/imgui -DIMGUI_IMPL_OPENGL_ES3
EOF

# stb: Debian's headers, with the implementations the desktop takes from libstb in one file.
log "stb"
mkdir -p "$prefix/include/stb" "$work/build/stb"
cp /usr/include/stb/*.h "$prefix/include/stb/"
cat >"$work/build/stb/stb.c" <<'EOF'
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
EOF
run emcc -O2 -I"$prefix/include/stb" -c "$work/build/stb/stb.c" -o "$work/build/stb/stb.o"
run emar rcs "$prefix/lib/libstb.a" "$work/build/stb/stb.o"
cat >"$prefix/lib/pkgconfig/stb.pc" <<EOF
prefix=$prefix
Name: stb
Description: stb for the browser
Version: 1
Libs: -L\${prefix}/lib -lstb
Cflags: -I\${prefix}/include/stb
EOF

# Header-only libraries: copied into a folder of their own (never /usr/include itself).
log "glm, nlohmann-json"
cp -r /usr/include/glm "$prefix/include/"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/glm /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

# GoogleTest from Debian's own source copy, for the unit tests under node.
log "GoogleTest"
cmake_web -S /usr/src/googletest -B "$work/build/gtest" -Dgtest_disable_pthreads=ON -DINSTALL_GTEST=ON
run cmake --build "$work/build/gtest" -j "$jobs"
run cmake --install "$work/build/gtest"

rm -rf "$work"
printf '%s' "$key_text" >"$dir/versions.txt"
touch "$dir/done"
echo "$prefix"
