# What the desktop's accessibility bus holds, as a screen reader finds it, read with dbus-send
# from the D-Bus session named by DBUS_SESSION_BUS_ADDRESS. Sourced by a test script:
#   accessibility_status            IsEnabled=… ScreenReaderEnabled=…
#   accessible_applications         one line per application: BUS-NAME PID TOOLKIT
#   application_windows BUS-NAME    the names of the application's windows, one a line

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
