# shellcheck shell=bash
# A Firebird server of the CI run's own: the program of Debian's firebird3.0-server package
# (unpacked, so no system service is set up or started), listening on 127.0.0.1 only, on a
# free port, with its configuration, security database, lock and log folders in a temporary
# folder. fbserver_start sets FBSERVER_LOCATION ("127.0.0.1/port"), FBSERVER_PASSWORD and
# FBSERVER_PID, or fails loudly; fbserver_stop ends that process by its id.

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0

fbserver_fail() {
  echo "SERVER FIREBIRD NON AVVIATO: $*" >&2
  [ -n "${FBSERVER_DIR:-}" ] && [ -f "$FBSERVER_DIR/server.log" ] && tail -40 "$FBSERVER_DIR/server.log" >&2
  [ -n "${FBSERVER_DIR:-}" ] && [ -f "$FBSERVER_DIR/firebird.log" ] && tail -40 "$FBSERVER_DIR/firebird.log" >&2
  exit 1
}

fbserver_program() {
  if [ -x /usr/sbin/firebird ]; then
    echo /usr/sbin/firebird
    return
  fi
  local pkg="$FBSERVER_DIR/pkg"
  mkdir -p "$pkg"
  # only the package's files: its scripts would set up and start the system's own service
  (cd "$pkg" && { apt-get download -qq firebird3.0-server >/dev/null 2>&1 \
                  || { apt-get update -qq && apt-get download -qq firebird3.0-server; }; }) >&2 \
    || fbserver_fail "pacchetto firebird3.0-server non scaricato"
  dpkg -x "$pkg"/firebird3.0-server_*.deb "$pkg/root" || fbserver_fail "pacchetto firebird3.0-server non estratto"
  echo "$pkg/root/usr/sbin/firebird"
}

fbserver_port_busy() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

fbserver_start() {
  FBSERVER_DIR="$(mktemp -d /tmp/talmero-fbserver-XXXXXX)"
  local d="$FBSERVER_DIR" program port i
  program="$(fbserver_program)"
  [ -x "$program" ] || fbserver_fail "programma del server assente"
  for i in $(seq 1 50); do
    port=$((20000 + RANDOM % 20000))
    fbserver_port_busy "$port" || break
  done
  FBSERVER_PASSWORD="$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
  mkdir -p "$d/lock" "$d/tmp"
  for f in plugins intl UDF plugins.conf firebird.msg; do
    ln -s "$FB_LIB/$f" "$d/$f"
  done
  cat >"$d/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $d/security3.fdb
AuthServer = Srp
UserManager = Srp
ServerMode = Super
CONF
  # the administrator of this server only, written with the embedded engine before it starts
  printf "CREATE DATABASE '%s';\n" "$d/security3.fdb" >"$d/create.sql"
  printf "CREATE USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$FBSERVER_PASSWORD" >"$d/user.sql"
  FIREBIRD="$d" FIREBIRD_LOCK="$d/lock" FIREBIRD_TMP="$d/tmp" isql-fb -q -user SYSDBA -i "$d/create.sql" \
    >"$d/server.log" 2>&1 || fbserver_fail "database di sicurezza non creato"
  FIREBIRD="$d" FIREBIRD_LOCK="$d/lock" FIREBIRD_TMP="$d/tmp" isql-fb -q -user SYSDBA "$d/security3.fdb" \
    -i "$d/user.sql" >>"$d/server.log" 2>&1 || fbserver_fail "utente del server non creato"
  rm -f "$d/user.sql"
  FIREBIRD="$d" FIREBIRD_LOCK="$d/lock" FIREBIRD_TMP="$d/tmp" setsid "$program" >>"$d/server.log" 2>&1 &
  FBSERVER_PID=$!
  for i in $(seq 1 100); do
    kill -0 "$FBSERVER_PID" 2>/dev/null || fbserver_fail "il server si è chiuso all'avvio"
    fbserver_port_busy "$port" && break
    sleep 0.1
  done
  fbserver_port_busy "$port" || fbserver_fail "il server non risponde su 127.0.0.1:$port"
  FBSERVER_LOCATION="127.0.0.1/$port"
  echo "Server Firebird di prova su $FBSERVER_LOCATION (processo $FBSERVER_PID)"
}

fbserver_stop() {
  [ -n "${FBSERVER_PID:-}" ] || return 0
  kill "$FBSERVER_PID" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$FBSERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$FBSERVER_PID" 2>/dev/null || true
  FBSERVER_PID=
  [ -n "${FBSERVER_DIR:-}" ] && rm -rf "$FBSERVER_DIR"
}
