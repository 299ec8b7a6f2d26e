# What the project's scripts share; sourced by each (bash). It sets
#   root    the project's root          jobs    build and test jobs: the processors, at most 8
# and defines
#   configure DIR [CMAKE_ARGS...]         the one configuration of a build folder (a later -D wins)
#   build DIR [TARGET...]                 builds DIR, or its TARGETs
#   run_ctest DIR [CTEST_ARGS...]         runs DIR's tests through CTest
#   condensed LABEL DROP COMMAND...       COMMAND's output but the lines matching the regex DROP
#   quietly LABEL LOG COMMAND...          COMMAND's output into LOG; its tail shown if COMMAND fails
#   wait_until SECONDS COMMAND...         true once COMMAND is, false when SECONDS pass first
#   running PID, ended PID
#   start_group COMMAND...                COMMAND in the background in a session of its own: group_pid
#   wait_group                            waits for it; its status
#   end_group [GRACE]                     ends what is left of it: TERM, GRACE s (default 2), KILL
#   new_wine_prefix PREFIX LOG            a new Wine prefix, made quietly and without a display
#   serve_wine_prefix PREFIX              its Wine server, up until stopped, and Wine's services
#   stop_wine_prefix PREFIX               ends its Wine server, if it runs
#   holds_exactly DIR PATHS               DIR holds PATHS (sorted, space-separated) and nothing else
#   machine_apt_entries INTO DEB822_SED LINE_SED
#                                         the machine's apt entries, each edited by sed, into INTO
#   private_apt STATE TOOL [ARGS...]      apt's TOOL reading only STATE's entries, keeping its state there
# condensed and quietly print a line every 10 s, "LABEL: N s, at: LAST LINE", so that a long step
# is never silent for long; a function named by $progress_line, given N, prints it instead.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# More jobs gain this project little and crowd a machine that others share.
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

configure() {
  local dir=${1:?usage: configure BUILD_DIR [CMAKE_ARGS...]}
  shift
  # The options are always passed, never left to the cache, so no build folder keeps a
  # configuration another run made: one once configured without its tests gets them back.
  # CMake's routine probing of the compilers and libraries is left out.
  condensed configure \
    '^-- (The (C|CXX) compiler identification|Detecting (C|CXX)|Check for working|Looking for|Performing Test)' \
    cmake -S "$root" -B "$dir" -DVIEWER_TESTS=ON -DVIEWER_BENCH=ON -DVIEWER_SYSTEM_GLUI=OFF \
          -DVIEWER_SANITIZE=OFF -DVIEWER_FUZZ=OFF -DVIEWER_VIEWER_E2E=ON "$@"
}

build() {
  local dir=${1:?usage: build BUILD_DIR [TARGET...]} started=$SECONDS status=0 targets=()
  shift
  [ $# -eq 0 ] || targets=(--target "$@")
  # Compilers' and the linker's lines (warnings and errors in full) pass as they come; make's
  # "[ 42%] Building ..." lines, a few hundred in a full build, do not.
  condensed build '^(\[ *[0-9]+%\] (Building|Linking|Built target|Scanning|Generating)|Consolidate compiler generated)' \
    cmake --build "$dir" -j "$jobs" "${targets[@]}" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "build: FAILED in $dir after $(( SECONDS - started )) s (the lines above say why)"
    return "$status"
  fi
  echo "build: $dir built in $(( SECONDS - started )) s"
}

run_ctest() {
  local dir=${1:?usage: run_ctest BUILD_DIR [CTEST_ARGS...]} status=0
  shift
  # Every failing test with its whole output and CTest's summary; not each passing test's line,
  # nor each skipped test's, which the summary lists again, nor the time each label took.
  (cd "$dir" && condensed ctest '^( +Start +[0-9]+: | *[0-9]+/[0-9]+ Test +#[0-9]+: .*( Passed|\*\*\*Skipped) +[0-9.]+ sec$)' \
    ctest --no-tests=error --output-on-failure --no-label-summary -j "$jobs" "$@") || status=$?
  echo "ctest: every test's output is in $dir/Testing/Temporary/LastTest.log"
  return "$status"
}

condensed() { follow_output "$1" /dev/null "$2" "${@:3}"; }

quietly() {
  local label=$1 log=$2 status=0
  mkdir -p "$(dirname "$log")"
  # An empty DROP drops every line.
  follow_output "$label" "$log" '' "${@:3}" || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "$label: failed; the whole output is in $log" >&2
  fi
  return "$status"
}

# Runs COMMAND, appending its output to LOG and printing the lines that do not match DROP, with
# the progress line every 10 s. Returns COMMAND's status.
follow_output() {
  local label=$1 log=$2 drop=$3 started=$SECONDS last=$SECONDS latest="" pending="" chunk got
  shift 3
  # Each read waits no longer than the next progress line is due. One that times out keeps
  # what it has read of a line; the rest is joined to it.
  while :; do
    IFS= read -r -t $(( SECONDS - last < 9 ? 10 - (SECONDS - last) : 1 )) chunk && got=0 || got=$?
    pending+=$chunk
    # A whole line, or the last one, cut short by the end of the output.
    if (( got == 0 )) || [[ $got -le 128 && -n $pending ]]; then
      printf '%s\n' "$pending" >&3
      if [[ $pending =~ $drop ]]; then latest=$pending; else printf '%s\n' "$pending"; fi
      pending=""
    fi
    (( got == 0 || got > 128 )) || break
    (( SECONDS - last < 10 )) || { progress_line_of "$label" $(( SECONDS - started )) "$latest"; last=$SECONDS; }
  done < <("$@" 2>&1) 3>>"$log"
  wait "$!"
}

progress_line_of() {
  if [ -n "${progress_line:-}" ]; then
    "$progress_line" "$2"
    return
  fi
  # CTest's "Start 12: name ......" lines are the main ones shortened here.
  local at
  at=$(sed -E 's/ *\.{3,} */ /g; s/ +/ /g; s/^ //' <<<"$3")
  echo "$1: $2 s${at:+, at: $at}"
}

wait_until() {
  local polls=$(( $1 * 20 ))
  shift
  until "$@"; do
    (( polls-- > 0 )) || return 1
    sleep 0.05
  done
}

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }
group_ended() { ! pgrep -g "$1" >/dev/null; }

