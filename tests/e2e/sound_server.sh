# SPDX-License-Identifier: MIT
# Shared helpers of the sound scripts: a sound server of their own with a null sink, whose
# monitor is recorded, and the setting that sends a program's ALSA output to it.
#
# A script sources this after lib.sh, with SOUND_DIR (a scratch folder of its own),
# KPB_SOUND_CHECK and SOUND_PROBE_LIB (the library that times the game's play_sample calls):
#   start_sound_server pulseaudio|pipewire   the server, or status 77 with the reason on stdout
#   record_monitor                           the monitor into $SOUND_DIR/monitor.raw
#   stop_recording                           the recording ended and written out
#   stop_sound_server
#   make_sound_home                          the folders sound_env names, before any server
#   sound_env                                the environment a program plays through (for env)
#   underruns                                the server's count of underruns of the streams
#   start_sound_game                         lib.sh's start_play through the server, timed
#   calls name / lone_calls name ms          the game's calls for a sound so far / those alone
# Nothing of the user's is read or touched: a fresh XDG_RUNTIME_DIR, HOME and session bus, no
# autospawn; PipeWire's session manager opens no sound card, camera or Bluetooth device.

SINK=kpb
SINK_RATE=44100
SOUND_SERVER=""
SOUND_SERVER_PIDS=()
PAREC_PID=""
RECORDER_PID=""

sound_env() {
    echo "XDG_RUNTIME_DIR=$SOUND_DIR/run" "HOME=$SOUND_DIR/home" \
        "XDG_CONFIG_HOME=$SOUND_DIR/home/.config" "XDG_STATE_HOME=$SOUND_DIR/home/.local/state" \
        "XDG_DATA_HOME=$SOUND_DIR/home/.local/share" \
        "PIPEWIRE_RUNTIME_DIR=$SOUND_DIR/run" "PIPEWIRE_REMOTE=pipewire-0" \
        "PULSE_CLIENTCONFIG=$SOUND_DIR/client.conf" "PULSE_SERVER=unix:$SOUND_DIR/run/pulse/native" \
        "PULSE_SINK=$SINK" "DBUS_SESSION_BUS_ADDRESS=unix:path=$SOUND_DIR/run/bus"
}

# wait_for what tenths command...: runs the command until it succeeds, for at most the given
# tenths of a second; fails naming what it waited for.
sound_wait_for() {
    local what=$1 tenths=$2 limit=$2
    shift 2
    while ! "$@" >/dev/null 2>&1; do
        tenths=$((tenths - 1))
        if [ "$tenths" -le 0 ]; then
            echo "no $what after $((limit / 10)) s" >&2
            return 1
        fi
        sleep 0.1
    done
}

sound_server_up() {
    env $(sound_env) pactl list short sinks | grep -q "^[0-9]*[[:space:]]$SINK[[:space:]]"
}

# The folders of sound_env: the ALSA default device through the PulseAudio plugin
# (libasound2-plugins), as a desktop with a sound server has it, and no server started on
# demand.
make_sound_home() {
    mkdir -p "$SOUND_DIR/run" "$SOUND_DIR/home"
    chmod 700 "$SOUND_DIR/run"
    printf 'pcm.!default { type pulse }\nctl.!default { type pulse }\n' >"$SOUND_DIR/home/.asoundrc"
    echo "autospawn = no" >"$SOUND_DIR/client.conf"
}

# WirePlumber without its device monitors: it would open the machine's sound cards, cameras and
# Bluetooth devices (on the system bus), which belong to the user's own session. Its 0.4 reads
# the Lua files, 0.5 the other; each ignores the other's.
pipewire_private_config() {
    local wp=$SOUND_DIR/home/.config/wireplumber
    mkdir -p "$wp/main.lua.d" "$wp/bluetooth.lua.d" "$wp/wireplumber.conf.d"
    printf '%s\n' "alsa_monitor.enabled = false" "v4l2_monitor.enabled = false" \
        "libcamera_monitor.enabled = false" >"$wp/main.lua.d/51-no-devices.lua"
    echo "bluez_monitor.enabled = false" >"$wp/bluetooth.lua.d/51-no-devices.lua"
    cat >"$wp/wireplumber.conf.d/51-no-devices.conf" <<'CONF'
wireplumber.profiles = {
  main = {
    monitor.alsa = disabled
    monitor.alsa-midi = disabled
    monitor.bluez = disabled
    monitor.bluez-midi = disabled
    monitor.v4l2 = disabled
    monitor.libcamera = disabled
  }
}
CONF
}

# Why a server may be missing: the test set leaves a machine's own sound server its only one.
INSTALLS_SERVER="scripts/install-deps.sh test installs the servers only where neither is, \
scripts/install-deps.sh pulseaudio or pipewire beside the other"

