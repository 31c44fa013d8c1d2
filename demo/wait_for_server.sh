# wait_for_server PORT NAME: waits until a server takes connections on 127.0.0.1:PORT, for up to
# 30 seconds (a loaded machine starts one slowly); fails, saying so, when none does, so that a run
# against a server that never came up is not read as the setup's failure.
wait_for_server() {
  local port=$1 name=$2 tries
  for tries in $(seq 300); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "  $name took no connection on 127.0.0.1:$port in $((tries / 10)) seconds" >&2
  return 1
}
