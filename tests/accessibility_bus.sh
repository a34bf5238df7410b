# What the desktop's accessibility bus holds, as a screen reader finds it, read with dbus-send
# from the D-Bus session named by DBUS_SESSION_BUS_ADDRESS. Sourced by a test script:
#   accessibility_status            IsEnabled=… ScreenReaderEnabled=…
#   accessible_applications         one line per application: BUS-NAME PID TOOLKIT
#   application_windows BUS-NAME    the names of the application's windows, one a line
#   until_bus_up_with_status_off    waits for the bus; fails if its status is already on
#   expect_the_drill_once PID       fails unless the bus holds one application for the process,
#                                   Qt's, with the drill's window

# A property of the session's accessibility status (org.a11y.Status), true or false.
status_of() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Get string:org.a11y.Status "string:$1" |
        awk '/boolean/ { print $3 }'
}
accessibility_status() {
    echo "IsEnabled=$(status_of IsEnabled) ScreenReaderEnabled=$(status_of ScreenReaderEnabled)"
}

# The accessibility bus's own address, which the session's bus launcher gives.
accessibility_bus() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
        sed -n 's/^.*string "\(.*\)"$/\1/p'
}

# Sends a call on the accessibility bus and prints the reply's strings, one a line.
on_accessibility_bus() {
    dbus-send --bus="$(accessibility_bus)" --print-reply "$@" | sed -n 's/^.*string "\(.*\)"$/\1/p'
}

accessible_applications() {
    local bus name pid toolkit
    bus=$(accessibility_bus)
    # The desktop's root lists every application that joined the bus, by its name there.
    for name in $(on_accessibility_bus --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/accessible/root org.a11y.atspi.Accessible.GetChildren | grep '^:'); do
        pid=$(dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" |
            awk '/uint32/ { print $2 }')
        toolkit=$(on_accessibility_bus --dest="$name" /org/a11y/atspi/accessible/root \
            org.freedesktop.DBus.Properties.Get string:org.a11y.atspi.Application \
            string:ToolkitName)
        echo "$name $pid $toolkit"
    done
}

application_windows() {
    local path
    for path in $(dbus-send --bus="$(accessibility_bus)" --print-reply --dest="$1" \
        /org/a11y/atspi/accessible/root org.a11y.atspi.Accessible.GetChildren |
        sed -n 's/^ *object path "\(.*\)"$/\1/p'); do
        on_accessibility_bus --dest="$1" "$path" org.freedesktop.DBus.Properties.Get \
            string:org.a11y.atspi.Accessible string:Name
    done
}

# Waits for the session's accessibility bus to answer; a status already on would leave a test
# of turning it on proving nothing.
until_bus_up_with_status_off() {
    for _ in $(seq 1 50); do
        [ -n "$(accessibility_bus 2>/dev/null)" ] && break
        sleep 0.1
    done
    local status
    status=$(accessibility_status)
    echo "before the drill: $status"
    [ "$status" = "IsEnabled=false ScreenReaderEnabled=false" ] ||
        { echo "FAIL: the accessibility status is already on; the test would prove nothing"; return 1; }
}

# One application for the drill's process, no second one that a screen reader would list, and
# in it the drill's window.
expect_the_drill_once() {
    local applications drills windows
    applications=$(accessible_applications)
    echo "on the accessibility bus:"
    sed 's/^/    /' <<<"$applications"
    drills=$(awk -v pid="$1" '$2 == pid' <<<"$applications")
    if [ -z "$drills" ] || [ "$(wc -l <<<"$drills")" != 1 ] ||
        [ "$(awk '{ print $3 }' <<<"$drills")" != Qt ]; then
        echo "FAIL: the drill's process (pid $1) is not exactly one Qt application on the bus"
        return 1
    fi
    windows=$(application_windows "$(awk '{ print $1 }' <<<"$drills")")
    echo "its windows: $windows"
    [ "$windows" = "せいのかず ふのかずの けいさんれんしゅう" ] ||
        { echo "FAIL: the drill's windows on the bus: $windows"; return 1; }
}
