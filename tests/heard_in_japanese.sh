# Two whole problems as a blind Japanese pupil does them, keyboard only, with Orca speaking
# Japanese (orca_session.sh with SEIFU_JAPANESE_SPEECH): each problem answered wrong, then
# empty, then right. The pupil listens to all that is said after each key before pressing the
# next; a key pressed while Orca speaks would cut off whatever it still has queued.
# Sourced by a screen reader test after orca_session.sh; inside the session, with the drill
# focused and 出題 its focus:
#   two_problems_heard_in_japanese
# Then, from what reached the speech engine: every problem was said once for each 出題, every
# verdict reached the engine before the next key, nothing was read カッコ, カッコトジ, イコール,
# マル or テン (brackets, "＝", "。" and "、" spoken as symbols), and nothing the drill says ends
# in ピリオド.

now() { date +%s.%N | cut -c1-14; }
utterances() { wc -l <"$engine_log"; }

# Presses a key, then listens: waits until the engine has said something after it (at least
# Orca's echo of the key) and has then been quiet for a second, all it began having ended.
press_paced() {
    local before ended _
    before=$(utterances)
    printf '%s %s\n' "$(now)" "$1" >>"$keys_log"
    xdotool key --clearmodifiers "$1"
    for _ in $(seq 1 100); do
        [ "$(utterances)" -gt "$before" ] && break
        sleep 0.1
    done
    for _ in $(seq 1 300); do
        ended=$(tail -n +"$((before + 1))" "$engine_log" |
            awk '{ if ($1 + $2 > end) end = $1 + $2 } END { printf "%.2f", end }')
        awk -v ended="$ended" -v now="$(now)" 'BEGIN { exit !(now >= ended + 1) }' && break
        sleep 0.1
    done
}
press_keys_paced() { for key in "$@"; do press_paced "$key"; done; }

# Waits for an utterance that holds the words; prints it.
wait_for_utterance() {
    local words=$1 line
    for _ in $(seq 1 200); do
        line=$(grep -F -m 1 -- "$words" "$engine_log" || true)
        [ -n "$line" ] && { printf '%s\n' "$line"; return 0; }
        sleep 0.1
    done
    echo "FAIL: the engine was never given «$words»" >&2
    return 1
}

# The utterances begun between two times (seconds since the epoch).
said_between() { awk -v from="$1" -v to="$2" '$1 >= from && $1 < to' "$engine_log"; }
key_time() { sed -n "${1}p" "$keys_log" | cut -d' ' -f1; }

checks_failed=0
fail_check() { echo "FAIL: $*" >&2; checks_failed=1; }

wrong_words='ふせいかい もう いちど こたえを にゅうりょく してください'
empty_words='こたえが はいっていません こたえを にゅうりょく してください'
right_words='せいかい'

# After the key with this number (in keys.log), the words reached the engine before the next
# key was pressed (or, after the last key, at all).
expect_reached_before_next_key() {
    local key=$1 words=$2 from to
    from=$(key_time "$key")
    to=$(key_time "$((key + 1))")
    if ! said_between "$from" "${to:-9999999999}" | grep -q -F -- "$words"; then
        fail_check "«$words» did not reach the engine after key $key ($(sed -n "${key}p" "$keys_log"))"
    fi
}

two_problems_heard_in_japanese() {
    : >"$keys_log"
    local poses=() problems=() judged=() verdicts=() n problem right
    for n in 1 2; do
        press_paced space
        poses+=("$(wc -l <"$keys_log")")
        problem=$(wait_for_utterance "だい${n}もん ") || return 1
        problem=${problem#*«だい${n}もん }
        problem=${problem%%»*}
        problems+=("$problem")
        right=$(product_of "$problem")
        echo "problem $n heard: $problem (product $right)" >&2

        # shellcheck disable=SC2046
        press_keys_paced $(keys_for $((right + 1))) Return Return
        judged+=("$(wc -l <"$keys_log")") verdicts+=("$wrong_words")
        press_keys_paced Tab space
        judged+=("$(wc -l <"$keys_log")") verdicts+=("$empty_words")
        # shellcheck disable=SC2046
        press_keys_paced $(keys_for "$right") Return Return
        judged+=("$(wc -l <"$keys_log")") verdicts+=("$right_words")
    done
    sleep 3

    local i from to count
    for i in "${!judged[@]}"; do expect_reached_before_next_key "${judged[i]}" "${verdicts[i]}"; done
    for i in "${!poses[@]}"; do
        from=$(key_time "${poses[i]}")
        to=$(key_time "${poses[i + 1]:-99999}")
        count=$(said_between "$from" "${to:-9999999999}" | grep -c -F -- "${problems[i]}" || true)
        [ "$count" = 1 ] || fail_check "problem $((i + 1)), «${problems[i]}», was said $count times"
    done
    local misread
    misread=$(sed 's/^.*»//' "$engine_log" | tr ' ' '\n' |
        grep -x -E 'カッコ|カッコトジ|イコール|マル|テン' | sort -u | tr '\n' ' ' || true)
    [ -z "$misread" ] || fail_check "read as symbols: $misread"
    # Orca's own words may end in a spoken "." (ピリオド); the drill's never do.
    if grep -E 'だい[0-9]+もん|せいかい|こたえが はいって' "$engine_log" | grep -q 'ピリオド'; then
        fail_check "the drill's words end in ピリオド"
    fi
    return "$checks_failed"
}

# What reached the engine, with the keys between, in seconds from the first key.
heard_transcript() {
    local first
    first=$(key_time 1)
    {
        awk -v t0="$first" '{ printf "%7.2f  key %s\n", $1 - t0, $2 }' "$keys_log"
        awk -v t0="$first" '{ t = $1; $1 = ""; printf "%7.2f  said%s\n", t - t0, $0 }' "$engine_log"
    } | sort -n
}