start_sound_server() {
    make_sound_home
    SOUND_SERVER=$1
    case "$1" in
    pulseaudio)
        command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed ($INSTALLS_SERVER)"; return 77; }
        [ -e /usr/lib/x86_64-linux-gnu/alsa-lib/libasound_module_pcm_pulse.so ] ||
            ls /usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so >/dev/null 2>&1 ||
            { echo "the ALSA PulseAudio plugin (libasound2-plugins) is not installed"; return 77; }
        env $(sound_env) pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
            --log-target=file:"$SOUND_DIR/server.log" --log-level=debug --log-time=true \
            -L "module-null-sink sink_name=$SINK rate=$SINK_RATE" \
            -L module-native-protocol-unix >/dev/null 2>&1 &
        SOUND_SERVER_PIDS+=($!)
        ;;
    pipewire)
        # PipeWire as a PulseAudio server (pipewire-pulse), its session manager linking the
        # streams. Its own ALSA plugin (pipewire-alsa) conflicts with the pulseaudio package,
        # so ALSA reaches it through the same PulseAudio plugin as above.
        local part
        for part in pipewire wireplumber pipewire-pulse dbus-daemon; do
            command -v $part >/dev/null || { echo "$part is not installed ($INSTALLS_SERVER)"; return 77; }
        done
        pipewire_private_config
        # WirePlumber wants a session bus: one of its own.
        dbus-daemon --session --nofork --address="unix:path=$SOUND_DIR/run/bus" \
            >"$SOUND_DIR/dbus.log" 2>&1 &
        SOUND_SERVER_PIDS+=($!)
        sound_wait_for "session bus" 100 test -S "$SOUND_DIR/run/bus"
        for part in pipewire wireplumber pipewire-pulse; do
            env $(sound_env) $part >"$SOUND_DIR/$part.log" 2>&1 &
            SOUND_SERVER_PIDS+=($!)
            [ $part != pipewire ] || sound_wait_for "PipeWire's socket" 100 test -S "$SOUND_DIR/run/pipewire-0"
        done
        sound_wait_for "pipewire-pulse" 100 env $(sound_env) pactl info ||
            { echo "pipewire-pulse did not start here"; stop_sound_server; return 77; }
        env $(sound_env) pactl load-module module-null-sink sink_name=$SINK rate=$SINK_RATE \
            >/dev/null
        : >"$SOUND_DIR/server.log"
        ;;
    *)
        echo "no sound server '$1'"
        return 77
        ;;
    esac
    if ! sound_wait_for "$1 with its null sink" 100 sound_server_up; then
        echo "$1 did not start here: $(tail -3 "$SOUND_DIR/server.log" 2>/dev/null)"
        stop_sound_server
        return 77
    fi
}

# The monitor as the sink renders it, read in 2 ms pieces, each timed on arrival.
record_monitor() {
    mkfifo "$SOUND_DIR/monitor.fifo"
    "$KPB_SOUND_CHECK" record "$SOUND_DIR/monitor.raw" "$SOUND_DIR/monitor.stamps" \
        <"$SOUND_DIR/monitor.fifo" &
    RECORDER_PID=$!
    env $(sound_env) parec -d "$SINK.monitor" --raw --format=s16le --rate=$SINK_RATE --channels=2 \
        --latency-msec=2 >"$SOUND_DIR/monitor.fifo" 2>"$SOUND_DIR/parec.err" &
    PAREC_PID=$!
    sound_wait_for "recording of the monitor" 100 test -s "$SOUND_DIR/monitor.stamps"
}

# parec ends on its signal; the recorder then sees the end of its input and writes out.
stop_recording() {
    [ -n "$PAREC_PID" ] || return 0
    kill "$PAREC_PID" 2>/dev/null
    wait "$PAREC_PID" "$RECORDER_PID" 2>/dev/null
    PAREC_PID=""
    RECORDER_PID=""
}

stop_sound_server() {
    stop_recording
    local pid
    for pid in "${SOUND_SERVER_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${SOUND_SERVER_PIDS[@]}"; do
        wait "$pid" 2>/dev/null
    done
    SOUND_SERVER_PIDS=()
}

# The server's log so far, in lines: underruns are counted from such a mark on, past the
# start-up of the game's stream.
server_log_mark() {
    wc -l <"$SOUND_DIR/server.log"
}

# underruns [mark]: the times a playing stream ran dry since the mark, as PulseAudio saw them
# (PipeWire logs none: there the driver's own count, xruns, tells).
underruns() {
    tail -n +"$((${1:-0} + 1))" "$SOUND_DIR/server.log" | grep -c "Implicit underrun of" || true
}

# calls name: how many times the game has called for that sound so far (the probe's log).
calls() {
    "$KPB_SOUND_CHECK" calls "$SOUND_DIR/probe" "$DATA" | grep -c "^$1 " || true
}

# lone_calls name ms: how many calls for the sound came with no other call for it within ms
# before or after, and at least ms ago: sounds the recording holds on their own.
lone_calls() {
    local now
    now=$("$KPB_SOUND_CHECK" now)
    "$KPB_SOUND_CHECK" calls "$SOUND_DIR/probe" "$DATA" |
        awk -v name="$1" -v gap="$2" -v now="$now" '$1 == name { t[n++] = $2 }
            END {
                for (i = 0; i < n; i++) {
                    lone = now - t[i] >= gap
                    if (i > 0 && t[i] - t[i - 1] < gap) lone = 0
                    if (i + 1 < n && t[i + 1] - t[i] < gap) lone = 0
                    c += lone
                }
                print c + 0
            }'
}

# start_sound_game: lib.sh's start_play with the game's sound through this server, the sound
# probe logging each of its calls to $SOUND_DIR/probe beside lib.sh's input probe.
start_sound_game() {
    rm -f "$WORK/probe"
    LD_PRELOAD="$SOUND_PROBE_LIB" probe_env
    (cd "$DATA" && exec env $(sound_env) KPB_SOUND_PROBE="$SOUND_DIR/probe" "${PROBE_ENV[@]}" \
        "$GAME" >"$WORK/out" 2>"$WORK/err") &
    GAME_PID=$!
    wait_logo
    leave_title
}
