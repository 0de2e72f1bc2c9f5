# Sourced by the packages' tests: a simulated sign on a free loopback port, and a kestro's read
# of it, so that each package's kestro is tried the same way.

sim_pid=
sim_target=

# start_sim KESTRO_SIM DIR: the simulator with its data in DIR/sign, its output in DIR/sim.out;
# sets sim_pid and sim_target (127.0.0.1:PORT). Non-zero when it did not say it listens.
start_sim() {
  local sim=$1 dir=$2
  mkdir -p "$dir/sign"
  "$sim" --data "$dir/sign" --listen 127.0.0.1:0 > "$dir/sim.out" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do
    grep -q '^listening on ' "$dir/sim.out" && break
    sleep 0.1
  done
  sim_target=$(sed -n 's/^listening on //p' "$dir/sim.out")
  [ -n "$sim_target" ]
}

stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null || true
  fi
}

# read_sim OUT COMMAND...: COMMAND (a kestro, with whatever runs it) reads the simulator's
# configuration as JSON into OUT.
read_sim() {
  local out=$1
  shift
  "$@" --tcp "$sim_target" read --json > "$out"
}

# fresh_sign_read FILE: FILE is the read of a new simulated sign (its factory-fresh radar block:
# range 8, KPH).
fresh_sign_read() {
  python3 - "$1" <<'PY'
import json, sys
read = json.load(open(sys.argv[1]))
radar = read["radar"]
assert radar["range"] == 8 and radar["speedUnitName"] == "KPH", radar
PY
}