# A session of its own, so that everything COMMAND starts can be ended at once. Without job
# control setsid need not fork: group_pid is COMMAND's own pid, and the session's id.
start_group() {
  setsid --wait "$@" &
  group_pid=$!
}

# group_pid is cleared only once the wait is over: a signal that ends the wait leaves it to
# end_group.
wait_group() {
  local status=0
  wait "$group_pid" || status=$?
  group_pid=""
  return "$status"
}

end_group() {
  local pid=${group_pid:-}
  group_pid=""
  [ -n "$pid" ] || return 0
  # The members get a moment to end (each stops what it started), then what is left is killed.
  # Under job control setsid forked and the session is its child's: only setsid is ended.
  if kill -TERM -- "-$pid" 2>/dev/null; then
    wait_until "${1:-2}" group_ended "$pid" || kill -KILL -- "-$pid" 2>/dev/null || true
  else
    kill -TERM "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

# holds_exactly DIR PATHS: DIR holds PATHS (its files and folders, sorted, space-separated) and
# nothing else; says what it holds either way, and is false when that differs.
holds_exactly() {
  local found
  found=$(cd "$1" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | xargs)
  echo "$1 holds: $found"
  [ "$found" = "$2" ]
}

# dll_imports FILE: the DLLs a Windows program or DLL imports, in lower case, one a line.
dll_imports() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z'
}

# How the Windows build's checks run Windows programs: quietly, without a display.
wine_headless="$root/cmake/wine-headless"

# Made by a server that ends a second after wineboot and its display-less desktop, which
# leaves the registry written out (for copies of the prefix too), and no display-less desktop
# that a viewer started with a display would join (and fail to open its window on).
new_wine_prefix() {
  local prefix=$1 log=$2
  mkdir -p "$prefix"
  WINEPREFIX=$prefix wineserver -p1 </dev/null >/dev/null 2>&1
  WINEPREFIX=$prefix quietly wine-prefix "$log" "$wine_headless" wineboot --init
  WINEPREFIX=$prefix wineserver -w
}

# A server for the prefix, up before any program starts. Left to each program, one that
# starts while another's server is still coming up may start a server of its own, which keeps
# that program's output pipe open until it exits, 30 s after the last program: CTest then waits
# that long for the test, or gives up on listing its binary's cases.
# A program's first start under a new server also starts Wine's services, which keep that
# program's output streams as long as the server runs: started here, they keep /dev/null.
serve_wine_prefix() {
  WINEPREFIX=$1 wineserver -p </dev/null >/dev/null 2>&1
  WINEPREFIX=$1 "$wine_headless" wineboot </dev/null >/dev/null 2>&1
}

stop_wine_prefix() {
  if [ -d "$1" ]; then WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 || true; fi
}

# The machine's own apt entries, so that whatever mirror it uses serves a private apt too:
# each deb822 file edited by the sed script DEB822_SED, each one-line entry by LINE_SED (which
# prints what it keeps), into the folder INTO.
machine_apt_entries() {
  local into=$1 deb822=$2 one_line=$3 file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    sed -E "$deb822" "$file" >"$into/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    sed -nE "$one_line" "$file" >"$into/$(basename "$file").list"
  done
}

# apt reading only the entries in STATE/sources.list.d and keeping its lists and downloads in
# STATE, without its locks: the machine's apt is never touched, and its callers take turns on
# STATE with a lock of their own.
private_apt() {
  local state=$1 tool=$2
  shift 2
  mkdir -p "$state"/{lists/partial,cache/archives/partial,sources.list.d}
  "$tool" -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" \
    -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$state/sources.list.d" \
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}
