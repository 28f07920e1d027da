# Shared by keyring-session.sh and with-keyring.sh (sourced, not run): a
# private session bus that cannot start services by itself, and the wait for
# the keyring daemon a script started.
#
# A bus with the standard service folders starts a second keyring daemon of
# its own when someone asks for the secret service before the daemon started
# here has claimed its name; that one's keyring is locked and wants a prompt.
# So the bus is given no service folders, the wait asks the bus whether the
# name has an owner (which activates nothing), and the owner must be the
# daemon started here, with its keyring unlocked.

# Writes a session bus configuration that listens on the address given and
# has no service folders.
write_private_bus_config() { # file, listen address
  cat >"$1" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$2</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
}

# Whether the process with the id given is one of this user's, running the
# program named, whose command line holds the argument given.
process_is() { # pid, program, argument
  local pid="$1" program="$2" argument="$3"
  [[ "$pid" =~ ^[1-9][0-9]*$ ]] || return 1
  [ "$(stat -c %u "/proc/$pid" 2>/dev/null)" = "$(id -u)" ] || return 1
  local -a argv
  mapfile -d '' -t argv 2>/dev/null <"/proc/$pid/cmdline" || return 1
  [ "${#argv[@]}" -gt 0 ] && [ "${argv[0]##*/}" = "$program" ] || return 1
  local arg
  for arg in "${argv[@]:1}"; do
    [ "$arg" = "$argument" ] && return 0
  done
  return 1
}

# The bus daemon's answer to a call, as literal text (empty when it fails).
bus_call() { # method, arguments...
  local method="$1"
  shift
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    "org.freedesktop.DBus.$method" "$@" 2>/dev/null
}

# The id of the process that owns the secret service's name on the session
# bus (DBUS_SESSION_BUS_ADDRESS), or nothing while no one owns it. Asking the
# bus daemon never starts the service.
secret_service_owner() {
  [ "$(bus_call NameHasOwner string:org.freedesktop.secrets | awk '{print $2}')" = true ] || return 0
  bus_call GetConnectionUnixProcessID string:org.freedesktop.secrets | awk '{print $2}'
}

# Whether the default collection of the secret service is unlocked.
default_collection_unlocked() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.secrets /org/freedesktop/secrets/aliases/default \
    org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null \
    | grep -q 'boolean false'
}

# Waits (up to ten seconds) until the keyring daemon that was started with the
# control folder given owns the secret service's name with an unlocked
# keyring. Prints its process id; on failure prints why and returns 1.
wait_for_own_keyring() { # control folder
  local control="$1" owner=""
  for _ in $(seq 1 100); do
    owner="$(secret_service_owner)"
    [ -n "$owner" ] && break
    sleep 0.1
  done
  if [ -z "$owner" ]; then
    echo "no secret service answers on the session bus"
    return 1
  fi
  if ! process_is "$owner" gnome-keyring-daemon "--control-directory=$control"; then
    echo "the secret service on the bus is process $owner, not the keyring daemon started here"
    return 1
  fi
  # The daemon claims its name before it has opened the login keyring.
  for _ in $(seq 1 50); do
    if default_collection_unlocked; then
      echo "$owner"
      return 0
    fi
    sleep 0.1
  done
  echo "the keyring daemon (process $owner) answers, but its keyring is locked"
  return 1
}
