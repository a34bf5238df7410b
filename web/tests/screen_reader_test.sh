#!/usr/bin/env bash
# Two whole problems on the page, keyboard only, with the screen reader that Debian ships (see
# tests/orca_session.sh), in Firefox ESR or Chromium: 出題, a wrong answer, an empty answer,
# the right answer, 出題 again and the second problem answered. What Orca says is checked at
# each step, and that the typed digits reached the answer box (Orca did not take them as its
# own keys). With SEIFU_JAPANESE_SPEECH set, two whole problems as a Japanese pupil hears
# them instead (tests/heard_in_japanese.sh).
#   screen_reader_test.sh firefox|chromium WWW_FOLDER
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/../../tests/orca_session.sh"
if [ "${1:-}" != --inside ]; then
    in_orca_session "$1" "$(readlink -f "$2")"
    exit
fi
browser=$2
www=$3
start_orca

node "$here/../serve.mjs" "$www" 0 >"$HOME/serve.out" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do
    url=$(grep -s -o 'http://127.0.0.1:[0-9]*/' "$HOME/serve.out" | head -n 1 || true)
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { echo "FAIL: the page's server did not start"; cat "$HOME/serve.out"; exit 1; }

case $browser in
firefox)
    profile=$HOME/firefox
    mkdir -p "$profile"
    # A first start without the welcome pages, the default-browser question or updates.
    cat >"$profile/user.js" <<'PREFS'
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionPolicyBypassNotification", true);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("startup.homepage_welcome_url", "");
PREFS
    firefox-esr --no-remote --profile "$profile" "$url" >"$HOME/browser.out" 2>&1 &
    ;;
chromium)
    # No offer to translate the page, which would take the screen reader's attention.
    mkdir -p "$HOME/chromium/Default"
    echo '{"translate": {"enabled": false}}' >"$HOME/chromium/Default/Preferences"
    chromium --user-data-dir="$HOME/chromium" --no-first-run --no-default-browser-check \
        --no-sandbox --disable-gpu --password-store=basic --disable-background-networking \
        --disable-component-update --disable-sync \
        --force-renderer-accessibility \
        --app="$url" >"$HOME/browser.out" 2>&1 &
    ;;
*) echo "unknown browser: $browser" >&2; exit 2 ;;
esac
pids+=($!)
# A first start of a browser with a new profile is slow on a loaded machine.
window=$(timeout 180 xdotool search --sync --onlyvisible --class "$browser" | tail -n 1 || true)
[ -n "$window" ] || { echo "FAIL: $browser showed no window"; tail -n 20 "$HOME/browser.out"; exit 1; }
xdotool windowfocus "$window"

# On a failure, all that was said, then the helpers, the server and the browser stopped.
trap 'echo "--- what the screen reader said:"; spoken | sed "s/^/    /"; kill "${pids[@]}" 2>/dev/null || true' EXIT
wait_for_speech '^Finished loading'
sleep 1

if [ -n "${SEIFU_JAPANESE_SPEECH:-}" ]; then
    source "$here/../../tests/heard_in_japanese.sh"
    status=0
    two_problems_heard_in_japanese || status=$?
    trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
    echo "what reached the speech engine:"
    heard_transcript | sed 's/^/    /'
    [ "$status" = 0 ] && echo PASS
    exit "$status"
fi

for number in 1 2; do
    # 出題: the problem is announced once, and the answer box is spoken by its own short name,
    # in focus mode, so that digits go in.
    press space
    problem_said=$(wait_for_speech "^だい${number}もん ")
    wait_for_speech '^こたえ entry'
    wait_for_speech '^Focus mode'
    problem=${problem_said#だい${number}もん }
    right=$(product_of "$problem")
    echo "problem $number: $problem, product $right" >&2

    if [ "$number" = 1 ]; then
        # shellcheck disable=SC2046
        press $(keys_for $((right + 1))) Return Return
        wait_for_speech '^ふせいかい'
        press Tab space
        wait_for_speech '^こたえが はいっていません'
    fi
    # shellcheck disable=SC2046
    press $(keys_for "$right") Return Return
    # The verdict says the digits reached the box: せいかい comes only for the right number.
    wait_for_speech '^せいかい'
    # The focus is back on 出題, and a pupil hears so before pressing it (a key pressed at once
    # would overtake what Orca still has to handle from the verdict).
    wait_for_speech '^出題 push button'
    sleep 0.5
    expect_not_said 'No more headings'
done
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
echo "--- what the screen reader said:"
spoken | sed 's/^/    /'
echo PASS
