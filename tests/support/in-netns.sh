#!/bin/sh
# in-netns.sh COMMAND [ARG...]: runs COMMAND in a network namespace of its
# own, where only the loopback interface exists, up. The contest's fixed
# ports and the addresses 127.0.0.0/8 are then the test's alone, whatever
# else runs on this machine; nothing in it can reach another network.
set -eu
if [ "${TAMSEL_IN_NETNS:-}" != 1 ]; then
  export TAMSEL_IN_NETNS=1
  if [ "$(id -u)" -eq 0 ]; then
    exec unshare --net sh "$0" "$@"
  fi
  exec unshare --net --map-root-user sh "$0" "$@"
fi
ip link set lo up
exec "$@"
